// The built Windows executable, run as a Windows program against real
// processes; under Wine when built here.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The build supplies these three paths as macros.
const char kTool[] = PAGETRIM_EXE;
const char kTarget[] = PAGETRIM_TEST_TARGET;
const char kManifest[] = PAGETRIM_MANIFEST;

struct Finished {
    DWORD Status;
    std::string Out;
    std::string Err;
};

// A handle closed by its owner.
struct OwnedHandle {
    HANDLE Value = nullptr;
    OwnedHandle() = default;
    // A copy would close the same handle twice.
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Close(); }
    void Close() {
        // CreateFileA reports failure as INVALID_HANDLE_VALUE rather than null, so both count as
        // no handle.
        if (Value != nullptr && Value != INVALID_HANDLE_VALUE) {
            CloseHandle(Value);
        }
        // Clearing the value lets the destructor run after an explicit Close without closing
        // again.
        Value = nullptr;
    }
};

// A pipe whose child end is inheritable and whose parent end is not.
void MakePipe(OwnedHandle* parent, OwnedHandle* child, bool childWrites) {
    // Both ends start out inheritable; the parent's end loses that below.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // A failed ASSERT leaves only this function, so the caller goes on with null handles.
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    parent->Value = childWrites ? read : write;
    child->Value = childWrites ? write : read;
    // If a child inherited the parent's end of its own input pipe, it would hold a write end open
    // and never see the input close.
    SetHandleInformation(parent->Value, HANDLE_FLAG_INHERIT, 0);
}

// A pipe read fails once every write end is closed, and a file read succeeds with a count of 0 at
// the end; either ends the loop.
std::string ReadAll(HANDLE pipe) {
    std::string text;
    char chunk[512];
    DWORD count = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &count, nullptr) && count > 0) {
        text.append(chunk, count);
    }
    return text;
}

// The command line is taken by value because CreateProcessA wants a writable buffer. The caller
// must close both the process and the thread handle in the result.
PROCESS_INFORMATION Start(const char* program, std::string commandLine, HANDLE in, HANDLE out,
                          HANDLE err) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION started = {};
    // Handle inheritance has to be on for the child to be able to use the three standard handles.
    EXPECT_TRUE(CreateProcessA(program, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &started))
        << "CreateProcess " << program << ": " << GetLastError();
    return started;
}

Finished RunTool(const std::string& arguments) {
    OwnedHandle outRead, outWrite, errRead, errWrite;
    MakePipe(&outRead, &outWrite, true);
    MakePipe(&errRead, &errWrite, true);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    OwnedHandle nothing;
    // The tool gets the null device as input, so a read would end at once instead of waiting on
    // the test's own input.
    nothing.Value = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr);
    const PROCESS_INFORMATION tool =
        Start(kTool, "pagetrim " + arguments, nothing.Value, outWrite.Value, errWrite.Value);
    // While this process keeps a write end open, ReadAll never sees the end of the output.
    outWrite.Close();
    errWrite.Close();
    // The output is read before the wait, because a tool blocked on a full pipe would not exit.
    // The status is a placeholder until the exit code is fetched.
    Finished finished = {0xFFFFFFFF, ReadAll(outRead.Value), ReadAll(errRead.Value)};
    WaitForSingleObject(tool.hProcess, INFINITE);
    // Only after the wait is this the real exit code; for a running process it would be
    // STILL_ACTIVE.
    GetExitCodeProcess(tool.hProcess, &finished.Status);
    CloseHandle(tool.hThread);
    CloseHandle(tool.hProcess);
    return finished;
}

// A target that runs until this object goes out of scope.
class RunningTarget {
  public:
    // Returns once the target has printed its process id, so the process is known to be running
    // before a test acts on it.
    RunningTarget() {
        OwnedHandle inRead, outRead, outWrite;
        MakePipe(&stdin_, &inRead, false);
        MakePipe(&outRead, &outWrite, true);
        process_ = Start(kTarget, "test_target", inRead.Value, outWrite.Value,
                         GetStdHandle(STD_ERROR_HANDLE));
        // With this copy closed, a target that dies before printing ends the loop below instead of
        // hanging it.
        outWrite.Close();
        std::string line;
        char received;
        DWORD count = 0;
        while (ReadFile(outRead.Value, &received, 1, &count, nullptr) && count == 1 &&
               received != '\n') {
            line += received;
        }
        // The target's line ends in "\r\n", so "1234\r" is left here; stoul stops at the "\r" and
        // gives 1234.
        pid_ = std::stoul(line);
    }
    RunningTarget(const RunningTarget&) = delete;
    RunningTarget& operator=(const RunningTarget&) = delete;
    ~RunningTarget() {
        // Closing the input is what ends the target, so it must come before the wait, which would
        // otherwise never return.
        stdin_.Close();
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    std::string Pid() const { return std::to_string(pid_); }

  private:
    // The write end of the target's input; it is not inheritable, so a tool started meanwhile
    // cannot keep the target alive.
    OwnedHandle stdin_;
    PROCESS_INFORMATION process_ = {};
    unsigned long pid_ = 0;
};

// The running system's own text for a code, as the tool looks it up.
std::string SystemText(DWORD code) {
    char* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer, so the address of the
    // pointer is passed, cast to the type of a text buffer.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                   nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = buffer != nullptr ? buffer : "";
    // Freed only after the copy; LocalFree accepts null, so a code without text needs no special
    // case.
    LocalFree(buffer);
    return text;
}

// What the C runtime's text mode makes of a line end.
std::string TextMode(const std::string& text) {
    std::string written;
    for (char c : text) {
        // A "\r" already there stays, so the system's "\r\n" becomes "\r\r\n", just as the tool's
        // output shows it.
        if (c == '\n') {
            written += '\r';
        }
        written += c;
    }
    return written;
}

void ExpectReport(const Finished& finished, DWORD status, const std::string& out) {
    EXPECT_EQ(finished.Out, out);
    EXPECT_EQ(finished.Err, "");
    EXPECT_EQ(finished.Status, status);
}

TEST(Windows, UsageHasCrLfLineEnds) {
    const char usage[] = "Usage: Pagetrim PID [MinSize, MaxSize]\r\n"
                         "\tPID = decimal value of the process ID you want to alter.\r\n"
                         "\tMinSize, MaxSize = what they say!\r\n";
    for (const char* arguments : {"", "0", "abc", "0x10 1 2"}) {
        ExpectReport(RunTool(arguments), 1, usage);
    }
}

TEST(Windows, MissingProcessGetsTheSystemsTextAndCode) {
    for (const auto& pid : {std::pair<const char*, DWORD>{"-1", 0xFFFFFFFF},
                            std::pair<const char*, DWORD>{"2147483644", 2147483644}}) {
        // The test makes the same open itself, to prove that the process is missing and to learn
        // the code to expect. "-1" reads as 0xFFFFFFFF in the tool. GetLastError must come next,
        // before another call replaces the code.
        ASSERT_EQ(OpenProcess(PROCESS_SET_QUOTA, FALSE, pid.second), nullptr);
        const DWORD code = GetLastError();
        ExpectReport(RunTool(pid.first), code,
                     TextMode("Failed to OpenProcess - " + SystemText(code) + "\n"));
    }
}

// One target serves all three runs: no sizes, both sizes -1, and bounds of 1 MiB and 8 MiB.
TEST(Windows, LiveProcessIsTrimmedAndBounded) {
    RunningTarget target;
    ExpectReport(RunTool(target.Pid()), 0, "Success\r\n\r\n");
    ExpectReport(RunTool(target.Pid() + " -1 -1"), 0, "Success\r\n\r\n");
    ExpectReport(RunTool(target.Pid() + " 1048576 8388608"), 0, "Success\r\n\r\n");
}

std::string VersionString(const std::vector<char>& record, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    // The block name is the language and code page in hex: 0809, then 04B0, which is 1200. It must
    // match the translation entry that VersionRecord checks.
    const std::string path = std::string("\\StringFileInfo\\080904B0\\") + name;
    if (!VerQueryValueA(record.data(), path.c_str(), &value, &length) || length == 0) {
        return "(missing)";
    }
    // The value points into the record, so it is copied into a string here.
    return static_cast<const char*>(value);
}

TEST(Windows, VersionRecord) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(kTool, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> record(size);
    ASSERT_TRUE(GetFileVersionInfoA(kTool, 0, size, record.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer leads into the record, which must outlive it.
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes are one pair of 16-bit words, so there is exactly one translation and both reads
    // below are in range.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0809); // English (United Kingdom)
    EXPECT_EQ(translation[1], 1200);

    EXPECT_EQ(VersionString(record, "FileDescription"), "Pagetrim Utility");
    EXPECT_EQ(VersionString(record, "ProductName"), "Pagetrim Application");
    EXPECT_EQ(VersionString(record, "FileVersion"), "1.0.0.1");
    EXPECT_EQ(VersionString(record, "ProductVersion"), "1.0.0.1");
}

// The counter's address travels through the integer parameter. Returning TRUE keeps the
// enumeration going, so every name is counted.
BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

std::string ReadFileText(const char* path) {
    std::string text;
    OwnedHandle file;
    file.Value =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives empty text, which then fails the comparison with the
    // manifest.
    if (file.Value != INVALID_HANDLE_VALUE) {
        text = ReadAll(file.Value);
    }
    return text;
}

TEST(Windows, OneEmptyManifestAsResourceOne) {
    // Loaded as data only, so the tool's code does not run.
    const HMODULE image = LoadLibraryExA(kTool, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    int manifests = 0;
    // Type 24 is RT_MANIFEST.
    EnumResourceNamesA(image, MAKEINTRESOURCEA(24), CountName,
                       reinterpret_cast<LONG_PTR>(&manifests));
    EXPECT_EQ(manifests, 1);
    const HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(found, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
    // Resource data has no terminating NUL, so its size sets the length. The copy also means that
    // the text does not depend on the image staying loaded.
    const std::string manifest(bytes, SizeofResource(image, found));
    EXPECT_EQ(manifest, ReadFileText(kManifest));
    EXPECT_NE(manifest.find("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" "
                            "manifestVersion=\"1.0\">\n</assembly>"),
              std::string::npos);
    FreeLibrary(image);
}

} // namespace
