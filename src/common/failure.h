#pragma once
// The failure kinds every operation reports, and the result type that carries them.

#include <cstdint>
#include <expected>
#include <string_view>
#include <utility>

namespace palverin {

enum class FailureKind : std::uint16_t {
  SyntaxError = 2,
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DuplicateDefinition = 10,
  DivisionByZero = 11,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  StringFormulaTooComplex = 16,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  VariableRequired = 40,
  InternalError = 51,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  FileAlreadyExists = 58,
  BadRecordLength = 59,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadRecordNumber = 63,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  CommunicationBufferOverflow = 69,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  AdvancedFeatureUnavailable = 73,
  RenameAcrossDisks = 74,
  PathFileAccessError = 75,
  PathNotFound = 76,

  // Not failures but interruptions: they travel the failure road so that the
  // step in progress stops at once, and the run alone decides what follows.
  BreakRequested = 0xFF01,  // Ctrl+Break (or Ctrl+C in a line entry)
  InputExhausted = 0xFF02,  // redirected keyboard input has run out at a key wait
};

// The message of a failure kind; "Unprintable error" for a number without one.
[[nodiscard]] std::string_view failureMessage(FailureKind kind);

// The kind whose number is `number`, if the table has a message for it.
[[nodiscard]] bool hasMessage(std::uint16_t number);

template <class T = void>
using Result = std::expected<T, FailureKind>;

[[nodiscard]] inline std::unexpected<FailureKind> fail(FailureKind kind) {
  return std::unexpected(kind);
}

}  // namespace palverin

// Passes a failure of `expr` up to the caller; the value, if any, is dropped.
#define PALVERIN_TRY(expr)                                   \
  do {                                                       \
    if (auto palverin_try_result_ = (expr); !palverin_try_result_) \
      return ::palverin::fail(palverin_try_result_.error()); \
  } while (false)

// Declares `declaration` (or assigns an existing variable) from the value of
// `expr`, or passes its failure up to the caller:
//   PALVERIN_TRY_ASSIGN(auto file, files.openForReading(name));
//   PALVERIN_TRY_ASSIGN(state.prefix, readDirectoryPrefix(files));
#define PALVERIN_TRY_ASSIGN(declaration, expr) \
  PALVERIN_TRY_ASSIGN_WITH_(PALVERIN_TRY_JOIN_(palverin_try_value_, __LINE__), declaration, expr)
// A name and a declaration cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PALVERIN_TRY_ASSIGN_WITH_(temporary, declaration, expr)   \
  auto temporary = (expr);                                     \
  if (!temporary) return ::palverin::fail(temporary.error()); \
  declaration = std::move(*temporary)
// NOLINTEND(bugprone-macro-parentheses)
#define PALVERIN_TRY_JOIN_(a, b) PALVERIN_TRY_JOIN_EXPANDED_(a, b)
#define PALVERIN_TRY_JOIN_EXPANDED_(a, b) a##b
