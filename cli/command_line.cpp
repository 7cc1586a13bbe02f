/*
 * Turns the argument vector into a CommandLine that starts out as a usage request and becomes a
 * real one only after a nonzero process id is read.
 */
#include "cli/command_line.h"

#include "cli/parse_decimal.h"

const char kUsageText[] = "Usage: Pagetrim PID [MinSize, MaxSize]\n"
                          "\tPID = decimal value of the process ID you want to alter.\n"
                          "\tMinSize, MaxSize = what they say!";

CommandLine ParseCommandLine(int count, const char* const* vector) {
    CommandLine result = {true, {0, kTrimSize, kTrimSize}};
    if (count < 2) {
        return result;
    }
    result.Request.ProcessId = ParseDecimal(vector[1]);
    // Text without digits parses to 0, so "abc" and "0" both end in the usage text.
    if (result.Request.ProcessId == 0) {
        return result;
    }
    // A lone size is ignored: the run is still a trim.
    if (count >= 4) {
        result.Request.MinSize = ParseSize(vector[2]);
        result.Request.MaxSize = ParseSize(vector[3]);
    }
    result.ShowUsage = false;
    return result;
}
