#include "cli/parse_decimal.h"

namespace {

// Spelled out rather than taken from <cctype>, whose answers depend on the
// locale and which must not see negative char values.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::uint64_t ParseDecimalUpTo(const char* text, std::uint64_t allOnes) {
    const char* next = text;
    while (IsSpace(*next)) {
        ++next;
    }
    const bool negative = *next == '-';
    if (*next == '+' || *next == '-') {
        ++next;
    }
    std::uint64_t magnitude = 0;
    for (; IsDigit(*next); ++next) {
        const auto digit = static_cast<std::uint64_t>(*next - '0');
        if (digit > allOnes || magnitude > (allOnes - digit) / 10) {
            magnitude = allOnes;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    return negative ? (0 - magnitude) & allOnes : magnitude;
}

std::uint32_t ParseDecimal(const char* text) {
    return static_cast<std::uint32_t>(ParseDecimalUpTo(text, UINT32_MAX));
}

std::size_t ParseSize(const char* text) {
    return static_cast<std::size_t>(ParseDecimalUpTo(text, SIZE_MAX));
}
