#pragma once
// The app's private data folder, as the game sees it: flat file names, no paths.
//
// A name is one file directly in the folder. Whatever could reach outside it is refused with a
// message on stderr and the call does nothing: empty names, "." and "..", absolute paths, any '/'
// or '\', zero bytes and control characters, and names longer than `kMaxNameBytes`. Symbolic links
// in the folder are never followed for writing or deleting, and do not count as files.
//
// `writeBytes` is atomic like the settings file: after a crash the file holds the old bytes or the
// new ones. With no folder configured the files live in memory for the run.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace fb {

class DataFolder : public Object {
  public:
    static constexpr size_t kMaxNameBytes = 200;

    // Why `name` is refused, or nothing when it is a plain file name.
    static std::optional<std::string> checkName(std::string_view name);
    // `pattern` with '*' matching any run of characters (also none); everything else is literal.
    static bool matches(std::string_view pattern, std::string_view name);

    virtual bool exists(std::string_view name) = 0;
    // False when there was no such file (or the name was refused, or deleting failed).
    virtual bool remove(std::string_view name) = 0;
    virtual bool writeBytes(std::string_view name, std::span<const uint8_t> bytes) = 0;
    virtual std::optional<std::vector<uint8_t>> readBytes(std::string_view name) = 0;
    // Names of the files matching `pattern`, sorted; folders are not listed.
    virtual std::vector<std::string> list(std::string_view pattern) = 0;
    // The folder on disk; empty when the files live in memory.
    virtual std::filesystem::path root() const = 0;
};

class LocalDataFolder : public DataFolder {
  public:
    explicit LocalDataFolder(std::filesystem::path root) : root_(std::move(root)) {}

    bool exists(std::string_view name) override;
    bool remove(std::string_view name) override;
    bool writeBytes(std::string_view name, std::span<const uint8_t> bytes) override;
    std::optional<std::vector<uint8_t>> readBytes(std::string_view name) override;
    std::vector<std::string> list(std::string_view pattern) override;
    std::filesystem::path root() const override { return root_; }

    // The largest file `readBytes` returns.
    static constexpr size_t kMaxReadBytes = 64u << 20;

  private:
    bool accept(std::string_view name, const char* operation) const;

    std::filesystem::path root_;
    std::map<std::string, std::vector<uint8_t>, std::less<>> memory_;
};

}  // namespace fb
