/* A process for the benchmarks: maps FILE in MAPPINGS pieces and reads every
 * page, prints its id, then on each line of standard input reads every page
 * again (the refill) and prints "ready". Ends when standard input closes. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static char** starts;
static size_t count;
static size_t length;

static void Touch(void) {
    const size_t page = (size_t)getpagesize();
    volatile char sink = 0;
    for (size_t i = 0; i < count; ++i) {
        for (size_t at = 0; at < length; at += page) {
            sink += starts[i][at];
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s FILE MAPPINGS\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        perror(argv[1]);
        return 2;
    }
    const size_t page = (size_t)getpagesize();
    count = (size_t)strtoul(argv[2], NULL, 10);
    length = (size_t)info.st_size / count / page * page;
    starts = calloc(count, sizeof *starts);
    /* Each mapping lands below the last with a later offset: none merge. */
    for (size_t i = 0; i < count; ++i) {
        starts[i] = mmap(NULL, length, PROT_READ, MAP_SHARED, fd, (off_t)(i * length));
        if (starts[i] == MAP_FAILED) {
            perror("mmap");
            return 2;
        }
    }
    Touch();
    printf("%d\n", (int)getpid());
    fflush(stdout);
    char line[64];
    while (fgets(line, sizeof line, stdin) != NULL) {
        Touch();
        printf("ready\n");
        fflush(stdout);
    }
    return 0;
}
