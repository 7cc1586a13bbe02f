#pragma once

#include "control/owned_text.h"
#include "platform/platform.h"

// The system's own message for an error code, line breaks and insert markers
// left as they stand. A code the system has no text for gets "Unknown error N".
OwnedText GetSystemErrorText(platform::DWORD code);
