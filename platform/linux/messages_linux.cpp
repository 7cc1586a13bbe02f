// The message calls on Linux: the C library's description of an errno value,
// in English, as strerror gives it in the C locale.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments) {
    (void)lpSource;
    (void)dwLanguageId;
    (void)nSize;
    (void)Arguments;
    constexpr DWORD kSupported =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    if (dwFlags != kSupported || lpBuffer == nullptr) {
        errno = EINVAL;
        return 0;
    }
    char** allocated = reinterpret_cast<char**>(lpBuffer);
    *allocated = nullptr;
    // strerrordesc_np, unlike strerror, says "no text" for unknown codes.
    const char* description =
        dwMessageId <= INT_MAX ? ::strerrordesc_np(static_cast<int>(dwMessageId)) : nullptr;
    if (description == nullptr) {
        errno = EINVAL;
        return 0;
    }
    const std::size_t length = std::strlen(description);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) {
        errno = ENOMEM;
        return 0;
    }
    std::memcpy(copy, description, length + 1);
    *allocated = copy;
    return static_cast<DWORD>(length);
}

HLOCAL LocalFree(HLOCAL hMem) {
    std::free(hMem);
    return nullptr;
}

} // namespace platform
