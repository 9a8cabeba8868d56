/*
 * Builds the stored keys and event texts and converts between jobs, their names, counter values
 * and cover layers. `jobAt` holds the whole job cycle; `firstCounterOf` searches it instead of
 * keeping a second table.
 */
#include "game/contract.h"

#include <array>

namespace fixbench {

std::string keys::stickerUnlocked(int sticker) {
    return std::string(kSticker) + std::to_string(sticker);
}

std::string events::levelStart(std::string_view product, int level) {
    return std::string(product) + ":Level_Start:" + std::to_string(level);
}

std::string events::levelComplete(std::string_view product, int level) {
    return std::string(product) + ":Level Complete:" + std::to_string(level);
}

namespace {
// Indexed by the enum's value, so the order must match `Job`; `jobNamed` turns a position back
// into a job the same way.
constexpr std::array<const char*, kJobCount> kJobNames = {"spray", "cleaning", "repair", "passcode",
                                                          "protector"};
}  // namespace

const char* jobName(Job job) {
    return kJobNames[size_t(job)];
}

std::optional<Job> jobNamed(std::string_view name) {
    for (size_t i = 0; i < kJobNames.size(); ++i)
        if (name == kJobNames[i]) return Job(i);
    return std::nullopt;
}

Job jobAt(int jobCounter) {
    switch (jobCounter) {
        case 0:
        case 4:
        case 7:
            return Job::Spray;
        case 1:
        case 6:
            return Job::Cleaning;
        case 3:
            return Job::Passcode;
        case 5:
        case 8:
            return Job::Protector;
        // Counters 2 and 9 are the cycle's repair slots and land here along with out-of-range
        // values.
        default:
            return Job::Repair;
    }
}

int nextJobCounter(int jobCounter) {
    // 8 still steps to 9, and 9 wraps to 1, skipping the opening spray at 0.
    return jobCounter <= 8 ? jobCounter + 1 : 1;
}

// The lowest match wins: Spray gives 0, not 4 or 7, and Protector gives 5.
int firstCounterOf(Job job) {
    for (int counter = 0; counter <= 9; ++counter)
        if (jobAt(counter) == job) return counter;
    return 2;
}

int cosmeticLayerOf(Job job) {
    switch (job) {
        case Job::Spray:
            return phone::kSprayLayer;
        case Job::Cleaning:
            return phone::kCleaningLayer;
        case Job::Protector:
            return phone::kProtectorLayer;
        default:
            return -1;
    }
}

}  // namespace fixbench
