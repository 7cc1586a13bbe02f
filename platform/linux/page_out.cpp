#include "platform/linux/page_out.h"

#include "platform/linux/maps_reader.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The most ranges the kernel takes in one call (UIO_MAXIOV).
constexpr std::size_t kMaxRanges = 1024;

// Addresses with the top bit set are the kernel's (the vsyscall page shows in
// maps there); naming one would make the kernel reject the whole call.
constexpr std::uintptr_t kKernelHalf = std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - 1);

// Ranges queued for one process_madvise call.
struct Batch {
    iovec Ranges[kMaxRanges];
    std::size_t Count = 0;
    std::size_t Bytes = 0;
};

// Drops the first `advised` bytes from the front of the batch, wherever the
// kernel stopped: at a range boundary or inside a range.
std::size_t SkipAdvised(Batch& batch, std::size_t first, std::size_t advised) {
    while (advised > 0 && first < batch.Count) {
        iovec& range = batch.Ranges[first];
        if (advised < range.iov_len) {
            range.iov_base = static_cast<char*>(range.iov_base) + advised;
            range.iov_len -= advised;
            return first;
        }
        advised -= range.iov_len;
        ++first;
    }
    return first;
}

// Hands the whole batch to the kernel, resuming after every short answer. A
// range the kernel refuses (a special or locked mapping, or one unmapped
// meanwhile) is the first of what was left, and is skipped.
int Submit(const TargetProcess& target, Batch& batch) {
    std::size_t first = 0;
    while (first < batch.Count) {
        const ssize_t advised =
            ProcessMadvise(target.PidFd, &batch.Ranges[first], batch.Count - first, MADV_PAGEOUT);
        if (advised > 0) {
            first = SkipAdvised(batch, first, static_cast<std::size_t>(advised));
        } else if (advised == 0 || errno == EINVAL || errno == ENOMEM) {
            ++first;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    batch.Count = 0;
    batch.Bytes = 0;
    return 0;
}

// Walks the maps once. stepBytes bounds each call; after each call `reached`
// may end the walk early.
template <typename Reached>
int PageOut(const TargetProcess& target, std::size_t stepBytes, Reached reached) {
    MapsReader maps(target.ProcDirFd);
    Batch batch;
    AddressRange range;
    while (maps.Next(&range)) {
        if (range.Start >= kKernelHalf) {
            continue;
        }
        while (range.Length > 0) {
            const std::size_t room = stepBytes - batch.Bytes;
            const std::size_t take = range.Length < room ? range.Length : room;
            // NOLINTNEXTLINE(performance-no-int-to-ptr): an address in the target
            batch.Ranges[batch.Count++] = {reinterpret_cast<void*>(range.Start), take};
            batch.Bytes += take;
            range.Start += take;
            range.Length -= take;
            if (batch.Count == kMaxRanges || batch.Bytes == stepBytes) {
                bool done = false;
                if (const int error = Submit(target, batch); error != 0) {
                    return error;
                }
                if (const int error = reached(&done); error != 0 || done) {
                    return error;
                }
            }
        }
    }
    if (maps.Error() != 0) {
        return maps.Error();
    }
    return Submit(target, batch);
}

// A process that ended during the walk was not trimmed, whatever the walk saw.
int CheckStillRunning(const TargetProcess& target, int error) {
    if (error == 0 && HasExited(target.PidFd)) {
        return ESRCH;
    }
    return error;
}

} // namespace

int ReadResidentBytes(const TargetProcess& target, std::size_t* bytes) {
    const UniqueFd statm(::openat(target.ProcDirFd, "statm", O_RDONLY | O_CLOEXEC));
    if (!statm) {
        return errno == ENOENT ? ESRCH : errno;
    }
    char text[128];
    const ssize_t count = ::read(statm.Get(), text, sizeof text - 1);
    if (count < 0) {
        return errno;
    }
    text[count] = '\0';
    // "size resident shared ...", in pages
    char* afterSize = nullptr;
    (void)std::strtoull(text, &afterSize, 10);
    char* afterResident = nullptr;
    const unsigned long long residentPages = std::strtoull(afterSize, &afterResident, 10);
    if (afterResident == afterSize) {
        return ESRCH; // an ended process leaves nothing to read
    }
    *bytes = static_cast<std::size_t>(residentPages) * static_cast<std::size_t>(::getpagesize());
    return 0;
}

int TrimAll(const TargetProcess& target) {
    const int error = PageOut(target, SIZE_MAX, [](bool*) { return 0; });
    return CheckStillRunning(target, error);
}

int TrimDownTo(const TargetProcess& target, std::size_t residentLimit) {
    auto reached = [&target, residentLimit](bool* done) {
        std::size_t resident = 0;
        const int error = ReadResidentBytes(target, &resident);
        *done = resident <= residentLimit;
        return error;
    };
    bool done = false;
    int error = reached(&done);
    if (error == 0 && !done) {
        error = PageOut(target, kBoundStepBytes, reached);
    }
    return CheckStillRunning(target, error);
}
