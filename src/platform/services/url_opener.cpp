/*
 * Decides whether a URL may be opened, starts a program with it if launching is on, and keeps a
 * list of what was accepted. `open` collects ended children, asks `checkUrl`, then calls `launch`
 * when needed; a URL that is refused or whose program cannot start is not recorded. `launch` adds
 * each process id to `children_`, and `reapChildren` takes it out again once that process has
 * ended.
 */
#include "platform/services/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/core/log.h"
#include "platform/store/text_encoding.h"

// POSIX leaves this declaration to the program. It is handed to the spawn call so that the started
// program inherits the game's environment.
extern char** environ;

namespace fb {

namespace {

// Changes ASCII letters only, so the locale cannot affect how schemes compare.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

LocalUrlOpener::LocalUrlOpener() = default;

// Does not wait, so a program that is still running cannot hold up shutdown.
LocalUrlOpener::~LocalUrlOpener() {
    reapChildren(false);
}

// Stored in lower case because `checkUrl` lowers the URL's scheme before an exact search. A scheme
// already listed is not added twice.
void LocalUrlOpener::allowScheme(std::string scheme) {
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), lower);
    if (std::find(schemes_.begin(), schemes_.end(), scheme) == schemes_.end())
        schemes_.push_back(std::move(scheme));
}

std::optional<std::string> LocalUrlOpener::checkUrl(std::string_view url,
                                                    const std::vector<std::string>& schemes) {
    if (url.empty()) return "the URL is empty";
    if (url.size() > kMaxLength) return "the URL is longer than " + std::to_string(kMaxLength) + " bytes";
    // Accepts bytes 0x21 to 0x7E. The unsigned cast keeps bytes from 0x80 up from turning negative
    // where char is signed.
    for (char c : url) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F)
            return "the URL contains a space, a control character or a non-ASCII byte";
    }
    // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"
    size_t colon = 0;
    while (colon < url.size() && url[colon] != ':') {
        const char c = url[colon];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool ok = letter || (colon > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return "the URL does not start with a scheme";
        ++colon;
    }
    // Catches ":x", where nothing precedes the colon, and "abc", which has no colon.
    if (colon == 0 || colon == url.size()) return "the URL does not start with a scheme";
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), lower);
    if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end())
        return "the scheme '" + scheme + "' is not one that may be opened";
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return "the URL has no '//' after its scheme";
    rest.remove_prefix(2);
    if (scheme == "http" || scheme == "https") {
        const size_t hostEnd = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, hostEnd);
        // User information before the last '@' is not a host: "me@:80" leaves ":80", a port alone,
        // and is refused.
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        if (authority.empty() || authority.front() == ':') return "the URL names no host";
    } else if (rest.empty()) {
        return "the link names nothing to open";
    }
    return std::nullopt;
}

bool LocalUrlOpener::open(std::string_view url) {
    reapChildren(false);
    if (auto why = checkUrl(url, schemes_)) {
        logWarning("not opening '%s': %s", printable(url).c_str(), why->c_str());
        return false;
    }
    std::string accepted(url);
    if (launching_ && !launch(accepted)) return false;
    opened_.push_back(std::move(accepted));
    return true;
}

bool LocalUrlOpener::launch(const std::string& url) {
    // The URL is one element of argv: nothing parses it on the way to the program.
    std::string program = program_;
    // argv takes writable pointers, so both strings are copied into locals that outlive the spawn
    // call.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as its input, the program cannot read from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The error number is the return value, not errno. Zero says that the program started, not
    // that it opened the page.
    int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        logWarning("cannot start %s to open '%s': %s", printable(program).c_str(), printable(url).c_str(),
                   std::strerror(err));
        return false;
    }
    children_.push_back(pid);
    return true;
}

int LocalUrlOpener::reapChildren(bool wait) {
    int collected = 0;
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        // Waiting for each known id, rather than for any child, leaves processes started elsewhere
        // in the game to their owners.
        pid_t r = ::waitpid(children_[i], &status, wait ? 0 : WNOHANG);
        // ECHILD means there is nothing left to wait for, so the id is dropped. After the erase,
        // `i` already points at the next id.
        if (r == children_[i] || (r < 0 && errno == ECHILD)) {
            children_.erase(children_.begin() + long(i));
            ++collected;
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            ++i;
        }
    }
    return collected;
}

}  // namespace fb
