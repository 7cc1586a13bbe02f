#pragma once

#include "control/working_set_request.h"

// Written when the command line names no usable process id.
extern const char kUsageText[];

struct CommandLine {
    bool ShowUsage;
    WorkingSetRequest Request; // meaningful only when ShowUsage is false
};

// Reads PID [MinSize MaxSize] by position; anything after MaxSize is ignored.
// Without both sizes the request is a trim. Pure: no output, no system calls.
CommandLine ParseCommandLine(int count, const char* const* vector);
