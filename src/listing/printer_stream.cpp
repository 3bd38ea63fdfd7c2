#include "listing/printer_stream.h"

namespace palverin {

namespace {

constexpr int kPrinterWidth = 80;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

constexpr bool isPrintable(std::uint8_t byte) { return byte >= 32; }

}  // namespace

Result<void> PrinterStream::printText(std::string_view text) {
  // The fit rule: an item that would overrun the line starts on a fresh one,
  // unless the head already stands at the left margin.
  const auto room = static_cast<std::size_t>(kPrinterWidth - column_);
  if (text.size() > room && column_ != 0) PALVERIN_TRY(sendByte(kCarriageReturn));
  for (char c : text) PALVERIN_TRY(sendByte(static_cast<std::uint8_t>(c)));
  return {};
}

Result<void> PrinterStream::printLine(std::string_view text) {
  PALVERIN_TRY(printText(text));
  // The CR brings its own LF, so the line end is exactly CR LF.
  return sendByte(kCarriageReturn);
}

Result<void> PrinterStream::end() {
  if (!open_) return {};
  open_ = false;
  return device_.close();
}

Result<void> PrinterStream::sendByte(std::uint8_t byte) {
  if (!open_) {
    PALVERIN_TRY(device_.open());
    open_ = true;
  }
  PALVERIN_TRY(device_.send(byte));
  if (isPrintable(byte)) {
    ++column_;
  } else if (byte == kCarriageReturn) {
    column_ = 0;
  } else if (byte == kBackspace && column_ > 0) {
    --column_;
  }
  if (byte == kCarriageReturn) return device_.send(kLineFeed);
  // Never more than 80 characters on a printed line.
  if (isPrintable(byte) && column_ >= kPrinterWidth) return sendByte(kCarriageReturn);
  return {};
}

}  // namespace palverin
