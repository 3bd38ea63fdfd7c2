#pragma once
// The printer as a queue of the print spooler: each opening of the printer
// stream is one raw job whose bytes go to the spooler as they are produced.

#include <cups/cups.h>

#include <string>

#include "common/failure.h"
#include "listing/printer_device.h"

namespace palverin {

// The spooler's calls this printer makes, found in its library at run time.
struct CupsCalls {
  decltype(&cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&cupsGetOption) getOption = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsCreateJob) createJob = nullptr;
  decltype(&cupsStartDocument) startDocument = nullptr;
  decltype(&cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&cupsFinishDocument) finishDocument = nullptr;
  decltype(&cupsCancelJob2) cancelJob = nullptr;
};

// The library's name on the host: the package's soname.
inline constexpr const char* kCupsLibrary = "libcups.so.2";

class CupsPrinter final : public PrinterDevice {
 public:
  // An empty queue name means the spooler's default destination.
  explicit CupsPrinter(std::string queue);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Finds the queue and reads its state; no job is made yet.
  [[nodiscard]] Result<void> open() override;
  [[nodiscard]] Result<void> send(std::uint8_t byte) override;
  // Ends the job, so that it prints now; a job of paper movement only is never sent.
  [[nodiscard]] Result<void> close() override;

 private:
  [[nodiscard]] Result<void> loaded();
  [[nodiscard]] Result<void> startJob();
  [[nodiscard]] Result<void> flush();
  [[nodiscard]] FailureKind failureNow(FailureKind otherwise) const;
  void abandonJob();

  std::string configured_;
  std::string queue_;  // the destination found at open()
  std::string held_;   // bytes not yet handed to the spooler
  void* library_ = nullptr;  // the spooler's library, once a queue was opened
  CupsCalls cups_;
  int job_ = 0;        // 0: no job yet
  bool open_ = false;
};

}  // namespace palverin
