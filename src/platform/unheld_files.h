#pragma once
// Leftover files of a maker that is gone: a file that a running process holds
// carries its exclusive flock; one that nobody holds is stale.

#include <string>
#include <string_view>

namespace palverin {

class DirectoryTables;

// Deletes each regular file of `directory` whose name `matches` accepts and
// whose flock can be taken at once. Entries that cannot be looked at are left.
// The names come from the directory's table, which learns of each deletion.
void removeUnheldEntries(DirectoryTables& tables, const std::string& directory,
                         bool (*matches)(std::string_view));

}  // namespace palverin
