#pragma once

#include <cstddef>
#include <cstdint>

// The one conversion rule for every numeric argument: optional leading white
// space, at most one sign, then decimal digits up to the first other byte.
// No digits gives 0. The magnitude saturates at allOnes, and a minus sign
// negates it modulo allOnes + 1. allOnes must be of the form 2^n - 1.
std::uint64_t ParseDecimalUpTo(const char* text, std::uint64_t allOnes);

// The rule at 32 bits, as process ids are read.
std::uint32_t ParseDecimal(const char* text);

// The rule at the width of the system's size type, as sizes are read.
std::size_t ParseSize(const char* text);
