#pragma once
// STUB: the settings store. Replaced by the store module.
#include <filesystem>
namespace fb {
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {}
private:
    std::filesystem::path dir_;
};
}  // namespace fb
