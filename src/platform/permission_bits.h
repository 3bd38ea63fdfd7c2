#pragma once
// Permission bits of files reached by DOS name on the POSIX host.

#include "command/permission_bits.h"
#include "platform/host_file_system.h"

namespace palverin {

class PosixPermissionBits final : public command::PermissionBits {
 public:
  explicit PosixPermissionBits(const PosixHostFiles& host) : host_(host) {}
  [[nodiscard]] Result<void> copy(const DosName& from, const DosName& to) override;

 private:
  const PosixHostFiles& host_;
};

}  // namespace palverin
