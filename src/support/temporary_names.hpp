// The names of the temporary files (and folders) a writer makes beside its target.
//
// A temporary of the target "town.xodr" is ".town.xodr.{process}-{n}.tmp" in the target's
// folder: hidden, named for its target (cut to 100 bytes, so that it stays within the system's
// limit on a name), with the id of the process that made it and a count of the process's own.
// A process that ends normally removes its temporaries; one that is killed cannot, and the
// next writer of the same target removes them (remove_stale_temporaries, atomic_file.hpp),
// once the process that made them no longer runs:
//
//   std::string temporary = folder + temporary_name("town.xodr");
//   if (auto owner = temporary_owner(entry); owner && process_gone(owner->process)) ...
//
// A process id the system has given again to a process that runs now keeps its files until
// that one ends; a temporary of a process in another pid namespace (another container writing
// into the same folder) may be taken for a stale one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane::support {

// ".{name}.{process}-{n}.tmp", with this process's id and the next count.
std::string temporary_name(std::string_view name);

// Of a name temporary_name made: the target's name (cut as temporary_name cuts it) and the
// process that made it; none for any other name.
struct TemporaryOwner {
  std::string_view target;
  long process = 0;
};
std::optional<TemporaryOwner> temporary_owner(std::string_view name);

// temporary_name's cut of a target's name.
std::string_view temporary_target(std::string_view name);

// Whether no process of this id runs any more (the system says there is none). This process
// and one the caller may not signal both run.
bool process_gone(long process);

}  // namespace korvane::support
