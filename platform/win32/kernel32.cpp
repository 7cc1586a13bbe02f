// The platform on Windows is kernel32 itself; this only forwards.
// platform.h must come first: <windows.h> defines some of its names as macros.
#include "platform/platform.h"

#include <windows.h>

// The wrappers below pass values straight through, so a differing width could silently cut a size
// or code; these checks stop the build instead.
static_assert(sizeof(platform::DWORD) == sizeof(::DWORD), "DWORD is 32 bits");
static_assert(sizeof(platform::SIZE_T) == sizeof(::SIZE_T), "SIZE_T is pointer-sized");
// Here the names are the macros of <windows.h>, compared with the numbers platform.h spells out:
// 0x1000 | 0x0200 | 0x0100 is 0x1300.
static_assert(PROCESS_SET_QUOTA == 0x0100 && LANG_USER_DEFAULT == 0x0400 &&
                  (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                   FORMAT_MESSAGE_ALLOCATE_BUFFER) == 0x1300,
              "the seam's constants are the system's");

namespace platform {

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId) {
    // The leading :: reaches the kernel32 function; without it the name would find this wrapper,
    // which would call itself without end.
    return ::OpenProcess(dwDesiredAccess, bInheritHandle, dwProcessId);
}

BOOL SetProcessWorkingSetSize(HANDLE hProcess, SIZE_T dwMinimumWorkingSetSize,
                              SIZE_T dwMaximumWorkingSetSize) {
    return ::SetProcessWorkingSetSize(hProcess, dwMinimumWorkingSetSize, dwMaximumWorkingSetSize);
}

BOOL CloseHandle(HANDLE hObject) {
    return ::CloseHandle(hObject);
}

DWORD GetLastError() {
    // The value is kept per thread, so read it on the thread whose call failed.
    return ::GetLastError();
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments) {
    return ::FormatMessageA(dwFlags, lpSource, dwMessageId, dwLanguageId, lpBuffer, nSize,
                            Arguments);
}

HLOCAL LocalFree(HLOCAL hMem) {
    return ::LocalFree(hMem);
}

} // namespace platform
