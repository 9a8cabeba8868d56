// The journal reader on any bytes left in a journal file (a crash may have cut its last line):
// reading never crashes, and a line appended afterwards comes back whole, last, after every line
// that was there.

#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_folder.h"
#include "platform/services/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fuzz::folder() / "journal";
    fs::create_directories(dir);
    fuzz::writeFile(dir / "events.jsonl", data, size);

    fb::Journal journal(dir, "events.jsonl");
    const std::vector<std::string> before = journal.lines();
    const std::string entry = R"({"event":"Fixbench:Level_Start:3"})";
    journal.append(entry);
    const std::vector<std::string> after = fb::Journal(dir, "events.jsonl").lines();
    if (after.size() != before.size() + 1 || after.back() != entry) std::abort();
    for (size_t i = 0; i < before.size(); ++i)
        if (after[i] != before[i]) std::abort();
    return 0;
}
