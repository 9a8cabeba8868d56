// A page cannot start programs. The local URL opener (which the browser build keeps for its checks
// and records, never launching) still refers to posix_spawnp, which emscripten's C library
// declares but does not define; this one reports that nothing can be started.

#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
