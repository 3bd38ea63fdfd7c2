#pragma once
// The keyboard as the console sees it: a type-ahead queue and the break request.

#include <optional>
#include <string>

#include "common/failure.h"
#include "console/key.h"

namespace palverin {

class KeySource {
 public:
  virtual ~KeySource() = default;

  // The next key, waiting as long as none is there. Fails with
  // BreakRequested when `stopOnBreak` and a break request is pending (also one
  // made during the wait), and with InputExhausted when redirected input has
  // run out.
  [[nodiscard]] virtual Result<Key> nextKey(bool stopOnBreak) = 0;

  // A key if one is waiting, without waiting; InputExhausted as above.
  [[nodiscard]] virtual Result<std::optional<Key>> pollKey() = 0;

  // Throws away every key typed so far.
  virtual void discardTypeAhead() = 0;

  // Reads what has been typed so far into the type-ahead queue, without
  // waiting or taking a key: for a wait that reads no key itself (a running
  // command), so that a break key typed meanwhile raises the break request.
  virtual void gatherTypeAhead() {}

  [[nodiscard]] virtual bool breakPending() const = 0;

  // The break request came from the host (SIGTERM, SIGHUP), not the operator:
  // the break ending then skips the key wait and exits with a failure status.
  [[nodiscard]] virtual bool terminationRequested() const { return false; }

  // Why the keys stopped coming when reading them failed (the run then ends as
  // when the host asks for the end), as a line for standard error; empty
  // otherwise.
  [[nodiscard]] virtual std::string readFailure() const { return {}; }
};

}  // namespace palverin
