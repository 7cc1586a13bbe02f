// Starting real processes for the end-to-end tests.
#pragma once

#include <cstddef>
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

  private:
    pid_t child_ = -1;
    pid_t pid_ = 0;
    int stdin_ = -1;
    bool reaped_ = false;
};
