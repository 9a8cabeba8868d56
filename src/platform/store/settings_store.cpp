#include "platform/store/settings_store.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/text_encoding.h"

namespace fb {

namespace {

using Json = nlohmann::json;

constexpr char kFileName[] = "settings.json";
constexpr char kBase64Member[] = "base64";

std::string encodeKey(const std::string& key) {
    if (isValidUtf8(key) && (key.empty() || key[0] != '\0')) return key;
    return std::string(1, '\0') + base64Encode(key);
}

std::optional<std::string> decodeKey(const std::string& stored) {
    if (stored.empty() || stored[0] != '\0') return stored;
    return base64Decode(std::string_view(stored).substr(1));
}

// Reads the file's one object straight into the value map. What cannot be a settings file at all
// (not JSON, another top-level value, trailing data) is refused whole. Inside the object, a value
// the store does not write (a float, true/false, null, an array, an object other than the
// {"base64": ...} form of a string, an integer beyond an int, a key in broken base64) costs only
// its own key: it is skipped, or saturated for a too-large integer, and noted in `repairs`.
class SettingsReader : public nlohmann::json_sax<Json> {
  public:
    std::map<std::string, std::variant<int, std::string>, std::less<>> values;
    std::vector<std::string> repairs;
    std::string why;

    bool null() override { return bad("null"); }
    bool boolean(bool) override { return bad("true/false"); }
    bool number_integer(number_integer_t v) override {
        if (skipScalar()) return true;
        if (state_ != State::AfterKey || (v >= INT_MIN && v <= INT_MAX)) return put(int(v));
        noteValue(std::to_string(v) + ": beyond an int, kept as " +
                  std::to_string(v < 0 ? INT_MIN : INT_MAX));
        return put(v < 0 ? INT_MIN : INT_MAX);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (skipScalar()) return true;
        if (state_ != State::AfterKey || v <= number_unsigned_t(INT_MAX)) return put(int(v));
        noteValue(std::to_string(v) + ": beyond an int, kept as " + std::to_string(INT_MAX));
        return put(INT_MAX);
    }
    bool number_float(number_float_t, const string_t&) override { return bad("a fractional number"); }
    bool string(string_t& s) override {
        if (skipScalar()) return true;
        if (state_ == State::InWrapperValue) {
            auto bytes = base64Decode(s);
            if (!bytes) return badInside("broken base64");
            state_ = State::AfterWrapperValue;
            values[key_] = std::move(*bytes);
            return true;
        }
        return put(std::move(s));
    }
    bool binary(binary_t&) override { return bad("binary data"); }
    bool start_object(std::size_t) override {
        if (state_ == State::Skipping) return ++depth_, true;
        if (state_ == State::Start) {
            state_ = State::InTop;
            return true;
        }
        if (state_ == State::AfterKey || state_ == State::SkipValue) {
            state_ = state_ == State::AfterKey ? State::InWrapper : State::Skipping;
            depth_ = 1;
            return true;
        }
        return badInside("an object other than {\"base64\": ...}", 1);
    }
    bool key(string_t& k) override {
        if (state_ == State::Skipping) return true;
        if (state_ == State::InTop) {
            auto decoded = decodeKey(k);
            if (!decoded) {
                repairs.push_back("a key in broken base64 (\"" + printable(k, 60) + "\"): dropped");
                state_ = State::SkipValue;
                return true;
            }
            key_ = std::move(*decoded);
            state_ = State::AfterKey;
            return true;
        }
        if (state_ == State::InWrapper && k == kBase64Member) {
            state_ = State::InWrapperValue;
            return true;
        }
        // Inside an object that turns out not to be the base64 form: skip the rest of it.
        return badInside("an object other than {\"base64\": ...}");
    }
    bool end_object() override {
        if (state_ == State::Skipping) return leaveSkipped(), true;
        if (state_ == State::AfterWrapperValue) {
            state_ = State::InTop;
            return true;
        }
        if (state_ == State::InTop) {
            state_ = State::Done;
            return true;
        }
        // An empty object where a value belongs: the skip ends with it.
        badInside("an object other than {\"base64\": ...}");
        return leaveSkipped(), true;
    }
    bool start_array(std::size_t) override {
        if (state_ == State::Skipping) return ++depth_, true;
        if (state_ == State::Start) return refuse("an array");
        if (state_ == State::SkipValue) {
            state_ = State::Skipping;
            depth_ = 1;
            return true;
        }
        return badInside("an array", 1);
    }
    bool end_array() override {
        if (state_ == State::Skipping) return leaveSkipped(), true;
        return refuse("an array");
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (why.empty()) why = "not valid JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

    bool complete() const { return state_ == State::Done; }

  private:
    // SkipValue: the next value (after a key that was dropped) is skipped whole. Skipping: inside
    // a skipped value, `depth_` arrays and objects deep.
    enum class State {
        Start,
        InTop,
        AfterKey,
        InWrapper,
        InWrapperValue,
        AfterWrapperValue,
        SkipValue,
        Skipping,
        Done
    };

    bool put(std::variant<int, std::string> v) {
        if (state_ == State::InWrapperValue) return badInside("an object other than {\"base64\": \"...\"}");
        if (state_ != State::AfterKey) return refuse("a value outside an object");
        values[key_] = std::move(v);
        state_ = State::InTop;
        return true;
    }
    // A scalar inside a skipped value, or the whole skipped value: nothing to keep.
    bool skipScalar() {
        if (state_ == State::Skipping) return true;
        if (state_ != State::SkipValue) return false;
        state_ = State::InTop;
        return true;
    }
    // A value of a kind the store does not write, in the key's place or inside its base64 form.
    bool bad(const char* what) {
        if (skipScalar()) return true;
        if (state_ == State::AfterKey) {
            values.erase(key_);
            state_ = State::InTop;
            return noteValue(std::string(what) + ": dropped");
        }
        return badInside(what);
    }
    // Found inside the key's value (`opened`: an array or object that has just begun there): the
    // key is dropped and the rest of its value skipped.
    bool badInside(const std::string& what, int opened = 0) {
        if (state_ == State::Start || state_ == State::InTop || state_ == State::Done)
            return refuse(what.c_str());
        const bool inWrapper = state_ == State::InWrapper || state_ == State::InWrapperValue ||
                               state_ == State::AfterWrapperValue;
        values.erase(key_);
        depth_ = (inWrapper ? 1 : 0) + opened;
        state_ = depth_ > 0 ? State::Skipping : State::InTop;
        return noteValue(what + ": dropped");
    }
    void leaveSkipped() {
        if (--depth_ == 0) state_ = State::InTop;
    }
    bool noteValue(const std::string& what) {
        repairs.push_back("\"" + printable(key_, 60) + "\" held " + what);
        return true;
    }
    bool refuse(const char* what) {
        if (state_ == State::Start)
            why = std::string("the file holds ") + what + ", not an object";
        else
            why = std::string("the file holds ") + what + " outside its object";
        return false;
    }

    State state_ = State::Start;
    int depth_ = 0;
    std::string key_;
};

std::string stampNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A whole decimal int and nothing else: no sign but '-', no spaces, no leading '+'.
std::optional<long long> cleanInteger(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Puts every key the schema names into its kind and range, noting each change in `repairs`. A key
// whose value cannot be used is removed, so the game's reader gives it its default.
void applySchema(const SettingsSchema& schema,
                 std::map<std::string, std::variant<int, std::string>, std::less<>>& values,
                 std::vector<std::string>& repairs) {
    for (auto it = values.begin(); it != values.end();) {
        const SettingRule* rule = schema.find(it->first);
        if (!rule) {
            ++it;
            continue;
        }
        const std::string name = "\"" + printable(it->first, 60) + "\"";
        if (rule->kind == SettingRule::Kind::String) {
            if (std::holds_alternative<int>(it->second)) {
                repairs.push_back(name + " held the number " + std::to_string(std::get<int>(it->second)) +
                                  " where text belongs: dropped");
                it = values.erase(it);
                continue;
            }
            ++it;
            continue;
        }
        long long v = 0;
        if (const int* i = std::get_if<int>(&it->second)) {
            v = *i;
        } else {
            const std::string& text = std::get<std::string>(it->second);
            auto parsed = cleanInteger(text);
            if (!parsed) {
                repairs.push_back(name + " held the text \"" + printable(text, 40) +
                                  "\" where a number belongs: dropped");
                it = values.erase(it);
                continue;
            }
            v = *parsed;
            repairs.push_back(name + " held the number as text \"" + text + "\": read as " +
                              std::to_string(std::clamp<long long>(v, rule->min, rule->max)));
        }
        if (v < rule->min || v > rule->max) {
            const int clamped = int(std::clamp<long long>(v, rule->min, rule->max));
            if (std::holds_alternative<int>(it->second))
                repairs.push_back(name + " held " + std::to_string(v) + ", outside " +
                                  std::to_string(rule->min) + ".." + std::to_string(rule->max) + ": now " +
                                  std::to_string(clamped));
            v = clamped;
        }
        it->second = int(v);
        ++it;
    }
}

// The repairs for a message: the first few, and how many more.
std::string listed(const std::vector<std::string>& repairs) {
    constexpr size_t kShown = 4;
    std::string out;
    for (size_t i = 0; i < repairs.size() && i < kShown; ++i) out += (i ? "; " : "") + repairs[i];
    if (repairs.size() > kShown) out += "; and " + std::to_string(repairs.size() - kShown) + " more";
    return out;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path dataDir, SettingsSchema schema)
    : schema_(std::move(schema)) {
    if (dataDir.empty()) return;
    file_ = dataDir / kFileName;
    lock_ = FolderLock::acquire(dataDir);
    load();
}

void SettingsStore::load() {
    const bool inUse = lock_.state() == FolderLock::State::HeldElsewhere;
    // Another copy's temporary file may be the save it is writing right now.
    if (lock_.held()) removeStaleTemporaries(file_);
    ReadOutcome in = readRegularFile(file_, kMaxFileBytes);
    std::string why;
    switch (in.status) {
        case ReadStatus::Missing:
        case ReadStatus::FolderUnusable:
            // A first run, or a folder still to be made. Saving creates it or says why it cannot.
            loadResult_ = inUse ? LoadResult::InUse : LoadResult::Fresh;
            return;
        case ReadStatus::NotRegular:
        case ReadStatus::TooLarge:
        case ReadStatus::Unreadable:
            why = in.error;
            break;
        case ReadStatus::Ok:
            break;
    }
    SettingsReader reader;
    if (why.empty()) {
        bool parsed = Json::sax_parse(in.bytes, &reader, nlohmann::json::input_format_t::json, true);
        if (!parsed || !reader.complete()) why = reader.why.empty() ? "not a settings object" : reader.why;
    }
    if (inUse) {
        // The other copy owns the folder: read what can be read, change nothing on disk.
        if (why.empty()) {
            values_ = std::move(reader.values);
            applySchema(schema_, values_, reader.repairs);
        }
        loadResult_ = LoadResult::InUse;
        return;
    }
    if (!why.empty()) {
        setAsideUnusable(why);
        return;
    }
    values_ = std::move(reader.values);
    repairs_ = std::move(reader.repairs);
    applySchema(schema_, values_, repairs_);
    if (repairs_.empty()) {
        loadResult_ = LoadResult::Loaded;
        return;
    }
    keepRepairedOriginal(in.bytes);
}

void SettingsStore::setAsideUnusable(const std::string& why) {
    std::string error;
    if (auto moved = moveAside(file_, ".damaged-" + stampNow(), error)) {
        setAside_ = *moved;
        loadResult_ = LoadResult::SetAside;
        logWarning("settings file %s is unusable (%s); kept as %s; starting from defaults", file_.c_str(),
                   why.c_str(), setAside_.c_str());
    } else {
        loadResult_ = LoadResult::Untouchable;
        logWarning(
            "settings file %s is unusable (%s) and could not be moved aside (%s); "
            "starting from defaults, it will not be saved over, changes stay in memory",
            file_.c_str(), why.c_str(), error.c_str());
    }
}

void SettingsStore::keepRepairedOriginal(const std::string& original) {
    std::string error;
    if (auto copy = keepCopy(file_, ".repaired-" + stampNow(), original, error)) {
        setAside_ = *copy;
        loadResult_ = LoadResult::Repaired;
        logWarning(
            "settings file %s repaired (%s); a dropped key takes its default; the original is kept as %s",
            file_.c_str(), listed(repairs_).c_str(), setAside_.c_str());
        // The repaired values replace the file at once, so the next start finds nothing to repair.
        dirty_ = true;
        save();
        return;
    }
    loadResult_ = LoadResult::Untouchable;
    logWarning(
        "settings file %s needs repair (%s) but no copy of it could be kept (%s); "
        "the repaired values stay in memory, it will not be saved over",
        file_.c_str(), listed(repairs_).c_str(), error.c_str());
}

int SettingsStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

void SettingsStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const int* v = std::get_if<int>(&it->second); v && *v == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second); v && *v == value) return;
        it->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    dirty_ = true;
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::string SettingsStore::serialise() const {
    Json doc = Json::object();
    for (const auto& [key, value] : values_) {
        Json& slot = doc[encodeKey(key)];
        if (const int* i = std::get_if<int>(&value)) {
            slot = *i;
        } else {
            const std::string& s = std::get<std::string>(value);
            if (isValidUtf8(s))
                slot = s;
            else
                slot = Json{{kBase64Member, base64Encode(s)}};
        }
    }
    return doc.dump(2) + "\n";
}

bool SettingsStore::save() {
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (loadResult_ == LoadResult::Untouchable || loadResult_ == LoadResult::InUse) {
        if (!failing_)
            logWarning(loadResult_ == LoadResult::InUse
                           ? "settings not saved: another copy of the game holds %s"
                           : "settings not saved: the unusable file %s is still in its place",
                       loadResult_ == LoadResult::InUse ? lock_.path().c_str() : file_.c_str());
        failing_ = true;
        return false;
    }
    const std::filesystem::path folder = file_.parent_path();
    if (!lock_.held()) {
        // The folder could not be locked when the store loaded (it was not there, or not
        // writable); it may be now. Once another copy holds it, this store never writes.
        lock_ = FolderLock::acquire(folder);
        if (lock_.state() == FolderLock::State::HeldElsewhere) {
            loadResult_ = LoadResult::InUse;
            return save();
        }
    }
    WriteOutcome out = writeFileAtomically(file_, serialise());
    if (out.ok) {
        dirty_ = false;
        reportWriteSuccess(folder);
        return true;
    }
    reportWriteFailure(folder, "settings could not be saved (" + out.error + ")");
    return false;
}

bool SettingsStore::saveIfChanged() {
    return dirty_ ? save() : true;
}

}  // namespace fb
