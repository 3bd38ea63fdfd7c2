#pragma once
// A plan named by a host path. palverin --plan FILE reads it, and "-" is
// standard input (a pipe or a redirected file, read to its end); palverin
// --review FILE reads and writes it, and "-" is a file of that name, since
// standard input is the review's terminal. Its temporary is made beside it
// under a name no entry had (exclusively, so never through a link), as the
// PDF printer makes its document's.

#include <memory>
#include <string>

#include "plan/plan_store.h"

namespace palverin {

enum class PlanUse {
  run,     // --plan: a missing file is a failure
  review,  // --review: a missing file is no plan yet
};

[[nodiscard]] std::unique_ptr<PlanPlace> hostPlanPlace(const std::string& path, PlanUse use);

}  // namespace palverin
