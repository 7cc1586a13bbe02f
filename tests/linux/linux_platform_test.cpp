// Pieces of the Linux platform layer on their own: the maps reader on
// fixture files, and the message calls.
#include "platform/linux/maps_reader.h"
#include "platform/platform.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// Found by argument lookup, so it lives beside AddressRange.
static bool operator==(const AddressRange& left, const AddressRange& right) {
    return left.Start == right.Start && left.Length == right.Length;
}

namespace {

// A directory holding a "maps" file, as /proc/PID does.
class MapsFixture {
  public:
    explicit MapsFixture(const std::string& maps) {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pagetrim-maps-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        const std::string path = directory_ + "/maps";
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(::write(file, maps.data(), maps.size()), static_cast<ssize_t>(maps.size()));
        ::close(file);
        // The reader gets a descriptor of the directory, not of the file, and finds "maps" through
        // it.
        fd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // A copy would close the same descriptor and remove the same directory a second time.
    MapsFixture(const MapsFixture&) = delete;
    MapsFixture& operator=(const MapsFixture&) = delete;
    // The file goes before the directory, because rmdir removes only empty directories.
    ~MapsFixture() {
        ::close(fd_);
        ::unlink((directory_ + "/maps").c_str());
        ::rmdir(directory_.c_str());
    }

    std::vector<AddressRange> Ranges(int* error) const {
        MapsReader reader(fd_);
        std::vector<AddressRange> ranges;
        AddressRange range;
        // Next returns false both at the end of the list and on failure, so Error is asked once
        // the loop is over.
        while (reader.Next(&range)) {
            ranges.push_back(range);
        }
        *error = reader.Error();
        return ranges;
    }

  private:
    std::string directory_;
    int fd_;
};

using Ranges = std::vector<AddressRange>;

TEST(MapsReader, ReadsEveryRangeOfRealLookingLines) {
    const MapsFixture maps("55d0c0a00000-55d0c0a02000 r--p 00000000 fe:01 1234 /usr/bin/sleep\n"
                           "7ffd1c5e3000-7ffd1c604000 rw-p 00000000 00:00 0 [stack]\n"
                           "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 [vsyscall]\n");
    // Starts at -1, so the 0 expected below has to come from the reader.
    int error = -1;
    // A range holds a length, not an end: 0x7ffd1c604000 - 0x7ffd1c5e3000 = 0x21000. The last
    // address has its top bit set, so it fits only an unsigned 64-bit type.
    EXPECT_EQ(maps.Ranges(&error), (Ranges{{0x55d0c0a00000, 0x2000},
                                           {0x7ffd1c5e3000, 0x21000},
                                           {0xffffffffff600000, 0x1000}}));
    EXPECT_EQ(error, 0);
}

TEST(MapsReader, LinesLongerThanItsBufferAndAcrossItsEdges) {
    std::string text;
    Ranges expected;
    // The 3000 lines come to about 467 KB, some seven buffers full, so buffer edges fall inside
    // the text again and again. The varied name lengths shift where in a line they land.
    for (std::uintptr_t i = 0; i < 3000; ++i) {
        // Ranges lie 0x2000 apart but are 0x1000 long, so neighbours do not touch: i = 1 gives
        // 10002000-10003000.
        const std::uintptr_t start = 0x10000000 + i * 0x2000;
        char line[64];
        (void)std::snprintf(line, sizeof line, "%lx-%lx r--p 00000000 00:00 0 ",
                            static_cast<unsigned long>(start),
                            static_cast<unsigned long>(start + 0x1000));
        // Names of every length up to far past the reader's 64 KiB buffer.
        text += line + std::string(i == 1500 ? 200000 : i % 97, 'n') + "\n";
        expected.push_back({start, 0x1000});
    }
    const MapsFixture maps(text);
    int error = -1;
    EXPECT_EQ(maps.Ranges(&error), expected);
    EXPECT_EQ(error, 0);
}

TEST(MapsReader, SkipsWhatIsNotARange) {
    // An end below its start must be dropped and not subtracted: 0x1000 - 0x2000 would wrap to a
    // huge unsigned length.
    const MapsFixture maps("garbage line\n"
                           "\n"
                           "2000-1000 reversed\n"
                           "3000-3000 empty\n"
                           "4000-5000 r--p kept\n"
                           "6000-7000"); // no line end at the very end
    int error = -1;
    EXPECT_EQ(maps.Ranges(&error), (Ranges{{0x4000, 0x1000}, {0x6000, 0x1000}}));
    EXPECT_EQ(error, 0);
}

TEST(MapsReader, AnEmptyListAndAMissingOne) {
    int error = -1;
    EXPECT_TRUE(MapsFixture("").Ranges(&error).empty());
    EXPECT_EQ(error, 0);
    // -1 is no open directory, so the list cannot be read. Next gives the same false as for an
    // empty list, and only Error tells the two apart.
    MapsReader missing(-1);
    AddressRange range;
    EXPECT_FALSE(missing.Next(&range));
    EXPECT_NE(missing.Error(), 0);
}

// Passes the address of buffer in place of a text buffer, because the call stores a pointer to
// memory it allocates. The text is copied before LocalFree gives that memory back, and "(none)"
// stands for a pointer left null.
std::string Message(platform::DWORD code, platform::DWORD* length) {
    char* buffer = nullptr;
    *length = platform::FormatMessageA(0x1300, nullptr, code, 0x0400,
                                       reinterpret_cast<platform::LPSTR>(&buffer), 0, nullptr);
    std::string text = buffer != nullptr ? buffer : "(none)";
    platform::LocalFree(buffer);
    return text;
}

TEST(LinuxMessages, TheCLibrarysDescriptionsWithoutALineBreak) {
    platform::DWORD length = 0;
    EXPECT_EQ(Message(22, &length), "Invalid argument");
    // The 16 characters of "Invalid argument", without the terminator. A trailing line break would
    // raise the count.
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(Message(3, &length), "No such process");
    EXPECT_EQ(Message(38, &length), "Function not implemented");
}

TEST(LinuxMessages, NoTextForUnknownCodesAndNothingAllocated) {
    // The last two codes exceed the largest signed 32-bit int and would turn negative if converted
    // to one, so they test more than a number that is merely too high.
    for (platform::DWORD code : {100000u, 0x80000000u, 0xFFFFFFFFu}) {
        // Starts at 1 to show that the call itself returned the 0.
        platform::DWORD length = 1;
        EXPECT_EQ(Message(code, &length), "(none)");
        EXPECT_EQ(length, 0u);
    }
}

} // namespace
