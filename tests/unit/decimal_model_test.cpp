// The decimal rule against its reference model, on a few hundred thousand
// generated arguments. The seed is fixed so every run checks the same inputs.
#include "cli/parse_decimal.h"
#include "tests/model/decimal_model.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

constexpr int kInputs = 300000;

// Mostly the bytes that matter to the rule, sometimes any byte at all.
std::string GenerateArgument(std::mt19937_64& random) {
    static const char kInteresting[] = " \t\n\v\f\r+-0123456789999900000xX,.aZ";
    std::uniform_int_distribution<int> shape(0, 99);
    std::size_t length = static_cast<std::size_t>(shape(random) % 28);
    if (shape(random) == 0) {
        length = static_cast<std::size_t>(shape(random)) * 40;
    }
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        if (shape(random) < 90) {
            text +=
                kInteresting[static_cast<std::size_t>(shape(random)) % (sizeof kInteresting - 1)];
        } else {
            text += static_cast<char>(1 + shape(random) * 255 / 100); // never NUL
        }
    }
    return text;
}

TEST(DecimalModel, AgreesWithKnownValues) {
    EXPECT_EQ(ModelDecimal("4294967296", 32), 4294967295u);
    EXPECT_EQ(ModelDecimal("-4294967296", 32), 1u);
    EXPECT_EQ(ModelDecimal("-1", 64), UINT64_MAX);
    EXPECT_EQ(ModelDecimal(" +00012x", 8), 12u);
    EXPECT_EQ(ModelDecimal("256", 8), 255u);
}

TEST(DecimalModel, RuleMatchesTheModelOnGeneratedArguments) {
    // The same inputs on every run, so a failure can be replayed.
    std::mt19937_64 random(20261218); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    int checked = 0;
    for (int i = 0; i < kInputs; ++i) {
        const std::string text = GenerateArgument(random);
        ASSERT_EQ(ParseDecimal(text.c_str()), ModelDecimal(text, 32)) << '"' << text << '"';
        ASSERT_EQ(ParseSize(text.c_str()), ModelDecimal(text, 8 * sizeof(std::size_t)))
            << '"' << text << '"';
        for (int bits : {8, 16, 64}) {
            const std::uint64_t allOnes = bits == 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
            ASSERT_EQ(ParseDecimalUpTo(text.c_str(), allOnes), ModelDecimal(text, bits))
                << '"' << text << "\" at " << bits << " bits";
        }
        ++checked;
    }
    std::printf("%d arguments checked against the model at 8, 16, 32 and 64 bits\n", checked);
}

} // namespace
