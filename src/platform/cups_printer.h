#pragma once
// The printer as a queue of the print spooler: each opening of the printer
// stream is one job whose bytes go to the spooler as they are produced. The
// queue says what it takes: a raw queue gets the listing's bytes as they are;
// a queue with a driver gets them as UTF-8 text (the screen's glyphs, CR LF
// kept, the form feed as the page break), which its own filters lay out.
//
// Every request and every write on the spooler's connection has the device
// port's limit (then "Device timeout"), and a break (the break key, SIGINT,
// SIGTERM, SIGHUP) ends it at once; the job is then cancelled.

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/failure.h"
#include "listing/printer_device.h"
#include "platform/spooler_worker.h"

namespace palverin {

// The spooler's calls this printer makes, found in its library at run time.
struct CupsCalls {
  decltype(&httpConnect2) connect = nullptr;
  decltype(&httpClose) closeConnection = nullptr;
  decltype(&httpSetTimeout) setTimeout = nullptr;
  decltype(&httpGetFd) getFd = nullptr;
  decltype(&cupsServer) server = nullptr;
  decltype(&ippPort) port = nullptr;
  decltype(&cupsEncryption) encryption = nullptr;
  decltype(&cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&cupsGetOption) getOption = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
  decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
  decltype(&cupsFindDestSupported) findDestSupported = nullptr;
  decltype(&ippGetCount) getCount = nullptr;
  decltype(&ippGetString) getString = nullptr;
  decltype(&cupsCreateJob) createJob = nullptr;
  decltype(&cupsStartDocument) startDocument = nullptr;
  decltype(&cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&cupsFinishDocument) finishDocument = nullptr;
  decltype(&cupsCancelJob2) cancelJob = nullptr;
};

// The library's name on the host: the package's soname.
inline constexpr const char* kCupsLibrary = "libcups.so.2";

// How a queue takes the listing.
enum class QueueFormat { Raw, Text, Neither };

// From the queue's make and model and its document-format-supported values.
[[nodiscard]] QueueFormat queueFormat(std::string_view makeAndModel, bool acceptsText);

// The listing's bytes as UTF-8 text: CR, LF, form feed and tab as they are,
// every other byte as its glyph on the screen.
void appendAsText(std::uint8_t byte, std::string& text);

class CupsPrinter final : public PrinterDevice {
 public:
  // An empty queue name means the spooler's default destination.
  explicit CupsPrinter(std::string queue, std::chrono::milliseconds limit = std::chrono::milliseconds{10'000});
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Connects, finds the queue, reads its state and what it takes; no job is made yet.
  [[nodiscard]] Result<void> open() override;
  [[nodiscard]] Result<void> send(std::uint8_t byte) override;
  // Ends the job, so that it prints now; a job of paper movement only is never sent.
  [[nodiscard]] Result<void> close() override;

 private:
  // The connection to the spooler, shared by the program and each call on it
  // and closed when the last of them lets go; the flag makes the library give
  // up its own waits once the program has given up on a call.
  struct Connection {
    CupsCalls cups;
    http_t* http = nullptr;
    int fd = -1;
    std::atomic<bool> givenUp{false};
    ~Connection() {
      if (http != nullptr) cups.closeConnection(http);
    }
  };

  [[nodiscard]] Result<void> loaded();
  [[nodiscard]] Result<void> connect();
  [[nodiscard]] Result<void> readQueue();
  [[nodiscard]] Result<void> startJob();
  [[nodiscard]] Result<void> flush();
  [[nodiscard]] Result<void> finishJob();
  // `work` on the spooler's thread, within `limit`: its value, or nothing
  // when it was given up on (a break, or the limit; see lastOutcome_).
  template <class T>
  [[nodiscard]] std::optional<T> call(std::function<T()> work, std::chrono::milliseconds limit, bool breakEnds = true);
  // The failure of a call that did not go through: a break, the limit, or
  // what the queue's state tells (`otherwise` when it tells nothing).
  [[nodiscard]] std::unexpected<FailureKind> requestFailed(FailureKind otherwise, const std::string& doing);
  // Cancels the job (on a fresh connection, briefly) and drops the connection.
  void abandonJob();
  void disconnect();
  // Leaves a connection whose call was given up on to its thread, shut down.
  void giveUp();
  [[nodiscard]] std::string name() const { return "cups:" + configured_; }

  std::string configured_;
  std::chrono::milliseconds limit_;
  std::string queue_;  // the destination found at open()
  QueueFormat format_ = QueueFormat::Raw;
  std::string held_;   // bytes not yet handed to the spooler
  void* library_ = nullptr;  // the spooler's library, once a queue was opened
  CupsCalls cups_;
  std::shared_ptr<Connection> connection_;
  std::unique_ptr<SpoolerWorker> worker_;
  SpoolerWorker::Outcome lastOutcome_ = SpoolerWorker::Outcome::Done;
  int job_ = 0;        // 0: no job yet
  bool open_ = false;
};

}  // namespace palverin
