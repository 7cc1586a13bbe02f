/*
 * Checks how ParseCommandLine turns an argument list into either a request or a demand for usage.
 * Each table row holds the arguments without the program's name; the test puts a name in front,
 * parses, and compares the request only when usage was not asked for. A separate test covers a
 * negative count.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// In rows where ShowUsage is true the three numbers are placeholders that no check reads.
struct CommandLineCase {
    std::vector<const char*> Arguments; // after the program's name
    bool ShowUsage;
    std::uint32_t ProcessId;
    std::size_t MinSize;
    std::size_t MaxSize;
};

class ParseCommandLineTable : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ParseCommandLineTable, BuildsTheRequestOrAsksForUsage) {
    std::vector<const char*> vector = {"any-name"};
    vector.insert(vector.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
    // The list has no null entry at its end, so the parser may rely only on the count.
    const CommandLine parsed = ParseCommandLine(static_cast<int>(vector.size()), vector.data());
    // A mismatch stops the row here, before a request that may not have been filled in is
    // compared.
    ASSERT_EQ(parsed.ShowUsage, GetParam().ShowUsage);
    if (!parsed.ShowUsage) {
        EXPECT_EQ(parsed.Request.ProcessId, GetParam().ProcessId);
        EXPECT_EQ(parsed.Request.MinSize, GetParam().MinSize);
        EXPECT_EQ(parsed.Request.MaxSize, GetParam().MaxSize);
    }
}

constexpr std::size_t kTrim = kTrimSize;

// Process id 0 means usage, and "0x200" reads as 0 because the digits stop at "x". "-99999999999"
// is capped at 4294967295 and then negated to 1. Sizes count only as a pair, so "512 4096" still
// trims, and arguments after the third are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTable,
    testing::Values(CommandLineCase{{}, true, 0, 0, 0}, CommandLineCase{{"0"}, true, 0, 0, 0},
                    CommandLineCase{{"abc"}, true, 0, 0, 0}, CommandLineCase{{""}, true, 0, 0, 0},
                    CommandLineCase{{"0x200"}, true, 0, 0, 0},
                    CommandLineCase{{"0", "1", "2"}, true, 0, 0, 0},
                    CommandLineCase{{"512"}, false, 512, kTrim, kTrim},
                    CommandLineCase{{" +512abc"}, false, 512, kTrim, kTrim},
                    CommandLineCase{{"-1"}, false, 4294967295u, kTrim, kTrim},
                    CommandLineCase{{"99999999999"}, false, 4294967295u, kTrim, kTrim},
                    CommandLineCase{{"-99999999999"}, false, 1, kTrim, kTrim},
                    CommandLineCase{{"512", "4096"}, false, 512, kTrim, kTrim},
                    CommandLineCase{{"512", "4096", "8192"}, false, 512, 4096, 8192},
                    CommandLineCase{{"512", "8192", "4096"}, false, 512, 8192, 4096},
                    CommandLineCase{{"512", "0", "0"}, false, 512, 0, 0},
                    CommandLineCase{{"512", "-1", "-1"}, false, 512, kTrim, kTrim},
                    CommandLineCase{{"512", "4096,", "8192"}, false, 512, 4096, 8192},
                    CommandLineCase{{"512", "x", "y"}, false, 512, 0, 0},
                    CommandLineCase{{"512", "1", "2", "3", "4"}, false, 512, 1, 2}));

TEST(ParseCommandLine, ANegativeCountIsUsage) {
    const char* vector[] = {"pagetrim"};
    EXPECT_TRUE(ParseCommandLine(-1, vector).ShowUsage);
}

} // namespace
