// A process for the end-to-end tests to act on. It maps FILE in MAPPINGS
// separate pieces (or nothing, for "-"), reads every page so that the file is
// resident, prints its process id once ready, then waits until its standard
// input closes. After-ready behaviours, for tests of a changing target:
//   wait   keep everything mapped (the default)
//   exit   end at once, or after DELAY milliseconds
//   unmap  unmap every other piece, then wait
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Piece {
    char* Start;
    std::size_t Length;
};

bool MapPieces(const char* path, long count, std::vector<Piece>* pieces) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        std::perror(path);
        return false;
    }
    const std::size_t page = static_cast<std::size_t>(::getpagesize());
    const std::size_t total = static_cast<std::size_t>(info.st_size);
    const std::size_t pieceLength = total / static_cast<std::size_t>(count) / page * page;
    // Each new mapping lands below the last with a later file offset, so the
    // kernel cannot merge neighbours into one mapping.
    for (long i = 0; i < count; ++i) {
        const auto offset = static_cast<off_t>(static_cast<std::size_t>(i) * pieceLength);
        void* start = ::mmap(nullptr, pieceLength, PROT_READ, MAP_SHARED, fd, offset);
        if (start == MAP_FAILED) {
            std::perror("mmap");
            return false;
        }
        pieces->push_back({static_cast<char*>(start), pieceLength});
    }
    ::close(fd);
    volatile char sink = 0;
    for (const Piece& piece : *pieces) {
        for (std::size_t at = 0; at < piece.Length; at += page) {
            sink = static_cast<char>(sink + piece.Start[at]);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        (void)std::fprintf(stderr, "usage: %s FILE|- MAPPINGS [wait|exit [DELAY]|unmap]\n",
                           argv[0]);
        return 2;
    }
    const char* behaviour = argc > 3 ? argv[3] : "wait";
    std::vector<Piece> pieces;
    if (std::strcmp(argv[1], "-") != 0 &&
        !MapPieces(argv[1], std::strtol(argv[2], nullptr, 10), &pieces)) {
        return 2;
    }
    (void)std::printf("%d\n", static_cast<int>(::getpid()));
    (void)std::fflush(stdout);
    if (std::strcmp(behaviour, "exit") == 0) {
        const long delay = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 0;
        ::usleep(static_cast<useconds_t>(delay * 1000));
        return 0;
    }
    if (std::strcmp(behaviour, "unmap") == 0) {
        for (std::size_t i = 0; i < pieces.size(); i += 2) {
            ::munmap(pieces[i].Start, pieces[i].Length);
        }
    }
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
