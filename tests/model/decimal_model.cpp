/*
 * Converts decimal text at a chosen bit width. Blanks and one sign are skipped, the digits are
 * collected as text, and that text is compared with the largest value's text before a number is
 * built. Greater digits give the largest value, so summing the rest cannot overflow. A minus sign
 * is applied last, to the capped magnitude.
 */
#include "tests/model/decimal_model.h"

namespace {

bool IsWhiteSpace(char c) {
    return std::string(" \t\n\v\f\r").find(c) != std::string::npos;
}

// The largest value at `bits` bits, written in decimal.
std::string LargestInDecimal(int bits) {
    std::string digits = "1"; // 2^0, least significant digit first
    for (int i = 0; i < bits; ++i) {
        int carry = 0;
        for (char& digit : digits) {
            const int doubled = (digit - '0') * 2 + carry;
            digit = static_cast<char>('0' + doubled % 10);
            carry = doubled / 10;
        }
        // A carry out of the top digit lengthens the number: 8 doubles to 16, stored as "61".
        if (carry > 0) {
            digits += static_cast<char>('0' + carry);
        }
    }
    digits[0] = static_cast<char>(digits[0] - 1); // 2^bits ends in 2, 4, 6 or 8
    return std::string(digits.rbegin(), digits.rend());
}

// Compares two decimal numbers without leading zeros.
bool Greater(const std::string& left, const std::string& right) {
    // Without leading zeros the longer number is larger, and at equal length text order is numeric
    // order.
    if (left.size() != right.size()) {
        return left.size() > right.size();
    }
    return left > right;
}

} // namespace

std::uint64_t ModelDecimal(const std::string& text, int bits) {
    std::size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::string digits;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        digits += text[at++];
    }
    // For "000" the search gives npos, so erase clears everything and the result is 0.
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty()) {
        return 0;
    }

    // A shift by 64 would be undefined, so that width has its own case.
    const std::uint64_t largest = bits == 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
    std::uint64_t magnitude = largest;
    if (!Greater(digits, LargestInDecimal(bits))) {
        magnitude = 0;
        for (char digit : digits) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
        }
    }
    if (!negative) {
        return magnitude;
    }
    // Two's complement at `bits` bits: 2^bits - magnitude, and 0 stays 0.
    return magnitude == 0 ? 0 : largest - magnitude + 1;
}
