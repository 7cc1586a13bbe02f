#include "control/system_error_text.h"

#include "control/platform_owners.h"

#include <cstdio>

namespace {

constexpr platform::DWORD kLookupFlags = platform::FORMAT_MESSAGE_FROM_SYSTEM |
                                         platform::FORMAT_MESSAGE_IGNORE_INSERTS |
                                         platform::FORMAT_MESSAGE_ALLOCATE_BUFFER;

// The system's buffer lives only inside this function: it is released as soon
// as its text has been copied, before anyone uses the copy.
OwnedText CopySystemMessage(platform::DWORD code) {
    LocalBuffer message;
    const platform::DWORD length = platform::FormatMessageA(
        kLookupFlags, nullptr, code, platform::LANG_USER_DEFAULT, message.Receive(), 0, nullptr);
    if (length == 0 || message.Get() == nullptr) {
        return OwnedText();
    }
    return OwnedText::Copy(message.Get());
}

OwnedText UnknownErrorText(platform::DWORD code) {
    char text[32];
    (void)std::snprintf(text, sizeof text, "Unknown error %lu", static_cast<unsigned long>(code));
    return OwnedText::Copy(text);
}

} // namespace

OwnedText GetSystemErrorText(platform::DWORD code) {
    OwnedText text = CopySystemMessage(code);
    if (!text.Empty()) {
        return text;
    }
    return UnknownErrorText(code);
}
