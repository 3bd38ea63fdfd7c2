#pragma once
// The program's fixed order of steps. Every stage marks the step it is about to
// take: that is where a pending break request is noticed, and what the fatal
// report names when the step fails.

#include <cstdint>
#include <optional>

#include "common/failure.h"

namespace palverin {

class KeySource;

// In the order a run takes them; the order itself carries meaning (line numbers).
enum class Step : std::uint8_t {
  ClearScreen,
  ConfigurationRead,
  LockLedgerDirectory,
  // index preparation
  PrepareTitle,
  PrepareOpenIndex,
  PrepareOpenPaddedCopy,
  PrepareCopyLine,
  PrepareCloseAll,
  PrepareSortingText,
  PrepareSort,
  PrepareBackupCopy,
  PrepareReplacingCopy,
  // printed listing
  ListingPrompt,
  ListingKey,
  ListingHeading,
  Listing160,  // column count to 0, open the sorted copy, show its length
  Listing170,  // at its end?
  Listing180,  // read a character
  Listing190,  // echo it
  Listing200,  // print it
  Listing210,  // column count to 0 after CR or LF
  Listing220,  // column count up by 1
  Listing230,  // look at the keyboard
  Listing240,  // column count past 80?
  Listing250,  // column count to 0, line end
  Listing260,  // back to 170
  Listing270,  // line end at the end of the listing
  Listing280,  // close all files
  Listing290,  // form feed; every later step counts under 290
  // instruction screen
  InstructionBlock,
  // a merge pass
  P1ClearWindow,
  P2BaseEntry,
  P3DuplicateEntry,
  P4CloseAll,
  P5NormaliseBase,
  P6ArmBaseFile,
  P7ShowBaseDataFile,
  P8CloseAll,
  P9OpenBaseForAppending,
  P10OpenLedgerIndex,
  P11aNormaliseDuplicate,
  P11bBlankIndexEntry,
  P11cArmDuplicateFile,
  P11dAppendDuplicateDataFile,
  P11eCloseDuplicateDataFile,
  P11fArmDeletion,
  P11gDeleteDuplicateDataFile,
  P11hArmTermination,
  P12EndOfPass,
  // termination
  T1TerminationTexts,
  T2KeyWait,
  T3CloseAll,
  // closing all files inside an ending (fatal report, break, end of input)
  EndingCloseAll,
};

// The number of the last numbered step at or before `step`, if any.
[[nodiscard]] std::optional<int> lineNumberOf(Step step);

// The second value of the failure location: stable for each step.
[[nodiscard]] std::uint16_t offsetOf(Step step);

// The first value: where the program's code lies.
inline constexpr std::uint16_t kCodeSegment = 0x1F4A;

// The step the run is at, and the door through which a break request enters.
class StepTrail {
 public:
  explicit StepTrail(const KeySource& keys) : keys_(&keys) {}

  // Marks `step` as the current one; fails with BreakRequested when a break is pending.
  [[nodiscard]] Result<void> enter(Step step);

  [[nodiscard]] Step current() const { return current_; }

 private:
  const KeySource* keys_;
  Step current_ = Step::ClearScreen;
};

}  // namespace palverin
