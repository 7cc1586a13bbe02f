#pragma once

#include <cstdlib>
#include <cstring>

// A zero-terminated text that the tool itself allocated; freed with its owner.
class OwnedText {
  public:
    OwnedText() = default;
    OwnedText(OwnedText&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    OwnedText& operator=(OwnedText&&) = delete;
    ~OwnedText() { std::free(text_); }

    // An empty result means the copy could not be allocated.
    static OwnedText Copy(const char* text) {
        const std::size_t size = std::strlen(text) + 1;
        OwnedText owned;
        owned.text_ = static_cast<char*>(std::malloc(size));
        if (owned.text_ != nullptr) {
            std::memcpy(owned.text_, text, size);
        }
        return owned;
    }

    bool Empty() const { return text_ == nullptr || text_[0] == '\0'; }
    const char* CStr() const { return text_ != nullptr ? text_ : ""; }

  private:
    char* text_ = nullptr;
};
