#pragma once
// Carrying a file's permission bits over to the file that replaces it, so that
// a replaced destination keeps the mode it had.

#include "common/failure.h"
#include "files/dos_name.h"

namespace palverin::command {

class PermissionBits {
 public:
  virtual ~PermissionBits() = default;
  // Gives `to` the permission bits that `from` has; both files exist.
  [[nodiscard]] virtual Result<void> copy(const DosName& from, const DosName& to) = 0;
};

}  // namespace palverin::command
