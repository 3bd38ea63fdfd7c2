#pragma once
// An open host file that is closed when it goes out of scope, so that every
// road out of a command leaves nothing open.

#include "files/host_files.h"

namespace palverin::command {

class HostHandle {
 public:
  HostHandle(HostFiles& host, HostFile file) : host_(&host), file_(file) {}
  HostHandle(const HostHandle&) = delete;
  HostHandle& operator=(const HostHandle&) = delete;
  ~HostHandle() { (void)close(); }

  [[nodiscard]] int handle() const { return file_.handle; }
  [[nodiscard]] bool writable() const { return file_.writable; }

  [[nodiscard]] Result<void> close() {
    if (file_.handle < 0) return {};
    const int handle = file_.handle;
    file_.handle = -1;
    return host_->close(handle);
  }

 private:
  HostFiles* host_;
  HostFile file_;
};

}  // namespace palverin::command
