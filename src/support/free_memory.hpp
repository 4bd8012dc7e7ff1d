// Memory the C allocator keeps after large frees, handed back to the system.
#pragma once

namespace korvane::support {

// Returns the whole free pages the allocator holds to the system (glibc's malloc_trim); does
// nothing with another C library. A few milliseconds after a build of a large map.
void release_free_memory();

}  // namespace korvane::support
