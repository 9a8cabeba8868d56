#pragma once
// The settings store: int and string values by key, kept across runs in `settings.json` in the
// data folder.
//
// The file is one JSON object, one member per key, sorted by key:
//
//   { "CurrentLvlNo": 4, "Sound": 1, "stiker": "" }
//
// An int is a JSON integer and a string a JSON string, so the two never mix. Keys and strings are
// arbitrary bytes; those that are not valid UTF-8 cannot be JSON text and are written in base64:
// such a key becomes "\u0000" followed by the base64 of its bytes (a key that really starts with a
// zero byte is written the same way, so the form is never ambiguous), and such a string becomes
// {"base64": "..."}. Keys are never used as paths.
//
// Loading happens once, in the constructor. A missing file is a fresh start. A file that cannot be
// a settings object at all (not JSON, another top-level value, a folder or a pipe in its place,
// unreadable, far too large) is renamed to `settings.json.damaged-<date>-<time>` with its bytes
// untouched, the store starts from the defaults and says so once on stderr. If the file cannot even
// be moved aside, the store never saves over it.
//
// Inside a readable object, a bad value costs only its own key. A value of a kind the store never
// writes (true/false, null, a fraction, an array, a foreign object, broken base64) is dropped; an
// integer beyond an int is saturated. Then the game's schema (see SettingsSchema) puts the keys it
// names into their kinds and ranges: an int out of range is clamped into it, an int written as
// text that is exactly a decimal number ("12") is read as that number, other text where an int
// belongs and a number where text belongs are dropped. A dropped key reads as its default. When
// anything was repaired, a copy of the original bytes is kept as
// `settings.json.repaired-<date>-<time>`, one line on stderr says what changed, and the repaired
// values are saved at once; if no copy can be kept, the file is never saved over. A valid file
// loads exactly as it is.
//
// The store holds the data folder's lock (FolderLock) for its life. When another copy of the game
// holds it, the store reads the file but never writes anything there (`InUse`): no saves, no
// set-aside, no repair, and none of the other copy's temporary files are removed. The app ends
// such a run at once.
//
// `save` writes the whole store through `writeFileAtomically`: a crash or a kill at any moment
// leaves either the old file or the new one. When the folder cannot be written (read-only, not
// creatable, disk full) the values stay in memory, `save` returns false, and one warning goes to
// stderr for the whole stretch of failing writes in the folder, shared with the journals and the
// pictures (`reportWriteFailure`).
//
// Apart from writing a repaired file back once at load, the store does not save by itself: the
// game saves where it must, and whoever ends the run calls `saveIfChanged`. Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/folder_lock.h"
#include "platform/store/settings_schema.h"

namespace fb {

class SettingsStore {
  public:
    // An empty folder keeps everything in memory: nothing is read or written.
    explicit SettingsStore(std::filesystem::path dataDir, SettingsSchema schema = {});

    // The value under `key`, or `def` when there is none or it holds the other kind.
    int getInt(std::string_view key, int def = 0) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes every value to the file. True when the file now holds them, and always true for a
    // memory-only store.
    bool save();
    // Saves only when something changed since the last successful save (or since loading).
    bool saveIfChanged();
    bool hasUnsavedChanges() const { return dirty_; }

    enum class LoadResult {
        MemoryOnly,  // no folder given
        Fresh,       // no file yet (or no usable folder)
        Loaded,
        Repaired,     // some keys were repaired; the original is kept under another name
        SetAside,     // the file was unusable and now has another name
        Untouchable,  // the file was unusable or needed repair, and could not be moved or copied;
                      // it will not be saved over
        InUse         // another copy of the game holds the data folder; nothing is written
    };
    LoadResult loadResult() const { return loadResult_; }
    // Where an unusable file went (`SetAside`), or the copy of a repaired one (`Repaired`).
    const std::filesystem::path& setAsidePath() const { return setAside_; }
    // What loading repaired, one line per key, for messages and tests.
    const std::vector<std::string>& repairs() const { return repairs_; }
    // The data folder's lock; `holder()` names the other copy when the store is `InUse`.
    const FolderLock& folderLock() const { return lock_; }
    // The settings file (empty for a memory-only store).
    const std::filesystem::path& filePath() const { return file_; }
    size_t size() const { return values_.size(); }

    // The largest settings file the store reads; a bigger one counts as damaged.
    static constexpr size_t kMaxFileBytes = 4u << 20;

  private:
    using Value = std::variant<int, std::string>;

    void load();
    void setAsideUnusable(const std::string& why);
    void keepRepairedOriginal(const std::string& original);
    std::string serialise() const;

    SettingsSchema schema_;
    FolderLock lock_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    LoadResult loadResult_ = LoadResult::MemoryOnly;
    std::filesystem::path setAside_;
    std::vector<std::string> repairs_;
    bool dirty_ = false;
    bool failing_ = false;  // a refused save (Untouchable, InUse) said so; later ones stay quiet
};

}  // namespace fb
