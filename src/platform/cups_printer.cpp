#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdlib>
#include <utility>

#include "platform/queue_state.h"

namespace palverin {

namespace {

constexpr std::size_t kHeldLimit = 4096;
constexpr const char* kJobTitle = "palverin listing";

// The queue as the spooler describes it now; none when there is no such queue
// or no spooler to ask.
struct Destination {
  std::string name;
  int printerState = 3;
  std::string reasons;
  bool acceptingJobs = true;
};

std::optional<Destination> lookUp(const CupsCalls& cups, const char* queue) {
  cups_dest_t* dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr);
  if (dest == nullptr) return std::nullopt;
  auto option = [&cups, dest](const char* name) {
    const char* value = cups.getOption(name, dest->num_options, dest->options);
    return value == nullptr ? std::string() : std::string(value);
  };
  Destination found{dest->name, 3, option("printer-state-reasons"),
                    option("printer-is-accepting-jobs") != "false"};
  if (const std::string state = option("printer-state"); !state.empty()) {
    found.printerState = std::atoi(state.c_str());
  }
  cups.freeDests(1, dest);
  return found;
}

std::optional<FailureKind> failureOf(const Destination& dest) {
  return queueFailure(QueueState{dest.printerState, dest.reasons, dest.acceptingJobs});
}

// The spooler's library is loaded when a queue is first opened, not at start:
// it brings some thirty libraries whose mapping and set-up would cost every
// run, printing or not, several milliseconds.
template <class Call>
bool found(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

bool loadCups(void* library, CupsCalls& cups) {
  return found(library, "cupsGetNamedDest", cups.getNamedDest) && found(library, "cupsGetOption", cups.getOption) &&
         found(library, "cupsFreeDests", cups.freeDests) && found(library, "cupsCreateJob", cups.createJob) &&
         found(library, "cupsStartDocument", cups.startDocument) &&
         found(library, "cupsWriteRequestData", cups.writeRequestData) &&
         found(library, "cupsFinishDocument", cups.finishDocument) && found(library, "cupsCancelJob2", cups.cancelJob);
}

}  // namespace

CupsPrinter::CupsPrinter(std::string queue) : configured_(std::move(queue)) {}

CupsPrinter::~CupsPrinter() { abandonJob(); }

// The library stays loaded until the process ends, as a linked one would: it
// keeps state of its own (and of the libraries it brings) for every thread.
Result<void> CupsPrinter::loaded() {
  if (library_ != nullptr) return {};
  void* library = dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr || !loadCups(library, cups_)) return fail(FailureKind::DeviceUnavailable);
  library_ = library;
  return {};
}

Result<void> CupsPrinter::open() {
  abandonJob();
  PALVERIN_TRY(loaded());
  const auto dest = lookUp(cups_, configured_.empty() ? nullptr : configured_.c_str());
  if (!dest) return fail(FailureKind::DeviceUnavailable);
  if (const auto failure = failureOf(*dest)) return fail(*failure);
  queue_ = dest->name;
  open_ = true;
  return {};
}

Result<void> CupsPrinter::send(std::uint8_t byte) {
  if (!open_) return fail(FailureKind::DeviceUnavailable);
  held_.push_back(static_cast<char>(byte));
  // Paper movement alone makes no job: a spooled printer ejects every page anyway.
  if (job_ == 0 && onlyPaperMovement(held_)) return {};
  if (job_ == 0) PALVERIN_TRY(startJob());
  if (byte == '\n' || held_.size() >= kHeldLimit) return flush();
  return {};
}

Result<void> CupsPrinter::close() {
  if (!open_) return {};
  open_ = false;
  if (job_ == 0) {
    held_.clear();
    return {};
  }
  const Result<void> flushed = flush();
  held_.clear();
  const int job = std::exchange(job_, 0);
  if (!flushed) {
    cups_.cancelJob(CUPS_HTTP_DEFAULT, queue_.c_str(), job, 0);
    return flushed;
  }
  if (cups_.finishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) != IPP_STATUS_OK) {
    cups_.cancelJob(CUPS_HTTP_DEFAULT, queue_.c_str(), job, 0);
    return fail(failureNow(FailureKind::DeviceIoError));
  }
  return {};
}

Result<void> CupsPrinter::startJob() {
  const int job = cups_.createJob(CUPS_HTTP_DEFAULT, queue_.c_str(), kJobTitle, 0, nullptr);
  if (job == 0) return fail(failureNow(FailureKind::DeviceUnavailable));
  if (cups_.startDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), job, kJobTitle, CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cups_.cancelJob(CUPS_HTTP_DEFAULT, queue_.c_str(), job, 0);
    return fail(failureNow(FailureKind::DeviceUnavailable));
  }
  job_ = job;
  return {};
}

Result<void> CupsPrinter::flush() {
  if (held_.empty()) return {};
  if (cups_.writeRequestData(CUPS_HTTP_DEFAULT, held_.data(), held_.size()) != HTTP_STATUS_CONTINUE) {
    return fail(failureNow(FailureKind::DeviceIoError));
  }
  held_.clear();
  return {};
}

// A failure of the spooler's connection is told more precisely by the queue's
// state when it can still be read.
FailureKind CupsPrinter::failureNow(FailureKind otherwise) const {
  const auto dest = lookUp(cups_, queue_.c_str());
  if (!dest) return FailureKind::DeviceUnavailable;
  return failureOf(*dest).value_or(otherwise);
}

void CupsPrinter::abandonJob() {
  if (job_ != 0 && library_ != nullptr) cups_.cancelJob(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
  job_ = 0;
  held_.clear();
  open_ = false;
}

}  // namespace palverin
