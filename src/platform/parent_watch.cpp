#include "platform/parent_watch.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace palverin {

bool endWithParent() {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
  const char* named = std::getenv(std::string(kParentVariable).c_str());
  if (named == nullptr) return true;
  const std::string_view text(named);
  pid_t parent = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parent);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  // Checked after the arrangement: a parent that ends from now on kills us.
  return ::getppid() == parent;
}

}  // namespace palverin
