/* The yardstick for a trim: reads the target's mappings and pages them all
 * out with as few process_madvise calls as the kernel allows (1024 ranges a
 * call), going on from wherever the kernel stops short and past ranges it
 * refuses. Nothing else: no checks, no reports. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_RANGES 1024

static int pidfd;

static void Submit(struct iovec* ranges, size_t count) {
    size_t first = 0;
    while (first < count) {
        long done =
            syscall(SYS_process_madvise, pidfd, &ranges[first], count - first, MADV_PAGEOUT, 0);
        if (done < 0) {
            if (errno != EINVAL && errno != ENOMEM) {
                perror("process_madvise");
                exit(1);
            }
            ++first;
            continue;
        }
        while (done > 0 && first < count) {
            if ((size_t)done < ranges[first].iov_len) {
                ranges[first].iov_base = (char*)ranges[first].iov_base + done;
                ranges[first].iov_len -= (size_t)done;
                done = 0;
            } else {
                done -= (long)ranges[first].iov_len;
                ++first;
            }
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const int pid = atoi(argv[1]);
    pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/maps", pid);
    FILE* maps = fopen(path, "r");
    if (pidfd < 0 || maps == NULL) {
        perror("open");
        return 1;
    }
    static struct iovec ranges[MAX_RANGES];
    static char line[8192];
    size_t count = 0;
    while (fgets(line, sizeof line, maps) != NULL) {
        unsigned long start, end;
        if (sscanf(line, "%lx-%lx", &start, &end) != 2 || start >= (1UL << 63)) {
            continue;
        }
        ranges[count].iov_base = (void*)start;
        ranges[count].iov_len = end - start;
        if (++count == MAX_RANGES) {
            Submit(ranges, count);
            count = 0;
        }
    }
    Submit(ranges, count);
    return 0;
}
