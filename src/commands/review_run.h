#pragma once
// palverin --review [FILE]: the suggestions and the earlier plan read, the
// review worked at the terminal, the plan written where it belongs.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "common/command_report.h"
#include "console/key_source.h"
#include "console/renderer.h"
#include "files/file_table.h"
#include "plan/plan_store.h"

namespace palverin {

// The terminal a review is worked at, as the wiring opens it.
class ReviewTerminal {
 public:
  virtual ~ReviewTerminal() = default;
  // Set up, and of at least 80 x 25; false when not, once it has said why.
  [[nodiscard]] virtual bool open() = 0;
  [[nodiscard]] virtual KeySource& keys() = 0;
  [[nodiscard]] virtual Renderer& renderer() = 0;
  virtual void finish() = 0;
};

// Where the plan is kept, once the directory's prefix is known.
using PlanPlaceFor = std::function<std::unique_ptr<PlanPlace>(std::string_view prefix)>;

// How the review ended, for its streams; nothing when the terminal could not
// be had (it has said why).
[[nodiscard]] std::optional<CommandReport> reviewPlan(FileTable& files, const PlanPlaceFor& placeFor,
                                                      ReviewTerminal& terminal);

}  // namespace palverin
