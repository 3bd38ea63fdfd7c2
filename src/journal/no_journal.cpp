/*
 * Takes a duplicate's data file out by deleting it, with nothing recorded first.
 */
#include "journal/merge_journal.h"

namespace palverin {

Result<void> NoJournal::takeOut(FileTable& files, const PlannedDuplicate& duplicate) {
  PALVERIN_TRY_ASSIGN(const std::string name, duplicate.dataFile.name);
  return files.deleteFile(name);
}

}  // namespace palverin
