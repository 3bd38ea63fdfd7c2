/*
 * Sends a listing to a print queue as one job, running the requests to the spooler on a worker
 * thread so that a break or a time limit can end the wait. Opening loads the library, connects and
 * reads the queue; sending collects bytes in held_ and creates the job once there is more than
 * paper movement; closing flushes, ends the document and disconnects. The work handed to the
 * thread captures copies and a shared Connection, not `this`, because it may still be running
 * after the program has given up on it.
 */
#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <cstdlib>
#include <utility>

#include "platform/break_signal.h"
#include "common/cp437.h"
#include "platform/library_symbol.h"
#include "platform/queue_state.h"

namespace palverin {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Bytes held before a write is forced without a line feed. In text form a glyph can add several
// bytes at once, so held_ may go slightly past it.
constexpr std::size_t kHeldLimit = 4096;
constexpr const char* kJobTitle = "palverin listing";
constexpr const char* kTextFormat = "text/plain; charset=utf-8";
// How often the library's own waits ask whether to go on.
constexpr double kLibraryWaitStep = 0.05;  // s
// What a job's cancelling may take after a break or a failure.
constexpr milliseconds kCancelGrace{250};
// The make and model the spooler gives a queue made raw.
constexpr std::string_view kRawQueueModel = "Local Raw Printer";

// The queue as the spooler describes it now.
struct Destination {
  std::string name;
  // IPP's value for an idle printer, which stands when the spooler gives no printer-state.
  int printerState = 3;
  std::string reasons;
  bool acceptingJobs = true;
  std::string makeAndModel;
  bool acceptsText = false;
};

// Without destination info the answer is false, so a queue that is not raw is then refused by
// readQueue().
bool acceptsText(const CupsCalls& cups, http_t* http, cups_dest_t* dest) {
  cups_dinfo_t* info = cups.copyDestInfo(http, dest);
  if (info == nullptr) return false;
  bool found = false;
  if (ipp_attribute_t* formats = cups.findDestSupported(http, dest, info, "document-format")) {
    for (int i = 0; i < cups.getCount(formats) && !found; ++i) {
      const char* format = cups.getString(formats, i, nullptr);
      found = format != nullptr && std::string_view(format) == "text/plain";
    }
  }
  // The attribute belongs to info, so info is freed only after the last format has been compared.
  cups.freeDestInfo(info);
  return found;
}

// A null queue asks for the default destination. `withFormats` costs a further query, which the
// look at a queue's state after a failure leaves out.
std::optional<Destination> lookUp(const CupsCalls& cups, http_t* http, const char* queue, bool withFormats) {
  cups_dest_t* dest = cups.getNamedDest(http, queue, nullptr);
  if (dest == nullptr) return std::nullopt;
  auto option = [&cups, dest](const char* name) {
    const char* value = cups.getOption(name, dest->num_options, dest->options);
    return value == nullptr ? std::string() : std::string(value);
  };
  // Only the literal "false" means that jobs are refused; a missing option counts as accepting.
  Destination found{dest->name, 3, option("printer-state-reasons"), option("printer-is-accepting-jobs") != "false",
                    option("printer-make-and-model"), false};
  if (const std::string state = option("printer-state"); !state.empty()) {
    found.printerState = std::atoi(state.c_str());
  }
  if (withFormats) found.acceptsText = acceptsText(cups, http, dest);
  // The texts were copied into `found`, so nothing in it points into dest any more.
  cups.freeDests(1, dest);
  return found;
}

std::optional<FailureKind> failureOf(const Destination& dest) {
  return queueFailure(QueueState{dest.printerState, dest.reasons, dest.acceptingJobs});
}

// Meant for a queue that failureOf() has already found failing, which is why the last case needs
// no test.
std::string stateText(const Destination& dest) {
  if (!dest.acceptingJobs) return "the queue does not accept jobs";
  if (!dest.reasons.empty() && dest.reasons != "none") return "the queue reports " + dest.reasons;
  return "the queue is stopped";
}

// The spooler's library is loaded when a queue is first opened, not at start:
// it brings some thirty libraries whose mapping and set-up would cost every
// run, printing or not, several milliseconds.
bool loadCups(void* library, CupsCalls& cups) {
  // The chain stops at the first name not found, so the table may be used only when this returns
  // true.
  return foundSymbol(library, "httpConnect2", cups.connect) &&
         foundSymbol(library, "httpClose", cups.closeConnection) &&
         foundSymbol(library, "httpSetTimeout", cups.setTimeout) &&
         foundSymbol(library, "httpGetFd", cups.getFd) &&
         foundSymbol(library, "cupsServer", cups.server) &&
         foundSymbol(library, "ippPort", cups.port) &&
         foundSymbol(library, "cupsEncryption", cups.encryption) &&
         foundSymbol(library, "cupsGetNamedDest", cups.getNamedDest) &&
         foundSymbol(library, "cupsGetOption", cups.getOption) &&
         foundSymbol(library, "cupsFreeDests", cups.freeDests) &&
         foundSymbol(library, "cupsCopyDestInfo", cups.copyDestInfo) &&
         foundSymbol(library, "cupsFreeDestInfo", cups.freeDestInfo) &&
         foundSymbol(library, "cupsFindDestSupported", cups.findDestSupported) &&
         foundSymbol(library, "ippGetCount", cups.getCount) &&
         foundSymbol(library, "ippGetString", cups.getString) &&
         foundSymbol(library, "cupsCreateJob", cups.createJob) &&
         foundSymbol(library, "cupsStartDocument", cups.startDocument) &&
         foundSymbol(library, "cupsWriteRequestData", cups.writeRequestData) &&
         foundSymbol(library, "cupsFinishDocument", cups.finishDocument) &&
         foundSymbol(library, "cupsCancelJob2", cups.cancelJob);
}

// The library's wait callback: 1 to go on waiting, 0 to give up.
int goOnWaiting(http_t*, void* givenUp) { return static_cast<std::atomic<bool>*>(givenUp)->load() ? 0 : 1; }

}  // namespace

QueueFormat queueFormat(std::string_view makeAndModel, bool acceptsText) {
  // The model is tested first, so a raw queue gets the bytes unchanged even if it also lists
  // text/plain.
  if (makeAndModel == kRawQueueModel) return QueueFormat::Raw;
  return acceptsText ? QueueFormat::Text : QueueFormat::Neither;
}

void appendAsText(std::uint8_t byte, std::string& text) {
  if (byte == '\r' || byte == '\n' || byte == '\f' || byte == '\t') {
    text.push_back(static_cast<char>(byte));
    return;
  }
  // One byte can become several: 0x82 is é in code page 437, which is C3 A9 in UTF-8.
  text += cp437Glyph(byte);
}

CupsPrinter::CupsPrinter(std::string queue, milliseconds limit) : configured_(std::move(queue)), limit_(limit) {}

// A job that close() has not ended is cancelled here.
CupsPrinter::~CupsPrinter() { abandonJob(); }

Result<void> CupsPrinter::loaded() {
  if (library_ != nullptr) return {};
  library_ = loadedLibrary(kCupsLibrary, loadCups, cups_);
  if (library_ == nullptr) {
    return noted(FailureKind::DeviceUnavailable, name(),
                 std::string("the spooler's library ") + kCupsLibrary + " cannot be loaded");
  }
  return {};
}

template <class T>
std::optional<T> CupsPrinter::call(std::function<T()> work, milliseconds limit, bool breakEnds) {
  // An abandoned worker may still be stuck in its call, so the next call gets a new one.
  if (!worker_ || worker_->abandoned()) worker_ = std::make_unique<SpoolerWorker>();
  // Shared with the work, which may store its value after this function has returned; a local
  // variable would be gone by then.
  auto result = std::make_shared<std::optional<T>>();
  bool waited = false;
  lastOutcome_ = worker_->run([result, work = std::move(work)] { *result = work(); }, steady_clock::now() + limit,
                              [this, &waited, breakEnds] {
                                // With breakEnds false neither the keys nor a break matter, so
                                // cancelling a job after a break is not cut short by that same
                                // break.
                                if (!breakEnds) return;
                                // exchange() yields the old value, so beforeWait() runs once a
                                // call and lookAtKeys() at each wait.
                                if (!std::exchange(waited, true)) beforeWait();
                                lookAtKeys();
                              },
                              breakEnds);
  if (lastOutcome_ != SpoolerWorker::Outcome::Done) {
    // Drops connection_ as well, so after an empty result a caller must not go on using it.
    giveUp();
    return std::nullopt;
  }
  return *result;
}

Result<void> CupsPrinter::open() {
  // Opening again first drops the bytes, the job and the connection of an earlier opening.
  abandonJob();
  PALVERIN_TRY(loaded());
  PALVERIN_TRY(connect());
  PALVERIN_TRY(readQueue());
  open_ = true;
  return {};
}

Result<void> CupsPrinter::connect() {
  const std::string server = cups_.server();
  auto connection = std::make_shared<Connection>();
  connection->cups = cups_;
  // The new connection is not yet in connection_, so giving up here leaves it to the work's own
  // copy, which closes it when the work ends.
  const auto connected = call<bool>(
      [connection, server, limit = limit_] {
        const CupsCalls& cups = connection->cups;
        http_t* opened = cups.connect(server.c_str(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                                      static_cast<int>(limit.count()), nullptr);
        if (opened == nullptr) return false;
        // The flag lives in the same Connection as the handle, so it stays valid as long as the
        // library can ask for it.
        cups.setTimeout(opened, kLibraryWaitStep, goOnWaiting, &connection->givenUp);
        connection->fd = cups.getFd(opened);
        connection->http = opened;
        return true;
      },
      limit_);
  // An empty result means that the wait was given up, and lastOutcome_ tells why; a false one
  // means that the library itself could not connect.
  if (!connected) return requestFailed(FailureKind::DeviceUnavailable, "no spooler answers at " + server);
  if (!*connected) return noted(FailureKind::DeviceUnavailable, name(), "no spooler answers at " + server);
  connection_ = std::move(connection);
  return {};
}

Result<void> CupsPrinter::readQueue() {
  const std::string queue = configured_;
  const auto dest = call<std::optional<Destination>>(
      [link = connection_, queue] {
        return lookUp(link->cups, link->http, queue.empty() ? nullptr : queue.c_str(), true);
      },
      limit_);
  // The outer optional is empty when the call was given up, the inner one when the spooler knows
  // no such destination.
  if (!dest || !*dest) {
    return requestFailed(FailureKind::DeviceUnavailable,
                         configured_.empty() ? "the spooler has no default destination" : "the spooler has no such queue");
  }
  if (const auto failure = failureOf(**dest)) {
    disconnect();
    return noted(*failure, name(), stateText(**dest));
  }
  // The name the spooler gave is kept, because configured_ may be empty and later requests need a
  // real name.
  queue_ = (*dest)->name;
  format_ = queueFormat((*dest)->makeAndModel, (*dest)->acceptsText);
  if (format_ == QueueFormat::Neither) {
    disconnect();
    return noted(FailureKind::DeviceUnavailable, name(), "the queue takes neither raw jobs nor text/plain");
  }
  return {};
}

Result<void> CupsPrinter::send(std::uint8_t byte) {
  if (!open_) return noted(FailureKind::DeviceUnavailable, name(), "not open");
  if (format_ == QueueFormat::Text)
    appendAsText(byte, held_);
  else
    held_.push_back(static_cast<char>(byte));
  // Paper movement alone makes no job: a spooled printer ejects every page anyway.
  if (job_ == 0 && onlyPaperMovement(held_)) return {};
  // Paper movement held so far stays in front of the byte that starts the job, and goes out with
  // it at the next line feed or at kHeldLimit.
  if (job_ == 0) PALVERIN_TRY(startJob());
  if (byte == '\n' || held_.size() >= kHeldLimit) return flush();
  return {};
}

Result<void> CupsPrinter::close() {
  if (!open_) return {};
  // Cleared before the requests, so that after a failed close a second one does nothing and send()
  // refuses further bytes.
  open_ = false;
  if (job_ == 0) {
    held_.clear();
    disconnect();
    return {};
  }
  // The last line may have no line feed, so what is still held must go out before the document
  // ends.
  PALVERIN_TRY(flush());
  PALVERIN_TRY(finishJob());
  return {};
}

Result<void> CupsPrinter::startJob() {
  const std::string jobTitle = title().empty() ? std::string(kJobTitle) : utf8Text(title());
  const auto job = call<int>(
      [link = connection_, queue = queue_, jobTitle] {
        return link->cups.createJob(link->http, queue.c_str(), jobTitle.c_str(), 0, nullptr);
      },
      limit_);
  if (!job || *job == 0) return requestFailed(FailureKind::DeviceUnavailable, "the queue did not take the job");
  // Stored before the document is started: if that fails, requestFailed() finds the number and
  // cancels the job.
  job_ = *job;
  const char* format = format_ == QueueFormat::Text ? kTextFormat : CUPS_FORMAT_RAW;
  const auto started = call<http_status_t>(
      [link = connection_, queue = queue_, job = job_, format, jobTitle] {
        return link->cups.startDocument(link->http, queue.c_str(), job, jobTitle.c_str(), format, 1);
      },
      limit_);
  // "Continue" is the library's success here: the spooler is ready for the document's data.
  if (!started || *started != HTTP_STATUS_CONTINUE) {
    return requestFailed(FailureKind::DeviceUnavailable, "the queue did not take the listing's document");
  }
  return {};
}

Result<void> CupsPrinter::flush() {
  if (held_.empty()) return {};
  // The work gets its own copy of the bytes, since held_ may be cleared while an abandoned write
  // is still reading them.
  const auto written = call<http_status_t>(
      [link = connection_, bytes = held_] {
        return link->cups.writeRequestData(link->http, bytes.data(), bytes.size());
      },
      limit_);
  if (!written || *written != HTTP_STATUS_CONTINUE) {
    return requestFailed(FailureKind::DeviceIoError, "a write to the spooler failed");
  }
  held_.clear();
  return {};
}

Result<void> CupsPrinter::finishJob() {
  const auto finished = call<ipp_status_t>(
      [link = connection_, queue = queue_] {
        return link->cups.finishDocument(link->http, queue.c_str());
      },
      limit_);
  if (!finished || *finished != IPP_STATUS_OK) {
    return requestFailed(FailureKind::DeviceIoError, "the spooler did not take the job's end");
  }
  // Set to 0 only once the spooler has taken the end; until then a failure still cancels the job.
  job_ = 0;
  held_.clear();
  disconnect();
  return {};
}

std::unexpected<FailureKind> CupsPrinter::requestFailed(FailureKind otherwise, const std::string& doing) {
  // Saved first, because the cancelling in abandonJob() goes through call() and overwrites
  // lastOutcome_.
  const SpoolerWorker::Outcome outcome = lastOutcome_;
  abandonJob();
  if (outcome == SpoolerWorker::Outcome::Interrupted) return fail(FailureKind::BreakRequested);
  if (outcome == SpoolerWorker::Outcome::TimedOut) {
    // Whole seconds: 10000 ms shows as 10 s, and 1500 ms would show as 1 s.
    return noted(FailureKind::DeviceTimeout, name(),
                 "the spooler did not answer for " + std::to_string(limit_.count() / 1000) + " s");
  }
  // The queue's state tells more, when a fresh connection can still read it.
  std::optional<Destination> dest;
  // queue_ is empty until a queue has once been read, and then there is no state to ask for.
  if (!queue_.empty()) {
    const auto found = call<std::optional<Destination>>(
        [cups = cups_, queue = queue_, grace = kCancelGrace] {
          http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                                      static_cast<int>(grace.count()), nullptr);
          if (http == nullptr) return std::optional<Destination>();
          auto state = lookUp(cups, http, queue.c_str(), false);
          cups.closeConnection(http);
          return state;
        },
        kCancelGrace, false);
    if (found) dest = *found;
  }
  if (dest) {
    // A queue that looks healthy explains nothing, so the caller's own failure is reported below.
    if (const auto failure = failureOf(*dest)) return noted(*failure, name(), stateText(*dest));
  }
  return noted(otherwise, name(), doing);
}

void CupsPrinter::abandonJob() {
  held_.clear();
  open_ = false;
  // Comes before the cancelling call, so that giving up on that call finds no connection to shut
  // down.
  disconnect();
  if (job_ == 0 || library_ == nullptr) return;
  // Zeroed before the attempt, so a cancel that fails or runs out of time is not tried again.
  const int job = std::exchange(job_, 0);
  // On a connection of its own: the job's own one may be in the middle of a write.
  (void)call<int>(
      [cups = cups_, queue = queue_, job, grace = kCancelGrace] {
        http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                                    static_cast<int>(grace.count()), nullptr);
        if (http == nullptr) return 0;
        (void)cups.cancelJob(http, queue.c_str(), job, 0);
        cups.closeConnection(http);
        return 0;
      },
      kCancelGrace, false);
}

void CupsPrinter::disconnect() {
  // Closed here, or by the call still holding it when that ends.
  connection_.reset();
}

// Sets the flag before the shutdown, so that a library wait woken by it already finds that it
// should stop.
void CupsPrinter::giveUp() {
  if (connection_) {
    connection_->givenUp.store(true);
    // Shut down but not closed: the worker may still be using the descriptor, and the last holder
    // of the Connection closes it.
    if (connection_->fd >= 0) ::shutdown(connection_->fd, SHUT_RDWR);
  }
  connection_.reset();
}

}  // namespace palverin
