#pragma once

#include "platform/linux/target_process.h"

#include <cstddef>

// Pages out every mapping of the target with MADV_PAGEOUT. With a resident
// limit, works in steps of at most kBoundStepBytes and stops as soon as the
// target's resident size is at or under the limit. Returns 0 or an errno.
constexpr std::size_t kBoundStepBytes = std::size_t{64} << 20;

int TrimAll(const TargetProcess& target);
int TrimDownTo(const TargetProcess& target, std::size_t residentLimit);

// The target's resident size in bytes, from /proc/PID/statm; 0 or an errno.
int ReadResidentBytes(const TargetProcess& target, std::size_t* bytes);
