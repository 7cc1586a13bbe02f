/*
 * Parses first, so a usage request returns 1 before any process is opened; otherwise
 * AdjustWorkingSet's code becomes the exit status.
 */
#include "cli/pagetrim_main.h"

#include "cli/command_line.h"
#include "control/adjust_working_set.h"

#include <cstdio>

int PagetrimMain(int count, const char* const* vector) {
    const CommandLine commandLine = ParseCommandLine(count, vector);
    if (commandLine.ShowUsage) {
        (void)std::printf("%s\n", kUsageText);
        return 1;
    }
    return static_cast<int>(AdjustWorkingSet(commandLine.Request));
}
