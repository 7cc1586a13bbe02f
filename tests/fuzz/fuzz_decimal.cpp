// libFuzzer target: the decimal rule against its reference model on any
// bytes, and the command line on argument vectors cut from the same bytes.
#include "cli/command_line.h"
#include "cli/parse_decimal.h"
#include "tests/model/decimal_model.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void CheckDecimal(const std::string& text) {
    Check(ParseDecimal(text.c_str()) == ModelDecimal(text, 32));
    Check(ParseSize(text.c_str()) == ModelDecimal(text, 8 * sizeof(std::size_t)));
    for (int bits : {1, 8, 16, 64}) {
        const std::uint64_t allOnes = bits == 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
        Check(ParseDecimalUpTo(text.c_str(), allOnes) == ModelDecimal(text, bits));
    }
}

// What the command line must come to, stated from the rule's model.
void CheckCommandLine(const std::vector<std::string>& arguments) {
    std::vector<const char*> vector;
    for (const std::string& argument : arguments) {
        vector.push_back(argument.c_str());
    }
    const CommandLine parsed = ParseCommandLine(static_cast<int>(vector.size()), vector.data());
    const int sizeBits = 8 * sizeof(std::size_t);
    const std::uint64_t pid = arguments.size() >= 2 ? ModelDecimal(arguments[1], 32) : 0;
    Check(parsed.ShowUsage == (pid == 0));
    if (parsed.ShowUsage) {
        return;
    }
    Check(parsed.Request.ProcessId == pid);
    const bool sized = arguments.size() >= 4;
    Check(parsed.Request.MinSize == (sized ? ModelDecimal(arguments[2], sizeBits) : kTrimSize));
    Check(parsed.Request.MaxSize == (sized ? ModelDecimal(arguments[3], sizeBits) : kTrimSize));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A C string ends at its first NUL, as an argument would.
    CheckDecimal(bytes.substr(0, bytes.find('\0')));

    std::vector<std::string> arguments = {"pagetrim"};
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find('\0', start);
        arguments.push_back(bytes.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    CheckCommandLine(arguments);
    return 0;
}
