// The built tool against real processes that the tests start.
#include "tests/linux/child_process.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr char kUsage[] = "Usage: Pagetrim PID [MinSize, MaxSize]\n"
                          "\tPID = decimal value of the process ID you want to alter.\n"
                          "\tMinSize, MaxSize = what they say!\n";

const std::string kTool = PAGETRIM_EXE;
const std::string kTarget = PAGETRIM_TEST_TARGET;

// A file whose pages the targets map and read, made once for all tests.
class Linux : public testing::Test {
  protected:
    // MakeScratchFile returns "" on failure, which cannot equal the path, so the comparison also
    // checks that the file was made.
    static void SetUpTestSuite() {
        ASSERT_EQ(MakeScratchFile(PAGETRIM_SCRATCH_DIR, "pages.bin", kFileBytes), FilePath());
    }

    static std::string FilePath() { return std::string(PAGETRIM_SCRATCH_DIR) + "/pages.bin"; }

    static Finished Tool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), kTool);
        return RunToEnd(arguments);
    }

    static constexpr std::size_t kFileBytes = 192 * kMiB;
};

// Failures are reported on standard output as well, so standard error must stay empty whatever the
// status. For a failed call the status is the system's error code, such as 22 beside "Invalid
// argument".
void ExpectReport(const Finished& finished, int status, const std::string& out) {
    EXPECT_EQ(finished.Out, out);
    EXPECT_EQ(finished.Err, "");
    EXPECT_EQ(finished.Status, status);
}

TEST_F(Linux, TrimPagesOutTheTargetsFilePages) {
    for (const char* mappings : {"1", "64"}) {
        RunningTarget target({kTarget, FilePath(), mappings});
        ASSERT_GT(target.Pid(), 0);
        const std::size_t before = target.ResidentBytes();
        // The whole file must be resident first, or a low figure after the trim would prove
        // nothing. The 16 MiB allowed afterwards leaves room for memory the target needs for
        // itself.
        ASSERT_GE(before, kFileBytes);
        ExpectReport(Tool({std::to_string(target.Pid())}), 0, "Success\n\n");
        const std::size_t after = target.ResidentBytes();
        EXPECT_LT(after, 16 * kMiB) << mappings << " mappings";
        std::printf("trim of %s mapping(s): %zu MiB reclaimed, %zu KiB left\n", mappings,
                    (before - after) / kMiB, after / 1024);
    }
}

TEST_F(Linux, TrimRequestsAllAlike) {
    // A lone size, "-1 -1" and extra arguments are all the same trim.
    const std::vector<std::vector<std::string>> extras = {
        {}, {"4096"}, {"-1", "-1"}, {"-1", "-1", "x"}};
    for (const auto& extra : extras) {
        // A fresh target for each command line: one that was already trimmed would pass even if
        // the next run did nothing.
        RunningTarget target({kTarget, FilePath(), "1"});
        std::vector<std::string> arguments = {std::to_string(target.Pid())};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        ExpectReport(Tool(arguments), 0, "Success\n\n");
        EXPECT_LT(target.ResidentBytes(), 16 * kMiB);
    }
}

TEST_F(Linux, BoundLandsAtOrJustUnderMaxSize) {
    RunningTarget target({kTarget, FilePath(), "3"});
    const std::size_t maxSize = 128 * kMiB;
    ExpectReport(Tool({std::to_string(target.Pid()), "0", std::to_string(maxSize)}), 0,
                 "Success\n\n");
    const std::size_t after = target.ResidentBytes();
    EXPECT_LE(after, maxSize);
    // The result must lie above 64 MiB and at most at 128 MiB. Without the lower limit, a full
    // trim of the target would pass as a bound.
    EXPECT_GT(after, maxSize - 64 * kMiB);
    std::printf("bound to %zu MiB: resident %zu MiB\n", maxSize / kMiB, after / kMiB);
}

TEST_F(Linux, BoundLeavesATargetAlreadyUnderMaxSize) {
    RunningTarget target({kTarget, FilePath(), "1"});
    const std::size_t before = target.ResidentBytes();
    // With at least 192 MiB resident, the maximum comes to 256 MiB or more, so nothing needs
    // reclaiming. Both sizes are given because a lone one would make this a trim.
    ExpectReport(Tool({std::to_string(target.Pid()), "4096", std::to_string(before + 64 * kMiB)}),
                 0, "Success\n\n");
    EXPECT_GE(target.ResidentBytes(), kFileBytes);
}

TEST_F(Linux, MinimumAboveMaximumIsRefused) {
    RunningTarget target({kTarget, FilePath(), "1"});
    ExpectReport(Tool({std::to_string(target.Pid()), "8192", "4096"}), 22,
                 "Failed to SetProcessWorkingSetSize - Invalid argument\n");
    // The pages must still be there: the refusal has to come before any of them is reclaimed.
    EXPECT_GE(target.ResidentBytes(), kFileBytes);
}

TEST_F(Linux, MissingProcessesAreRefusedAtTheOpen) {
    pid_t gone = 0;
    {
        RunningTarget target({kTarget, "-", "0", "exit"});
        gone = target.Pid();
        // Waiting reaps the target, which frees its id. A zombie would still hold it, and the test
        // needs an id that names no process.
        target.Wait();
    }
    // 2147483647 is the largest value a 32-bit pid_t can hold, and 4294967295 fits only an
    // unsigned one. These and "-1" count as nonzero ids, so they must get as far as the open and
    // not end in the usage text.
    for (const std::string& pid : {std::to_string(gone), std::string("-1"),
                                   std::string("2147483647"), std::string("4294967295")}) {
        ExpectReport(Tool({pid}), 3, "Failed to OpenProcess - No such process\n");
    }
}

TEST_F(Linux, UsageWithoutAUsableProcessId) {
    // Each of these comes to process id 0, which selects the usage text. "0x1F" is not read as
    // hexadecimal 31, and "-0" is still 0 although two usable sizes follow it.
    const std::vector<std::vector<std::string>> commandLines = {{},   {"0"},    {"abc"},
                                                                {""}, {"0x1F"}, {"-0", "1", "2"}};
    for (const auto& commandLine : commandLines) {
        ExpectReport(Tool(commandLine), 1, kUsage);
    }
}

class LinuxUnprivileged : public Linux {
  protected:
    // Skipping in SetUp keeps the test body from running, so setpriv is not tried without the
    // rights to change user.
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to run the tool as another user";
        }
    }
};

TEST_F(LinuxUnprivileged, AnotherUsersProcessIsRefused) {
    RunningTarget target({kTarget, "-", "0"});
    // The target keeps the test's root identity and only the tool changes user, hence 13,
    // permission denied.
    ExpectReport(RunToEnd(AsNobody({kTool, std::to_string(target.Pid())})), 13,
                 "Failed to OpenProcess - Permission denied\n");
}

TEST_F(LinuxUnprivileged, OwnProcessNeedsCapSysNice) {
    RunningTarget target(AsNobody({kTarget, "-", "0"}));
    ASSERT_GT(target.Pid(), 0);
    // Tool and target share a user here, so what is refused is the missing capability, with 1 and
    // not 13. The usage text also exits with 1, so the expected output is what tells the two
    // apart.
    ExpectReport(RunToEnd(AsNobody({kTool, std::to_string(target.Pid()), "0", "4096"})), 1,
                 "Failed to OpenProcess - Operation not permitted\n");
}

} // namespace
