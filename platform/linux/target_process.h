#pragma once

#include <sys/types.h>

// What a process HANDLE stands for on Linux: a pidfd, which always means the
// process that was opened, and that process's /proc directory, checked to
// belong to it when it was opened.
struct TargetProcess {
    int PidFd;
    int ProcDirFd;
};

// The kernel calls, by number, so that no particular C library is needed.
int PidfdOpen(pid_t pid);
ssize_t ProcessMadvise(int pidFd, const struct iovec* ranges, size_t count, int advice);

// True once the process behind the pidfd has ended (a zombie counts).
bool HasExited(int pidFd);
