/*
 * Parses the maps text as a byte stream: Next reads two hex numbers per line through ReadHex and
 * lets SkipLine discard the rest. They share one buffer, which NextByte refills, so a line may
 * straddle two reads. Once a read gives end of file or an error, ended_ makes each later NextByte
 * return kEnd.
 */
#include "platform/linux/maps_reader.h"

#include <cstring>
#include <fcntl.h>

namespace {

constexpr int kEnd = -1;

int HexValue(int byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if (byte >= 'a' && byte <= 'f') {
        return byte - 'a' + 10;
    }
    return -1;
}

} // namespace

MapsReader::MapsReader(int procDirFd) : maps_(::openat(procDirFd, "maps", O_RDONLY | O_CLOEXEC)) {
    if (!maps_) {
        // The directory outlives its process; its files then no longer open.
        error_ = errno == ENOENT ? ESRCH : errno;
        ended_ = true;
    }
}

int MapsReader::NextByte() {
    if (next_ == end_) {
        if (ended_) {
            return kEnd;
        }
        ssize_t count;
        do {
            count = ::read(maps_.Get(), buffer_, sizeof buffer_);
        } while (count < 0 && errno == EINTR);
        if (count <= 0) {
            error_ = count < 0 ? errno : 0;
            ended_ = true;
            return kEnd;
        }
        next_ = 0;
        end_ = static_cast<std::size_t>(count);
    }
    // The unsigned cast keeps a 0xFF byte from looking like kEnd.
    return static_cast<unsigned char>(buffer_[next_++]);
}

std::uintptr_t MapsReader::ReadHex(int* stop) {
    std::uintptr_t value = 0;
    int byte;
    while ((byte = NextByte()) != kEnd && HexValue(byte) >= 0) {
        value = value * 16 + static_cast<std::uintptr_t>(HexValue(byte));
    }
    *stop = byte;
    return value;
}

// Most of a line is the mapping's name; skip it a buffer at a time.
void MapsReader::SkipLine(int byte) {
    // The byte passed in is already consumed; if it is the newline, searching on would swallow the
    // next line.
    while (byte != '\n' && byte != kEnd) {
        const void* lineEnd = std::memchr(buffer_ + next_, '\n', end_ - next_);
        if (lineEnd != nullptr) {
            next_ = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - buffer_) + 1;
            return;
        }
        // No newline in the buffer: mark it used up so that NextByte refills it.
        next_ = end_;
        byte = NextByte();
    }
}

bool MapsReader::Next(AddressRange* range) {
    for (;;) {
        int stop;
        const std::uintptr_t start = ReadHex(&stop);
        if (stop == kEnd) {
            return false;
        }
        if (stop != '-') {
            SkipLine(stop);
            continue;
        }
        const std::uintptr_t end = ReadHex(&stop);
        SkipLine(stop);
        // Keeps the unsigned subtraction from wrapping; hex 1000-3000 gives a length of 0x2000.
        if (end > start) {
            *range = {start, static_cast<std::size_t>(end - start)};
            return true;
        }
    }
}
