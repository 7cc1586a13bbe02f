/*
 * Checks that GetSystemErrorText asks the system for a code's text, copies it and frees the
 * system's buffer, or names the code when there is no text. The fake supplies the message, records
 * the calls and counts buffers still held.
 */
#include "control/system_error_text.h"

#include "tests/fake/fake_platform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::uint64_t>;

TEST(GetSystemErrorText, AsksTheSystemForItsOwnTextInTheUsersLanguage) {
    FakePlatform fake;
    GetSystemErrorText(1453);
    // A fatal check, since the lines below index into the calls.
    ASSERT_EQ(fake.Calls.size(), 2u);
    EXPECT_EQ(fake.Calls[0].Name, "FormatMessageA");
    // flags, source, id, language, minimum size, inserts
    EXPECT_EQ(fake.Calls[0].Arguments, (Arguments{0x1300, 0, 1453, 0x0400, 0, 0}));
}

TEST(GetSystemErrorText, CopiesTheTextAndReleasesTheSystemsBufferAtOnce) {
    FakePlatform fake;
    fake.Script.Message = "Access is denied.\r\n";
    const OwnedText text = GetSystemErrorText(5);
    // The buffer is already released here, so the text must be a copy.
    EXPECT_STREQ(text.CStr(), "Access is denied.\r\n");
    ASSERT_EQ(fake.Calls.size(), 2u);
    EXPECT_EQ(fake.Calls[1].Name, "LocalFree");
    EXPECT_NE(fake.Calls[1].Arguments[0], 0u);
    EXPECT_EQ(fake.LiveBuffers, 0);
}

TEST(GetSystemErrorText, KeepsInsertMarkersAndLineBreaks) {
    FakePlatform fake;
    fake.Script.Message = "The %1 file\r\nis not %2.\r\n";
    EXPECT_STREQ(GetSystemErrorText(193).CStr(), "The %1 file\r\nis not %2.\r\n");
}

TEST(GetSystemErrorText, NamesTheCodeWhenTheSystemHasNoText) {
    FakePlatform fake;
    fake.Script.Message = nullptr;
    // The code prints as unsigned, not as -1. The temporary text lives until the comparison ends.
    EXPECT_STREQ(GetSystemErrorText(0xFFFFFFFF).CStr(), "Unknown error 4294967295");
    EXPECT_EQ(fake.LiveBuffers, 0);
    EXPECT_EQ(fake.Find("LocalFree"), nullptr); // nothing was allocated
}

} // namespace
