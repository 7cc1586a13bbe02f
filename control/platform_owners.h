#pragma once

#include "platform/platform.h"

// A process handle, closed when its owner goes out of scope.
class ProcessHandle {
  public:
    explicit ProcessHandle(platform::HANDLE handle) : handle_(handle) {}
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle() {
        if (handle_ != nullptr) {
            platform::CloseHandle(handle_);
        }
    }

    explicit operator bool() const { return handle_ != nullptr; }
    platform::HANDLE Get() const { return handle_; }

  private:
    platform::HANDLE handle_;
};

// A buffer that the system allocated for us, handed back with LocalFree.
class LocalBuffer {
  public:
    LocalBuffer() = default;
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;
    ~LocalBuffer() {
        if (buffer_ != nullptr) {
            platform::LocalFree(buffer_);
        }
    }

    // The out-parameter form that FORMAT_MESSAGE_ALLOCATE_BUFFER expects.
    platform::LPSTR Receive() { return reinterpret_cast<platform::LPSTR>(&buffer_); }
    const char* Get() const { return buffer_; }

  private:
    char* buffer_ = nullptr;
};
