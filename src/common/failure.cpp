/*
 * Looks up a failure's text by its number in one constant table, which both public functions
 * search through the same helper. The table is static and its texts are literals, so a returned
 * view stays valid for the whole run.
 */
#include "common/failure.h"

#include <array>
#include <utility>

namespace palverin {
namespace {

struct Entry {
  std::uint16_t number;
  std::string_view message;
};

// A kind added to FailureKind needs its row here too, or it gets the fallback text. BreakRequested
// and InputExhausted have none, being interruptions.
constexpr std::array kMessages{
    Entry{2, "Syntax error"},
    Entry{5, "Illegal function call"},
    Entry{6, "Overflow"},
    Entry{7, "Out of memory"},
    Entry{9, "Subscript out of range"},
    Entry{10, "Duplicate definition"},
    Entry{11, "Division by zero"},
    Entry{13, "Type mismatch"},
    Entry{14, "Out of string space"},
    Entry{16, "String formula too complex"},
    Entry{24, "Device timeout"},
    Entry{25, "Device fault"},
    Entry{27, "Out of paper"},
    Entry{40, "Variable required"},
    Entry{51, "Internal error"},
    Entry{52, "Bad file name or number"},
    Entry{53, "File not found"},
    Entry{54, "Bad file mode"},
    Entry{55, "File already open"},
    Entry{57, "Device I/O error"},
    Entry{58, "File already exists"},
    Entry{59, "Bad record length"},
    Entry{61, "Disk full"},
    Entry{62, "Input past end of file"},
    Entry{63, "Bad record number"},
    Entry{64, "Bad file name"},
    Entry{67, "Too many files"},
    Entry{68, "Device unavailable"},
    Entry{69, "Communication-buffer overflow"},
    Entry{70, "Permission denied"},
    Entry{71, "Disk not ready"},
    Entry{72, "Disk-media error"},
    Entry{73, "Advanced feature unavailable"},
    Entry{74, "Rename across disks"},
    Entry{75, "Path/File access error"},
    Entry{76, "Path not found"},
};

// Walks the table from the front; null means that no row has this number, and both callers test
// for it.
const Entry* find(std::uint16_t number) {
  for (const Entry& entry : kMessages)
    if (entry.number == number) return &entry;
  return nullptr;
}

}  // namespace

// DiskFull becomes 61 and finds "Disk full"; BreakRequested becomes 0xFF01, finds no row and takes
// the fallback.
std::string_view failureMessage(FailureKind kind) {
  const Entry* entry = find(std::to_underlying(kind));
  return entry ? entry->message : "Unprintable error";
}

bool hasMessage(std::uint16_t number) { return find(number) != nullptr; }

}  // namespace palverin
