#pragma once
// The few operating-system calls of the core, one place for each platform.
#include <cstdio>
#include <string>

namespace homeplan::platform {

// Flushes a file's data to the disk (fsync / FlushFileBuffers).
bool SyncFile(std::FILE* f);

// Process id, for unique temporary names.
long ProcessId();

} // namespace homeplan::platform
