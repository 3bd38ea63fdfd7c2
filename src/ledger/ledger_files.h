#pragma once
// The files of a ledger directory, by the names every program that shares the
// directory uses, and the data file of a ledger number. The one place they are
// spelled: everything else asks for them here.

#include <string>
#include <string_view>

#include "common/failure.h"

namespace palverin {

inline constexpr std::string_view kConfigurationFile = "LEDGER.DAT";  // never prefixed
inline constexpr std::string_view kIndexFile = "LEDGER.NDX";
inline constexpr std::string_view kPaddedIndexFile = "LEDGER.NEW";
inline constexpr std::string_view kSortedIndexFile = "LEDGER.SRT";
inline constexpr std::string_view kIndexBackupFile = "LEDGER.OLD";
inline constexpr std::string_view kJournalFile = "LEDGER.JNL";
inline constexpr std::string_view kUndoFolder = "LEDGER.UND";
inline constexpr std::string_view kReviewPlanFile = "LEDGER.PLN";  // what --review writes

// prefix + fixed name, nothing added or trimmed.
[[nodiscard]] std::string fileNameFor(std::string_view prefix, std::string_view fixedName);

[[nodiscard]] inline std::string indexFileName(std::string_view prefix) {
  return fileNameFor(prefix, kIndexFile);
}
[[nodiscard]] inline std::string journalFileName(std::string_view prefix) {
  return fileNameFor(prefix, kJournalFile);
}
[[nodiscard]] inline std::string folderName(std::string_view prefix) {
  return fileNameFor(prefix, kUndoFolder);
}
// A file inside the undo folder.
[[nodiscard]] std::string inFolder(std::string_view prefix, std::string_view file);
// A name inside the folder, which names the folder as the directory to sync.
[[nodiscard]] inline std::string someFileInFolder(std::string_view prefix) { return inFolder(prefix, "X.DAT"); }

// prefix + "LED" + number + ".DAT". Refuses (BadFileName) a number holding ".",
// "\", "/" or ":", so that it can only ever name a ledger data file.
[[nodiscard]] Result<std::string> ledgerDataFileName(std::string_view prefix,
                                                     std::string_view ledgerNumber);

// A ledger number's data file, its name built once from the normalised number:
// a number that can name no data file, or makes a name the name rules refuse
// (six characters, a wildcard, a character no name holds), carries the refusal
// (BadFileName) to every step that would use the file.
struct DataFile {
  DataFile() = default;
  DataFile(std::string_view prefix, std::string_view number);
  Result<std::string> name;
};

}  // namespace palverin
