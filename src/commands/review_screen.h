#pragma once
// palverin --review on the screen: one suggested group at a time with each
// member's number, index text and data file, and the keys on the last row.
// It changes no ledger file; only the plan is written, and only on W.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "console/key_source.h"
#include "console/renderer.h"
#include "console/screen.h"
#include "files/file_table.h"
#include "suggest/data_file_facts.h"
#include "suggest/review.h"

namespace palverin {

// Each member's data file, read once when its group is first shown; and
// read whole, one file at a time, when it is paged or compared.
class MemberFiles {
 public:
  using Facts = Result<std::optional<suggest::DataFileFacts>>;
  MemberFiles(FileTable& files, std::string prefix, const std::vector<IndexEntry>& entries)
      : files_(files), prefix_(std::move(prefix)), entries_(entries) {}
  // Nothing when the file is not there; the failure when it cannot be read.
  [[nodiscard]] const Facts& of(std::size_t entry);
  [[nodiscard]] Facts whole(std::size_t entry);
  [[nodiscard]] const IndexEntry& entry(std::size_t at) const { return entries_[at]; }
  [[nodiscard]] const std::vector<IndexEntry>& entries() const { return entries_; }

 private:
  [[nodiscard]] Facts read(std::size_t entry, std::size_t keepLines);

  FileTable& files_;
  std::string prefix_;
  const std::vector<IndexEntry>& entries_;
  std::map<std::size_t, Facts> read_;
};

// Where the plan goes.
struct PlanTarget {
  std::string shownName;                                  // on the screen and in messages
  std::function<Result<bool>()> exists;                   // asked before writing over it
  std::function<Result<void>(std::string_view)> write;    // the whole plan, in place of what was there
};

enum class ReviewEnding {
  written,     // the plan is written
  left,        // left without writing (Esc, or the keys ran out)
  broken,      // the break: nothing written
  terminated,  // SIGTERM or SIGHUP: nothing written
};

// The keys on the last row while nothing is asked.
inline constexpr std::string_view kReviewKeys =
    "Y ACCEPT  N REJECT  SPACE OUT/IN  B BASE  PGDN NEXT  W WRITE  ESC LEAVE  ? HELP";

// The whole screen for the review's current group, `message` on row 24 and
// the keys on row 25, or a question in their place with the cursor after it.
void drawReview(Screen& screen, const suggest::Review& review, MemberFiles& files, std::string_view message,
                std::optional<std::string_view> question = std::nullopt);

// The words for how a group's members were found alike: "SAME TEXT" only
// when their texts are equal byte for byte.
[[nodiscard]] std::string_view matchText(const suggest::Group& group, const std::vector<IndexEntry>& entries);

// Runs the review until it is left; the screen is drawn through `renderer`.
[[nodiscard]] ReviewEnding runReview(suggest::Review& review, MemberFiles& files, KeySource& keys,
                                     Renderer& renderer, const PlanTarget& target);

}  // namespace palverin
