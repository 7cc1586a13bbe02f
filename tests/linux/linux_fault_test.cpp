// Faults on purpose: targets that end, unmap or give up their id to another
// process while the tool works on them. Each run must end in an exact report
// and never touch any process but the one it opened.
#include "tests/linux/child_process.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr char kGoneAtOpen[] = "Failed to OpenProcess - No such process\n";
constexpr char kGoneAtSet[] = "Failed to SetProcessWorkingSetSize - No such process\n";
constexpr char kSuccess[] = "Success\n\n";

const std::string kTool = PAGETRIM_EXE;
const std::string kTarget = PAGETRIM_TEST_TARGET;

class LinuxFaults : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(MakeScratchFile(PAGETRIM_SCRATCH_DIR, "fault-pages.bin", 64 * kMiB), Pages());
        ASSERT_EQ(MakeScratchFile(PAGETRIM_SCRATCH_DIR, "fault-many.bin", 80 * kMiB), ManyPages());
    }

    static std::string Pages() { return std::string(PAGETRIM_SCRATCH_DIR) + "/fault-pages.bin"; }
    static std::string ManyPages() { return std::string(PAGETRIM_SCRATCH_DIR) + "/fault-many.bin"; }
};

// 20000 one-page mappings keep a trim busy long enough to be overtaken.
const char kManyMappings[] = "20000";

TEST_F(LinuxFaults, TargetEndingDuringATrim) {
    RunningTarget bystander({kTarget, Pages(), "1"});
    const std::size_t bystanderBefore = bystander.ResidentBytes();
    std::map<std::string, int> outcomes;
    for (const char* delay : {"0", "0", "1", "2", "3", "5", "8", "12", "20", "30"}) {
        RunningTarget target({kTarget, ManyPages(), kManyMappings, "exit", delay});
        ASSERT_GT(target.Pid(), 0);
        const Finished finished = RunToEnd({kTool, std::to_string(target.Pid())});
        EXPECT_EQ(finished.Err, "");
        if (finished.Out == kSuccess) {
            EXPECT_EQ(finished.Status, 0);
        } else {
            EXPECT_TRUE(finished.Out == kGoneAtOpen || finished.Out == kGoneAtSet) << finished.Out;
            EXPECT_EQ(finished.Status, 3);
        }
        ++outcomes[finished.Out];
    }
    EXPECT_GE(bystander.ResidentBytes(), bystanderBefore);
    for (const auto& outcome : outcomes) {
        std::printf("%dx %s", outcome.second, outcome.first.c_str());
    }
}

TEST_F(LinuxFaults, TargetUnmappingDuringATrim) {
    for (int run = 0; run < 5; ++run) {
        RunningTarget target({kTarget, ManyPages(), kManyMappings, "unmap"});
        ASSERT_GT(target.Pid(), 0);
        const Finished finished = RunToEnd({kTool, std::to_string(target.Pid())});
        EXPECT_EQ(finished.Out, kSuccess);
        EXPECT_EQ(finished.Err, "");
        EXPECT_EQ(finished.Status, 0);
        EXPECT_LT(target.ResidentBytes(), 16 * kMiB);
    }
}

TEST_F(LinuxFaults, ProcessGoneWhenOpened) {
    RunningTarget target({kTarget, Pages(), "1"});
    const Finished finished = RunTraced({kTool, std::to_string(target.Pid())}, SYS_pidfd_open, 1,
                                        [&target] { target.Kill(true); });
    EXPECT_EQ(finished.Out, kGoneAtOpen);
    EXPECT_EQ(finished.Err, "");
    EXPECT_EQ(finished.Status, 3);
}

TEST_F(LinuxFaults, ProcessEndedButNotReapedWhenChecked) {
    RunningTarget target({kTarget, Pages(), "1"});
    const Finished finished = RunTraced({kTool, std::to_string(target.Pid())}, SYS_process_madvise,
                                        1, [&target] { target.Kill(false); });
    EXPECT_EQ(finished.Out, kGoneAtOpen);
    EXPECT_EQ(finished.Status, 3);
}

// The target ends and a new process takes its id while the tool is stopped
// at the given system call, after it has opened the target by that id; the
// new process must come through untouched. (Before the open, the id simply
// names the new process: that is what the user asked for.)
struct Reuse {
    long Syscall;
    int Occurrence;
    const char* Report;
    const char* Name;
};

class LinuxIdReuse : public LinuxFaults, public testing::WithParamInterface<Reuse> {};

TEST_P(LinuxIdReuse, NewProcessWithTheSameIdIsNotTouched) {
    RunningTarget target({kTarget, Pages(), "1"});
    const pid_t pid = target.Pid();
    std::unique_ptr<RunningTarget> newcomer;
    std::size_t newcomerBefore = 0;
    const Finished finished =
        RunTraced({kTool, std::to_string(pid)}, GetParam().Syscall, GetParam().Occurrence, [&] {
            target.Kill(true);
            for (int attempt = 0; attempt < 5 && !(newcomer && newcomer->Pid() == pid); ++attempt) {
                if (!ClaimPidForNextChild(pid)) {
                    return;
                }
                newcomer = std::make_unique<RunningTarget>(
                    std::vector<std::string>{kTarget, Pages(), "1"});
            }
            newcomerBefore = newcomer->ResidentBytes();
        });
    if (!newcomer) {
        GTEST_SKIP() << "cannot choose the next process id here (needs root)";
    }
    ASSERT_EQ(newcomer->Pid(), pid) << "the id went elsewhere";
    EXPECT_EQ(finished.Out, GetParam().Report);
    EXPECT_EQ(finished.Err, "");
    EXPECT_EQ(finished.Status, 3);
    EXPECT_GE(newcomer->ResidentBytes(), newcomerBefore);
    EXPECT_GE(newcomerBefore, 64 * kMiB);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, LinuxIdReuse,
    testing::Values(Reuse{SYS_process_madvise, 1, kGoneAtOpen, "AtThePermissionCheck"},
                    Reuse{SYS_openat, 1, kGoneAtOpen, "AtTheProcDirectory"},
                    Reuse{SYS_process_madvise, 2, kGoneAtSet, "AtTheFirstPageOut"}),
    [](const testing::TestParamInfo<Reuse>& stop) { return std::string(stop.param.Name); });

} // namespace
