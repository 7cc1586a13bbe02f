/*
 * Starts programs with fork and exec, captures what they print and reduces their wait status to
 * one number. RunWithPipes runs a program to its end, and can first stop it under ptrace at a
 * chosen system call so that a callback acts while it waits. RunningTarget instead keeps a child
 * in the background, learns its id from the first line it prints, and on destruction closes its
 * standard input and waits for it. In both, the parent closes its copies of the child's pipe ends,
 * since a read sees the end of a pipe only when no writer is left.
 */
#include "tests/linux/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t Start(const std::vector<std::string>& argv, int in, int out, int err, bool traced = false) {
    // Built before the fork, so the child has little to do before exec. The pointers borrow from
    // argv, and execvp does not write through them.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const pid_t child = ::fork();
    // The pipe ends are close-on-exec, but the copies dup2 makes are not, so the program inherits
    // its three standard streams and not the spare pipe ends.
    if (child == 0) {
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // The child stops itself before exec, which lets the parent set its ptrace options before
        // the program runs.
        if (traced) {
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            (void)::raise(SIGSTOP);
        }
        ::execvp(args[0], args.data());
        // Reached only when exec failed. _exit skips the flush of stdio buffers copied from the
        // parent, which would print their contents twice.
        std::perror(args[0]);
        ::_exit(127);
    }
    return child;
}

int StatusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

int Reap(pid_t child) {
    int waitStatus = 0;
    // A signal can interrupt the wait while the child still runs, so that failure alone is
    // retried.
    while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    return StatusOf(waitStatus);
}

// Reads both pipes to their end without letting either fill up.
void Drain(int outFd, int errFd, std::string* out, std::string* err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {out, err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a closed writer may raise POLLHUP alone,
            // and the read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t count = ::read(fds[i].fd, chunk, sizeof chunk);
            if (count > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(count));
            } else {
                // poll ignores negative descriptors, so a finished pipe no longer wakes the loop.
                // The caller still closes the real descriptor.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Follows a traced child from one system call entry to the next until the
// chosen one, runs atStop there, then lets the child go on untraced.
void StopAtSyscall(pid_t child, long syscall, int occurrence, const std::function<void()>& atStop) {
    int waitStatus = 0;
    ::waitpid(child, &waitStatus, 0); // the stop before exec
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool armed = false;
    int seen = 0;
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        signal = 0;
        if (::waitpid(child, &waitStatus, 0) < 0 || !WIFSTOPPED(waitStatus)) {
            return;
        }
        // PTRACE_O_TRACESYSGOOD adds 0x80 to system call stops, which sets them apart from
        // signals. Other signals are handed on at the next resume, but a plain SIGTRAP, such as
        // exec causes under tracing, is dropped because delivering it would kill the program.
        if (WSTOPSIG(waitStatus) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(waitStatus) == SIGTRAP ? 0 : WSTOPSIG(waitStatus);
            continue;
        }
        __ptrace_syscall_info info = {};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
        // A system call stops the child on entry and again on exit. Counting entries alone makes
        // occurrence 2 the second call and not the return of the first.
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) {
            continue;
        }
        const auto number = static_cast<long>(info.entry.nr);
        // Keeps out earlier calls with the same number, such as the openat calls of a dynamic
        // loader. It is set before the test below, so the first pidfd_open itself counts as
        // occurrence 1.
        armed = armed || number == SYS_pidfd_open;
        if (armed && number == syscall && ++seen == occurrence) {
            atStop();
            ::ptrace(PTRACE_DETACH, child, nullptr, 0);
            return;
        }
    }
}

Finished RunWithPipes(const std::vector<std::string>& argv, bool traced, long syscall,
                      int occurrence, const std::function<void()>& atStop) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        return {-1, "", "pipe failed"};
    }
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = Start(argv, nothing, out[1], err[1], traced);
    ::close(nothing);
    ::close(out[1]);
    ::close(err[1]);
    // Tracing has to finish before Drain, because the child moves on only when StopAtSyscall
    // resumes it. What the program prints up to the stop must therefore fit in the pipe buffers.
    if (traced) {
        StopAtSyscall(child, syscall, occurrence, atStop);
    }
    Finished finished = {-1, "", ""};
    Drain(out[0], err[0], &finished.Out, &finished.Err);
    ::close(out[0]);
    ::close(err[0]);
    // Reaped after both pipes have ended; waiting first could hang on a child blocked by a full
    // pipe.
    finished.Status = Reap(child);
    return finished;
}

} // namespace

Finished RunToEnd(const std::vector<std::string>& argv) {
    return RunWithPipes(argv, false, 0, 0, [] {});
}

Finished RunTraced(const std::vector<std::string>& argv, long syscall, int occurrence,
                   const std::function<void()>& atStop) {
    return RunWithPipes(argv, true, syscall, occurrence, atStop);
}

bool ClaimPidForNextChild(pid_t pid) {
    const int lastPid = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
    if (lastPid < 0) {
        return false;
    }
    // The kernel continues from the last id, so writing 499 makes 500 the next candidate. Another
    // process may fork first and take it, so callers must check the id they get.
    const std::string text = std::to_string(pid - 1);
    const bool written =
        ::write(lastPid, text.c_str(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(lastPid);
    return written;
}

std::string MakeScratchFile(const std::string& directory, const char* name, std::size_t bytes) {
    ::mkdir(directory.c_str(), 0755);
    const std::string path = directory + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "";
    }
    const bool sized = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    ::close(fd);
    return sized ? path : "";
}

// The "--" ends setpriv's own options, so dashes in the command reach the command. setpriv execs
// it in place, which keeps the process id that the caller waits on.
std::vector<std::string> AsNobody(std::vector<std::string> argv) {
    std::vector<std::string> wrapped = {"setpriv", "--reuid=65534", "--regid=65534",
                                        "--clear-groups", "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

RunningTarget::RunningTarget(const std::vector<std::string>& argv) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    child_ = Start(argv, in[0], out[1], STDERR_FILENO);
    ::close(in[0]);
    ::close(out[1]);
    // The target's input stays open as long as this end does. Close-on-exec matters here: a child
    // started later would otherwise inherit this end, and the destructor's wait could hang.
    stdin_ = in[1];
    std::string line;
    char byte;
    // Blocks until a whole line has come or the output ends. "4711" and a newline give pid_ 4711;
    // no output leaves the line empty, which strtol turns into 0.
    while (::read(out[0], &byte, 1) == 1 && byte != '\n') {
        line += byte;
    }
    ::close(out[0]);
    pid_ = static_cast<pid_t>(std::strtol(line.c_str(), nullptr, 10));
}

RunningTarget::~RunningTarget() {
    if (stdin_ >= 0) {
        ::close(stdin_);
    }
    // A reaped id may already belong to another child of this process, as after
    // ClaimPidForNextChild, and a second wait would take that child's status.
    if (child_ > 0 && !reaped_) {
        Reap(child_);
    }
}

int RunningTarget::Wait() {
    reaped_ = true;
    return Reap(child_);
}

void RunningTarget::Kill(bool reap) {
    ::kill(child_, SIGKILL);
    if (reap) {
        Wait();
    } else {
        // WNOWAIT waits for the end but leaves the zombie in place, so the id stays taken. reaped_
        // stays false and the destructor collects it.
        siginfo_t info = {};
        ::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOWAIT);
    }
}

std::size_t RunningTarget::ResidentBytes() const {
    const std::string path = "/proc/" + std::to_string(pid_) + "/statm";
    char text[128] = {};
    const int statm = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (statm >= 0) {
        (void)::read(statm, text, sizeof text - 1);
        ::close(statm);
    }
    // The second field of statm is the resident size in pages: "5000 1200" with 4096-byte pages
    // gives 1200 * 4096 = 4915200. If the file can't be read, text stays zeroed and the result is
    // 0.
    char* afterSize = nullptr;
    (void)std::strtoull(text, &afterSize, 10);
    const unsigned long long resident = std::strtoull(afterSize, nullptr, 10);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::getpagesize());
}
