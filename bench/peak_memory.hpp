// The process's peak resident memory so far, in megabytes (Linux reports kilobytes).
#pragma once

#include <sys/resource.h>

namespace korvane::bench {

inline double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace korvane::bench
