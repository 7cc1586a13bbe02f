#pragma once

// The tool's entry point: returns the exit status (0, 1 or a system error code).
int PagetrimMain(int count, const char* const* vector);
