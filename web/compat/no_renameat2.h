// The browser's file system has no exclusive rename (Linux's renameat2 with RENAME_NOREPLACE).
// This stand-in reports that as ENOSYS, which the store's set-aside code already handles with its
// look-then-rename fallback. Forced into that one source of the browser build (web/web.cmake).
#pragma once

#include <cerrno>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
#endif

inline int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
