#include "platform/store/settings_store.h"

#include <climits>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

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

// Reads the file's one object straight into the value map, refusing anything the store does not
// write: other top-level values, floats, booleans, nulls, arrays, ints out of range, and objects
// other than the {"base64": ...} form of a string. Stops at the first refusal, so a huge or deeply
// nested file costs no more than the prefix that gave it away.
class SettingsReader : public nlohmann::json_sax<Json> {
  public:
    std::map<std::string, std::variant<int, std::string>, std::less<>> values;
    std::string why;

    bool null() override { return refuse("null"); }
    bool boolean(bool) override { return refuse("true/false"); }
    bool number_integer(number_integer_t v) override {
        if (v < INT_MIN || v > INT_MAX) return refuse("an integer out of range");
        return put(int(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > number_unsigned_t(INT_MAX)) return refuse("an integer out of range");
        return put(int(v));
    }
    bool number_float(number_float_t, const string_t&) override { return refuse("a fractional number"); }
    bool string(string_t& s) override {
        if (state_ == State::InWrapperValue) {
            auto bytes = base64Decode(s);
            if (!bytes) return refuse("broken base64");
            state_ = State::AfterWrapperValue;
            values[key_] = std::move(*bytes);
            return true;
        }
        return put(std::move(s));
    }
    bool binary(binary_t&) override { return refuse("binary data"); }
    bool start_object(std::size_t) override {
        if (state_ == State::Start) {
            state_ = State::InTop;
            return true;
        }
        if (state_ == State::AfterKey) {
            state_ = State::InWrapper;
            return true;
        }
        return refuse("an object");
    }
    bool key(string_t& k) override {
        if (state_ == State::InTop) {
            auto decoded = decodeKey(k);
            if (!decoded) {
                why = "a key in broken base64";
                return false;
            }
            key_ = std::move(*decoded);
            state_ = State::AfterKey;
            return true;
        }
        if (state_ == State::InWrapper && k == kBase64Member) {
            state_ = State::InWrapperValue;
            return true;
        }
        return refuse("an object other than {\"base64\": ...}");
    }
    bool end_object() override {
        if (state_ == State::AfterWrapperValue) {
            state_ = State::InTop;
            return true;
        }
        if (state_ == State::InTop) {
            state_ = State::Done;
            return true;
        }
        return refuse("an object other than {\"base64\": ...}");
    }
    bool start_array(std::size_t) override { return refuse("an array"); }
    bool end_array() override { return refuse("an array"); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (why.empty()) why = "not valid JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

    bool complete() const { return state_ == State::Done; }

  private:
    enum class State { Start, InTop, AfterKey, InWrapper, InWrapperValue, AfterWrapperValue, Done };

    bool put(std::variant<int, std::string> v) {
        if (state_ != State::AfterKey) return refuse("a value outside an object");
        values[key_] = std::move(v);
        state_ = State::InTop;
        return true;
    }
    bool refuse(const char* what) {
        if (state_ == State::Start)
            why = std::string("the file holds ") + what + ", not an object";
        else
            why = std::string("key \"") + printable(key_, 60) + "\" holds " + what;
        return false;
    }

    State state_ = State::Start;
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

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path dataDir) {
    if (dataDir.empty()) return;
    file_ = std::move(dataDir) / kFileName;
    load();
}

void SettingsStore::load() {
    removeStaleTemporaries(file_);
    ReadOutcome in = readRegularFile(file_, kMaxFileBytes);
    switch (in.status) {
        case ReadStatus::Missing:
        case ReadStatus::FolderUnusable:
            // A first run, or a folder still to be made. Saving creates it or says why it cannot.
            loadResult_ = LoadResult::Fresh;
            return;
        case ReadStatus::NotRegular:
        case ReadStatus::TooLarge:
        case ReadStatus::Unreadable:
            setAsideUnusable(in.error);
            return;
        case ReadStatus::Ok:
            break;
    }
    SettingsReader reader;
    bool parsed = Json::sax_parse(in.bytes, &reader, nlohmann::json::input_format_t::json, true);
    if (!parsed || !reader.complete()) {
        setAsideUnusable(reader.why.empty() ? "not a settings object" : reader.why);
        return;
    }
    values_ = std::move(reader.values);
    loadResult_ = LoadResult::Loaded;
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
    if (loadResult_ == LoadResult::Untouchable) {
        if (!failing_)
            logWarning("settings not saved: the unusable file %s is still in its place", file_.c_str());
        failing_ = true;
        return false;
    }
    WriteOutcome out = writeFileAtomically(file_, serialise());
    if (out.ok) {
        dirty_ = false;
        failing_ = false;
        return true;
    }
    if (!failing_)
        logWarning("settings could not be saved (%s); they stay in memory for this run", out.error.c_str());
    failing_ = true;
    return false;
}

bool SettingsStore::saveIfChanged() {
    return dirty_ ? save() : true;
}

}  // namespace fb
