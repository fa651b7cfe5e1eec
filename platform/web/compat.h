// What Emscripten's C library lacks of the Linux calls the platform makes,
// given to every file of the browser build by the build itself.
#pragma once

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
// The browser's file system belongs to one thread of one tab, so the check
// and the rename cannot be raced.
inline int renameat2(int olddirfd, const char* from, int newdirfd, const char* to,
                     unsigned int flags) {
    (void)olddirfd;
    (void)newdirfd;
    if ((flags & RENAME_NOREPLACE) != 0 && access(to, F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}
#endif
