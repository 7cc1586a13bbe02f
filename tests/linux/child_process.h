// Starting real processes for the end-to-end tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct Finished {
    int Status; // the exit status, or -1 if the process did not exit normally
    std::string Out;
    std::string Err;
};

// Runs a program to its end with standard input closed, capturing its output.
Finished RunToEnd(const std::vector<std::string>& argv);

// Runs a program to its end under ptrace. When it enters system call
// `syscall` for the `occurrence`-th time, counting from its first pidfd_open
// (the tool's first call of its own), atStop runs while the program waits.
Finished RunTraced(const std::vector<std::string>& argv, long syscall, int occurrence,
                   const std::function<void()>& atStop);

// Makes `pid` the id that this process's next child gets, if it is free.
// False where the kernel does not let us choose (not root).
bool ClaimPidForNextChild(pid_t pid);

// Makes a sparse file of `bytes` for targets to map, readable by any user,
// in the scratch directory; returns its path, or "" on failure.
std::string MakeScratchFile(const std::string& directory, const char* name, std::size_t bytes);

// The argument prefix that runs a command as an unprivileged user.
std::vector<std::string> AsNobody(std::vector<std::string> argv);

// A target that runs until this object goes out of scope.
class RunningTarget {
  public:
    explicit RunningTarget(const std::vector<std::string>& argv);
    ~RunningTarget();
    RunningTarget(const RunningTarget&) = delete;
    RunningTarget& operator=(const RunningTarget&) = delete;

    // The id the target printed once ready; 0 if it never got ready.
    pid_t Pid() const { return pid_; }
    std::size_t ResidentBytes() const;
    // Waits for the target to end by itself; returns its exit status.
    int Wait();
    // Ends the target at once. With reap, its id is free for reuse after;
    // without, it stays a zombie.
    void Kill(bool reap);

  private:
    pid_t child_ = -1;
    pid_t pid_ = 0;
    int stdin_ = -1;
    bool reaped_ = false;
};
