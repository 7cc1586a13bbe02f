/*
 * Wraps the raw system calls, which return -1 and set errno on failure.
 */
#include "platform/linux/target_process.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

int PidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

ssize_t ProcessMadvise(int pidFd, const struct iovec* ranges, size_t count, int advice) {
    return static_cast<ssize_t>(::syscall(SYS_process_madvise, pidFd, ranges, count, advice, 0));
}

bool HasExited(int pidFd) {
    pollfd exitWatch = {pidFd, POLLIN, 0};
    // A pidfd polls readable once its process ends; the zero timeout makes this a check, not a
    // wait.
    return ::poll(&exitWatch, 1, 0) > 0;
}
