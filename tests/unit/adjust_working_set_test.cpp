/*
 * Checks AdjustWorkingSet against a fake system that scripts the results of calls and records them
 * in order. Each test gets a new fixture and so a new fake. A test sets Script before Run, because
 * Run makes the calls at once, then compares the returned status, the captured text and the
 * recorded calls.
 */
#include "control/adjust_working_set.h"

#include "tests/fake/fake_platform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using Arguments = std::vector<std::uint64_t>;

constexpr std::uint64_t kFakeHandle = kFakeHandleValue;

class AdjustWorkingSetTest : public testing::Test {
  protected:
    // Output is replaced on each run, so a test that runs twice must check it in between.
    std::uint32_t Run(WorkingSetRequest request) {
        testing::internal::CaptureStdout();
        const std::uint32_t status = AdjustWorkingSet(request);
        Output = testing::internal::GetCapturedStdout();
        return status;
    }

    FakePlatform Fake;
    std::string Output;
};

TEST_F(AdjustWorkingSetTest, AppliesTheSizesAndReportsSuccess) {
    EXPECT_EQ(Run({512, 4096, 8192}), 0u);
    EXPECT_EQ(Output, "Success\n\n");
    EXPECT_EQ(Fake.CallNames(), (Names{"OpenProcess", "SetProcessWorkingSetSize", "CloseHandle"}));
    EXPECT_EQ(Fake.Calls[0].Arguments, (Arguments{0x0100, 0, 512}));
    EXPECT_EQ(Fake.Calls[1].Arguments, (Arguments{kFakeHandle, 4096, 8192}));
    EXPECT_EQ(Fake.Calls[2].Arguments, (Arguments{kFakeHandle}));
    EXPECT_EQ(Fake.OpenHandles, 0);
}

TEST_F(AdjustWorkingSetTest, PassesTheSizesThroughUnchanged) {
    // The pairs include a minimum above the maximum, zeros, and sizes that are not page multiples,
    // so a check or rounding added before the system call would fail here.
    const std::vector<WorkingSetRequest> requests = {
        {7, kTrimSize, kTrimSize}, {7, 8192, 4096}, {7, 0, 0}, {7, 1, 4097}, {0xFFFFFFFF, 0, 1}};
    for (const WorkingSetRequest& request : requests) {
        // One fake serves the whole loop, so the calls of the previous request are dropped before
        // Find is used.
        Fake.Calls.clear();
        EXPECT_EQ(Run(request), 0u);
        EXPECT_EQ(Output, "Success\n\n");
        // Find gives null for a call that was not made, so the test stops here before the pointer
        // is used.
        ASSERT_NE(Fake.Find("SetProcessWorkingSetSize"), nullptr);
        EXPECT_EQ(Fake.Find("OpenProcess")->Arguments[2], request.ProcessId);
        EXPECT_EQ(Fake.Find("SetProcessWorkingSetSize")->Arguments,
                  (Arguments{kFakeHandle, request.MinSize, request.MaxSize}));
    }
}

TEST_F(AdjustWorkingSetTest, ClosesTheHandleOnlyAfterTheReport) {
    Run({512, 1, 2});
    // OutputBytes is compared per call: nothing was written when the sizes were set, but the
    // report was out by the time the handle was closed.
    EXPECT_EQ(Fake.Find("SetProcessWorkingSetSize")->OutputBytes, 0);
    EXPECT_GT(Fake.Find("CloseHandle")->OutputBytes, 0);
}

TEST_F(AdjustWorkingSetTest, ReportsARefusedOpenWithTheSystemsTextAndCode) {
    Fake.Script.OpenSucceeds = false;
    Fake.Script.OpenError = 87;
    Fake.Script.Message = "The parameter is incorrect.\r\n";
    EXPECT_EQ(Run({512, kTrimSize, kTrimSize}), 87u);
    // The system's text brings its own "\r\n" and the report adds one more "\n".
    EXPECT_EQ(Output, "Failed to OpenProcess - The parameter is incorrect.\r\n\n");
    // GetLastError must directly follow the failing call, since a later system call may replace
    // the code. No handle was opened, so none is closed.
    EXPECT_EQ(Fake.CallNames(),
              (Names{"OpenProcess", "GetLastError", "FormatMessageA", "LocalFree"}));
    EXPECT_EQ(Fake.Find("CloseHandle"), nullptr);
}

TEST_F(AdjustWorkingSetTest, ReportsRefusedSizesAndStillClosesTheHandle) {
    Fake.Script.SetSucceeds = false;
    Fake.Script.SetError = 1453;
    Fake.Script.Message = "Insufficient quota to complete the requested service.\r\n";
    EXPECT_EQ(Run({512, 1, 2}), 1453u);
    EXPECT_EQ(Output, "Failed to SetProcessWorkingSetSize - "
                      "Insufficient quota to complete the requested service.\r\n\n");
    EXPECT_EQ(Fake.CallNames(), (Names{"OpenProcess", "SetProcessWorkingSetSize", "GetLastError",
                                       "FormatMessageA", "LocalFree", "CloseHandle"}));
    EXPECT_GT(Fake.Find("CloseHandle")->OutputBytes, 0);
    EXPECT_EQ(Fake.OpenHandles, 0);
}

TEST_F(AdjustWorkingSetTest, LooksUpTheCodeThatTheFailingCallLeft) {
    Fake.Script.OpenSucceeds = false;
    Fake.Script.OpenError = 5;
    Run({4, kTrimSize, kTrimSize});
    // The third argument of FormatMessageA is the message id, here the code scripted for
    // OpenProcess.
    EXPECT_EQ(Fake.Find("FormatMessageA")->Arguments[2], 5u);
}

TEST_F(AdjustWorkingSetTest, StatusOneFromTheSystemIsPassedOn) {
    Fake.Script.SetSucceeds = false;
    Fake.Script.SetError = 1;
    // 1 is also the status of the usage text, but it is not remapped when it comes from the
    // system.
    EXPECT_EQ(Run({9, 1, 2}), 1u);
}

TEST_F(AdjustWorkingSetTest, WritesSystemTextAsItStandsEvenWithFormatDirectives) {
    Fake.Script.OpenSucceeds = false;
    Fake.Script.OpenError = 2;
    // Used as a printf format, this text would change: "%%" would shrink to "%", and "%s" would
    // read an argument that does not exist.
    Fake.Script.Message = "%1 held %s and %n, 100%%";
    EXPECT_EQ(Run({4, kTrimSize, kTrimSize}), 2u);
    EXPECT_EQ(Output, "Failed to OpenProcess - %1 held %s and %n, 100%%\n");
}

TEST_F(AdjustWorkingSetTest, ACodeWithoutTextStillGetsAReport) {
    Fake.Script.OpenSucceeds = false;
    // This code is above the largest signed 32-bit value, so a signed conversion in the status or
    // the text would show as a negative number.
    Fake.Script.OpenError = 4000000000u;
    Fake.Script.Message = nullptr;
    EXPECT_EQ(Run({4, kTrimSize, kTrimSize}), 4000000000u);
    EXPECT_EQ(Output, "Failed to OpenProcess - Unknown error 4000000000\n");
}

} // namespace
