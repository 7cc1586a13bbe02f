// A second, deliberately plain statement of the decimal rule, used only to
// check the real one: it keeps the digits as text and never does arithmetic
// on a number that could overflow.
#pragma once

#include <cstdint>
#include <string>

// The rule at `bits` bits (1 to 64).
std::uint64_t ModelDecimal(const std::string& text, int bits);
