/*
 * Pins down the decimal rule by example: leading blanks, one optional sign, then digits up to the
 * first other byte. A value too large is capped at the largest for the width, and a minus sign is
 * applied after the cap, modulo the width. Tables cover ParseDecimal at 32 bits and
 * ParseDecimalUpTo at 16 and 64; single tests cover high bytes, very long input and the width of
 * ParseSize.
 */
#include "cli/parse_decimal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct DecimalCase {
    const char* Text;
    std::uint32_t Expected;
};

class ParseDecimalTable : public testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTable, ConvertsByTheDecimalRule) {
    EXPECT_EQ(ParseDecimal(GetParam().Text), GetParam().Expected) << '"' << GetParam().Text << '"';
}

// "- 5" and "+-5" give 0 because a digit must directly follow the single sign. "010" is 10, not
// octal. "-4294967296" is capped at 4294967295 and negated to 1. 429496729 is the limit divided by
// ten, so "4294967290" checks that one more digit is still accepted there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDecimalTable,
    testing::Values(DecimalCase{"512", 512}, DecimalCase{"0", 0}, DecimalCase{"", 0},
                    DecimalCase{"abc", 0}, DecimalCase{"0x1F", 0}, DecimalCase{"010", 10},
                    DecimalCase{" \t\n\v\f\r42", 42}, DecimalCase{"+42", 42}, DecimalCase{"-0", 0},
                    DecimalCase{"-1", 4294967295u}, DecimalCase{"-2", 4294967294u},
                    DecimalCase{"+", 0}, DecimalCase{"-", 0}, DecimalCase{"- 5", 0},
                    DecimalCase{"+-5", 0}, DecimalCase{"--5", 0}, DecimalCase{"12abc", 12},
                    DecimalCase{"12 34", 12}, DecimalCase{"4096,", 4096},
                    DecimalCase{"4294967295", 4294967295u}, DecimalCase{"4294967296", 4294967295u},
                    DecimalCase{"99999999999999999999", 4294967295u}, DecimalCase{"-4294967295", 1},
                    DecimalCase{"-4294967296", 1}, DecimalCase{"-99999999999999999999", 1},
                    DecimalCase{"429496729", 429496729}, DecimalCase{"4294967290", 4294967290u}));

TEST(ParseDecimal, HighBytesEndANumberAndNeverStartOne) {
    // Where char is signed these bytes are negative, so a digit or blank test that assumes
    // positive values could go wrong.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string after = std::string("12") + static_cast<char>(byte) + "3";
        const std::string before = std::string(1, static_cast<char>(byte)) + "5";
        EXPECT_EQ(ParseDecimal(after.c_str()), 12u) << "byte " << byte;
        EXPECT_EQ(ParseDecimal(before.c_str()), 0u) << "byte " << byte;
    }
}

TEST(ParseDecimal, VeryLongArguments) {
    const std::string digits(100000, '9');
    EXPECT_EQ(ParseDecimal(digits.c_str()), 4294967295u);
    EXPECT_EQ(ParseDecimal(("-" + digits).c_str()), 1u);
    // Leading zeros must not count towards the cap, however many there are.
    EXPECT_EQ(ParseDecimal((std::string(100000, '0') + "42").c_str()), 42u);
    EXPECT_EQ(ParseDecimal((std::string(100000, ' ') + "7").c_str()), 7u);
}

// AllOnes is both the largest value and the width: 0xFFFF stands for 16 bits.
struct WidthCase {
    const char* Text;
    std::uint64_t AllOnes;
    std::uint64_t Expected;
};

class ParseDecimalWidthTable : public testing::TestWithParam<WidthCase> {};

TEST_P(ParseDecimalWidthTable, SaturatesAndNegatesAtTheGivenWidth) {
    EXPECT_EQ(ParseDecimalUpTo(GetParam().Text, GetParam().AllOnes), GetParam().Expected)
        << '"' << GetParam().Text << "\" at " << GetParam().AllOnes;
}

constexpr std::uint64_t k64 = UINT64_MAX;
constexpr std::uint64_t k16 = 0xFFFF;

// At 16 bits "-2" gives 65535 - 2 + 1 = 65534, or 0xFFFE, and "-65536" is capped at 65535 first,
// so it gives 1. 8589934592 is 2^33, which a 32-bit step anywhere in the 64-bit path would lose.
INSTANTIATE_TEST_SUITE_P(Cases, ParseDecimalWidthTable,
                         testing::Values(WidthCase{"8589934592", k64, 8589934592u},
                                         WidthCase{"-1", k64, k64},
                                         WidthCase{"18446744073709551615", k64, k64},
                                         WidthCase{"18446744073709551616", k64, k64},
                                         WidthCase{"-18446744073709551616", k64, 1},
                                         WidthCase{"-18446744073709551615", k64, 1},
                                         WidthCase{"65535", k16, k16}, WidthCase{"65536", k16, k16},
                                         WidthCase{"-1", k16, k16}, WidthCase{"-65536", k16, 1},
                                         WidthCase{"-2", k16, 0xFFFE}));

TEST(ParseSize, UsesTheWidthOfTheSizeType) {
    EXPECT_EQ(ParseSize("-1"), SIZE_MAX);
    EXPECT_EQ(ParseSize("99999999999999999999999"), SIZE_MAX);
    // 2^33 fits a 64-bit size but is capped at the largest value of a 32-bit one.
    if (sizeof(std::size_t) == 8) {
        EXPECT_EQ(ParseSize("8589934592"), std::uint64_t{8589934592});
    } else {
        EXPECT_EQ(ParseSize("8589934592"), 4294967295u);
    }
}

} // namespace
