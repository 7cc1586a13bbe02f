// A scripted stand-in for the platform: each test says what the calls answer
// and then reads back which calls were made, with what, and in what order.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

struct FakeCall {
    std::string Name;
    std::vector<std::uint64_t> Arguments;
    long OutputBytes; // what standard output held when the call was made
};

struct FakeScript {
    bool OpenSucceeds = true;
    platform::DWORD OpenError = 0;
    bool SetSucceeds = true;
    platform::DWORD SetError = 0;
    const char* Message = "The system's text.\r\n"; // nullptr: no text for the code
};

// Every call but GetLastError overwrites the last error, succeeding or not,
// so a code read late shows up as kClobberedError.
constexpr platform::DWORD kClobberedError = 0xC10BBE2D;
constexpr std::uintptr_t kFakeHandleValue = 0x5EC0;

class FakePlatform {
  public:
    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeScript Script;
    std::vector<FakeCall> Calls;
    platform::DWORD LastError = 0;
    int OpenHandles = 0;
    int LiveBuffers = 0;

    std::vector<std::string> CallNames() const;
    const FakeCall* Find(const std::string& name) const;
};
