// The one seam between the tool and the operating system. The control code
// calls these and nothing else; the build links exactly one implementation:
// kernel32 on Windows, our own on Linux, or the scripted fake in the tests.
// Names, argument orders and types follow the Windows calls they stand for.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace platform {

using BOOL = int;
using DWORD = std::uint32_t;
using SIZE_T = std::size_t;
using HANDLE = void*;
using HLOCAL = void*;
using LPSTR = char*;
using LPCVOID = const void*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr DWORD PROCESS_SET_QUOTA = 0x0100;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x0100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

// Neutral primary language with the default sublanguage: the user's language.
constexpr DWORD LANG_USER_DEFAULT = 0x0400;

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
BOOL SetProcessWorkingSetSize(HANDLE hProcess, SIZE_T dwMinimumWorkingSetSize,
                              SIZE_T dwMaximumWorkingSetSize);
BOOL CloseHandle(HANDLE hObject);
DWORD GetLastError();

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer is really the address of a
// char* that receives a buffer which the caller releases with LocalFree.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments);
HLOCAL LocalFree(HLOCAL hMem);

} // namespace platform
