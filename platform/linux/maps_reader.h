#pragma once

#include "platform/linux/unique_fd.h"

#include <cstddef>
#include <cstdint>

struct AddressRange {
    std::uintptr_t Start;
    std::size_t Length;
};

// Streams the address ranges of /proc/PID/maps, one line at a time, however
// many mappings there are and however long their names.
class MapsReader {
  public:
    explicit MapsReader(int procDirFd);

    // False at the end of the list or on a read error; Error() tells which.
    bool Next(AddressRange* range);
    int Error() const { return error_; }

  private:
    int NextByte();
    std::uintptr_t ReadHex(int* stop);
    void SkipLine(int byte);

    UniqueFd maps_;
    int error_ = 0;
    bool ended_ = false;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    char buffer_[64 * 1024];
};
