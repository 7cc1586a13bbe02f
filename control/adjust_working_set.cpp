#include "control/adjust_working_set.h"

#include "control/platform_owners.h"
#include "control/system_error_text.h"
#include "platform/platform.h"

#include <cstdio>

static_assert(sizeof(platform::SIZE_T) == sizeof(std::size_t),
              "the request's sizes are the system's size type");

namespace {

// The last error is read first, before any other system call can replace it.
platform::DWORD ReportFailure(const char* call) {
    const platform::DWORD code = platform::GetLastError();
    const OwnedText text = GetSystemErrorText(code);
    // A report that cannot be written changes nothing: the status still tells.
    (void)std::printf("Failed to %s - %s\n", call, text.CStr());
    return code;
}

} // namespace

std::uint32_t AdjustWorkingSet(WorkingSetRequest request) {
    const ProcessHandle process(
        platform::OpenProcess(platform::PROCESS_SET_QUOTA, platform::FALSE, request.ProcessId));
    if (!process) {
        return ReportFailure("OpenProcess");
    }
    if (platform::SetProcessWorkingSetSize(process.Get(), request.MinSize, request.MaxSize) ==
        platform::FALSE) {
        return ReportFailure("SetProcessWorkingSetSize");
    }
    (void)std::fputs("Success\n\n", stdout);
    return 0;
    // The handle closes here, after the report, whichever way the call went.
}
