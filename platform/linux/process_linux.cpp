// The process calls on Linux. A trim pages out every mapping of the target;
// explicit sizes bound its resident size by MaxSize. Linux keeps no minimum.
#include "platform/linux/page_out.h"
#include "platform/linux/target_process.h"
#include "platform/linux/unique_fd.h"
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>

namespace platform {

namespace {

HANDLE Fail(int error) {
    errno = error;
    return nullptr;
}

bool KeepAcrossExec(int fd) {
    return ::fcntl(fd, F_SETFD, 0) == 0;
}

} // namespace

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId) {
    if (dwDesiredAccess != PROCESS_SET_QUOTA) {
        return Fail(EINVAL);
    }
    // Larger ids would reach the kernel as negative numbers, which mean
    // process groups or "every process" to some calls.
    if (dwProcessId > INT_MAX) {
        return Fail(ESRCH);
    }
    const auto pid = static_cast<pid_t>(dwProcessId);
    UniqueFd pidFd(PidfdOpen(pid));
    if (!pidFd) {
        return nullptr;
    }
    // No ranges: the kernel makes the checks a trim will meet (ptrace read
    // access, CAP_SYS_NICE for another process) and changes nothing.
    if (ProcessMadvise(pidFd.Get(), nullptr, 0, MADV_PAGEOUT) < 0) {
        return nullptr;
    }
    char procPath[32];
    (void)std::snprintf(procPath, sizeof procPath, "/proc/%d", pid);
    UniqueFd procDir(::open(procPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!procDir) {
        return Fail(errno == ENOENT ? ESRCH : errno);
    }
    // Still running after the directory was opened, so the directory is this
    // process's and not a later one's with the same id.
    if (HasExited(pidFd.Get())) {
        return Fail(ESRCH);
    }
    if (bInheritHandle != FALSE &&
        !(KeepAcrossExec(pidFd.Get()) && KeepAcrossExec(procDir.Get()))) {
        return nullptr;
    }
    auto* target = static_cast<TargetProcess*>(std::malloc(sizeof(TargetProcess)));
    if (target == nullptr) {
        return Fail(ENOMEM);
    }
    *target = {pidFd.Release(), procDir.Release()};
    return target;
}

BOOL SetProcessWorkingSetSize(HANDLE hProcess, SIZE_T dwMinimumWorkingSetSize,
                              SIZE_T dwMaximumWorkingSetSize) {
    const auto* target = static_cast<const TargetProcess*>(hProcess);
    int error;
    if (target == nullptr) {
        error = EBADF;
    } else if (dwMinimumWorkingSetSize == SIZE_MAX && dwMaximumWorkingSetSize == SIZE_MAX) {
        error = TrimAll(*target);
    } else if (dwMinimumWorkingSetSize > dwMaximumWorkingSetSize) {
        error = EINVAL;
    } else {
        error = TrimDownTo(*target, dwMaximumWorkingSetSize);
    }
    errno = error;
    return error == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE hObject) {
    auto* target = static_cast<TargetProcess*>(hObject);
    if (target == nullptr) {
        errno = EBADF;
        return FALSE;
    }
    const UniqueFd pidFd(target->PidFd);
    const UniqueFd procDir(target->ProcDirFd);
    std::free(target);
    return TRUE;
}

DWORD GetLastError() {
    return static_cast<DWORD>(errno);
}

} // namespace platform
