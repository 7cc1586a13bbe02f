/*
 * Runs PagetrimMain as a whole, from an argument list to its exit status and standard output, with
 * a fake in place of the system. The fake must exist before RunMain is called, and its script must
 * be set by then. The tests cover the usage text, a failure passed on, and success.
 */
#include "cli/pagetrim_main.h"

#include "control/working_set_request.h"
#include "tests/fake/fake_platform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] = "Usage: Pagetrim PID [MinSize, MaxSize]\n"
                          "\tPID = decimal value of the process ID you want to alter.\n"
                          "\tMinSize, MaxSize = what they say!\n";

struct Outcome {
    int Status;
    std::string Output;
};

// The status is taken before the capture ends, so the text holds everything the call wrote.
Outcome RunMain(std::vector<const char*> vector) {
    testing::internal::CaptureStdout();
    const int status = PagetrimMain(static_cast<int>(vector.size()), vector.data());
    return {status, testing::internal::GetCapturedStdout()};
}

TEST(PagetrimMain, WritesUsageWithoutAUsableProcessId) {
    // Each list lacks a process id or has one that reads as 0; "0x1F" stops at "x", and the sizes
    // after it do not help.
    const std::vector<std::vector<const char*>> commandLines = {{"pagetrim"},
                                                                {"pagetrim", "0"},
                                                                {"pagetrim", "none"},
                                                                {"pagetrim", ""},
                                                                {"pagetrim", "0x1F", "1", "2"}};
    for (const auto& commandLine : commandLines) {
        // A new fake for each command line keeps the check for no calls separate.
        FakePlatform fake;
        const Outcome outcome = RunMain(commandLine);
        EXPECT_EQ(outcome.Status, 1);
        EXPECT_EQ(outcome.Output, kUsage);
        EXPECT_TRUE(fake.Calls.empty()) << "usage must not reach the system";
    }
}

TEST(PagetrimMain, NamesTheToolByAFixedName) {
    FakePlatform fake;
    // The usage text says "Pagetrim" whatever the first argument holds.
    EXPECT_EQ(RunMain({"C:\\tools\\other.exe"}).Output, kUsage);
}

TEST(PagetrimMain, ReturnsTheStatusOfTheAdjustmentUnchanged) {
    FakePlatform fake;
    fake.Script.OpenSucceeds = false;
    fake.Script.OpenError = 1234;
    fake.Script.Message = "Gone.";
    const Outcome outcome = RunMain({"pagetrim", "77", "10"});
    // 1234 does not fit in a byte, so narrowing the status would show here.
    EXPECT_EQ(outcome.Status, 1234);
    EXPECT_EQ(outcome.Output, "Failed to OpenProcess - Gone.\n");
    EXPECT_EQ(fake.Calls[0].Arguments[2], 77u);
}

TEST(PagetrimMain, ReturnsZeroOnSuccess) {
    FakePlatform fake;
    const Outcome outcome = RunMain({"pagetrim", "77", "-1", "-1"});
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_EQ(outcome.Output, "Success\n\n");
    // "-1" wraps to the largest size, which must equal kTrimSize.
    EXPECT_EQ(fake.Find("SetProcessWorkingSetSize")->Arguments[1], kTrimSize);
}

} // namespace
