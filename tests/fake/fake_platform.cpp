/*
 * Stands in for the platform's process, error and message calls, so that code under test runs
 * against a script. A call is first logged through Record, which reaches the one live FakePlatform
 * by a file-level pointer, and then answers from that object's Script while updating its last
 * error and its counts of open handles and unfreed buffers. A FakePlatform must therefore exist
 * before the first platform call and outlive the last one; a call without one aborts the test
 * program.
 */
#include "tests/fake/fake_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

FakePlatform* active = nullptr;

FakePlatform& Active() {
    if (active == nullptr) {
        ADD_FAILURE() << "a platform call was made with no FakePlatform in scope";
        std::abort();
    }
    return *active;
}

std::uint64_t Pointer(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// Standard output must be seekable, such as a file, for the logged position to mean anything; on a
// pipe ftell gives -1.
FakePlatform& Record(const char* name, std::vector<std::uint64_t> arguments) {
    (void)std::fflush(stdout);
    FakePlatform& fake = Active();
    fake.Calls.push_back({name, std::move(arguments), std::ftell(stdout)});
    return fake;
}

} // namespace

FakePlatform::FakePlatform() {
    // One instance at a time: the destructor clears the pointer outright and does not restore an
    // earlier one.
    EXPECT_EQ(active, nullptr);
    active = this;
}

FakePlatform::~FakePlatform() {
    active = nullptr;
}

std::vector<std::string> FakePlatform::CallNames() const {
    std::vector<std::string> names;
    for (const FakeCall& call : Calls) {
        names.push_back(call.Name);
    }
    return names;
}

// Gives the first call of that name. The pointer leads into Calls, so the next recorded call may
// invalidate it.
const FakeCall* FakePlatform::Find(const std::string& name) const {
    for (const FakeCall& call : Calls) {
        if (call.Name == name) {
            return &call;
        }
    }
    return nullptr;
}

namespace platform {

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId) {
    FakePlatform& fake = Record(
        "OpenProcess", {dwDesiredAccess, static_cast<std::uint64_t>(bInheritHandle), dwProcessId});
    if (!fake.Script.OpenSucceeds) {
        fake.LastError = fake.Script.OpenError;
        return nullptr;
    }
    fake.LastError = kClobberedError;
    ++fake.OpenHandles;
    return reinterpret_cast<HANDLE>(kFakeHandleValue); // NOLINT(performance-no-int-to-ptr)
}

BOOL SetProcessWorkingSetSize(HANDLE hProcess, SIZE_T dwMinimumWorkingSetSize,
                              SIZE_T dwMaximumWorkingSetSize) {
    FakePlatform& fake =
        Record("SetProcessWorkingSetSize",
               {Pointer(hProcess), dwMinimumWorkingSetSize, dwMaximumWorkingSetSize});
    if (!fake.Script.SetSucceeds) {
        fake.LastError = fake.Script.SetError;
        return FALSE;
    }
    fake.LastError = kClobberedError;
    return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
    FakePlatform& fake = Record("CloseHandle", {Pointer(hObject)});
    fake.LastError = kClobberedError;
    // A second close of the one open handle fails here too, because the first brought the count
    // back to 0.
    if (Pointer(hObject) != kFakeHandleValue || fake.OpenHandles == 0) {
        ADD_FAILURE() << "CloseHandle of a handle that is not open";
        return FALSE;
    }
    --fake.OpenHandles;
    return TRUE;
}

DWORD GetLastError() {
    return Record("GetLastError", {}).LastError;
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments) {
    FakePlatform& fake = Record("FormatMessageA", {dwFlags, Pointer(lpSource), dwMessageId,
                                                   dwLanguageId, nSize, Pointer(Arguments)});
    fake.LastError = kClobberedError;
    // lpBuffer is taken as the address of a char pointer, whatever dwFlags says. The caller owns
    // what is stored there until LocalFree.
    char** allocated = reinterpret_cast<char**>(lpBuffer);
    *allocated = nullptr;
    if (fake.Script.Message == nullptr) {
        return 0;
    }
    // The terminator is allocated but not counted in the result: "abc" takes 4 bytes and returns
    // 3.
    const std::size_t size = std::strlen(fake.Script.Message) + 1;
    *allocated = static_cast<char*>(std::malloc(size));
    std::memcpy(*allocated, fake.Script.Message, size);
    ++fake.LiveBuffers;
    return static_cast<DWORD>(size - 1);
}

HLOCAL LocalFree(HLOCAL hMem) {
    FakePlatform& fake = Record("LocalFree", {Pointer(hMem)});
    fake.LastError = kClobberedError;
    // Null is accepted and not counted, so a caller may pass on the null left by a FormatMessageA
    // without text.
    if (hMem != nullptr) {
        --fake.LiveBuffers;
    }
    std::free(hMem);
    return nullptr;
}

} // namespace platform
