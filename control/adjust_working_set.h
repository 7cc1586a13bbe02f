#pragma once

#include "control/working_set_request.h"

#include <cstdint>

// Opens the target with PROCESS_SET_QUOTA alone, applies the sizes, writes one
// report to standard output and returns 0 or the system's error code.
std::uint32_t AdjustWorkingSet(WorkingSetRequest request);
