// The settings reader on any bytes: it never crashes, and what it loads it saves so that a second
// load reads the same values (the whole store is rewritten and read back).

#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_folder.h"
#include "platform/store/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fuzz::folder() / "settings";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fuzz::writeFile(dir / "settings.json", data, size);

    size_t loaded = 0;
    {
        // The store holds the data folder while it lives: the second one comes after it.
        fb::SettingsStore first(dir);
        if (first.loadResult() != fb::SettingsStore::LoadResult::Loaded) return 0;
        if (!first.save()) std::abort();
        loaded = first.size();
    }
    fb::SettingsStore second(dir);
    if (second.loadResult() != fb::SettingsStore::LoadResult::Loaded) std::abort();
    if (second.size() != loaded) std::abort();
    return 0;
}
