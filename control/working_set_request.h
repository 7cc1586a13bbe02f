#pragma once

#include <cstddef>
#include <cstdint>

// All bits set in both sizes asks the system to trim the working set.
constexpr std::size_t kTrimSize = ~std::size_t{0};

struct WorkingSetRequest {
    std::uint32_t ProcessId; // never 0
    std::size_t MinSize;     // bytes
    std::size_t MaxSize;     // bytes
};
