/*
 * Prints the sorted index byte by byte while echoing it on the screen, after a prompt that ESC
 * declines before anything is printed. The heading goes out first, then the file is opened and its
 * length shown, and the loop copies bytes until the file ends or ESC is pressed. Both ends lead to
 * the same closing steps and a form feed. Each step is entered in the trail before its work, and a
 * failure at any point ends the listing.
 */
#include "listing/listing.h"

#include <cstdint>
#include <string>

#include "common/text.h"
#include "ledger/ledger_files.h"

namespace palverin {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::int16_t kScreenWidth = 80;

// The character loop: steps 170 to 260, ending at step 270's line end.
class CharacterLoop {
 public:
  CharacterLoop(Console& console, FileTable& files, PrinterStream& printer, StepTrail& steps,
                TextFile file)
      : console_(console), files_(files), printer_(printer), steps_(steps), file_(file) {}

  [[nodiscard]] Result<void> run() {
    for (;;) {
      PALVERIN_TRY(steps_.enter(Step::Listing170));
      PALVERIN_TRY_ASSIGN(auto atEnd, files_.atEnd(file_));
      if (atEnd) return {};

      PALVERIN_TRY(steps_.enter(Step::Listing180));
      PALVERIN_TRY_ASSIGN(auto c, files_.readChar(file_));

      PALVERIN_TRY_ASSIGN(auto stop, handle(c));
      if (stop) return {};

      PALVERIN_TRY(steps_.enter(Step::Listing240));
      // Line ends are counted too: a CR or LF leaves the count at 1, so the 80th byte after it
      // makes 81 and starts a fresh screen line.
      if (column_ <= kScreenWidth) continue;
      PALVERIN_TRY(steps_.enter(Step::Listing250));
      column_ = 0;
      console_.showLine("");  // the screen only: the printer keeps its own column
      PALVERIN_TRY(steps_.enter(Step::Listing260));
    }
  }

 private:
  // Steps 190 to 230 for one byte; true when the operator ends the listing.
  [[nodiscard]] Result<bool> handle(char c) {
    const std::string_view byte(&c, 1);
    PALVERIN_TRY(steps_.enter(Step::Listing190));
    // The printer stream adds an LF to each CR it sends, so passing on the file's own LF would
    // space a CR LF text double. The LF still resets the column below.
    if (c != kLineFeed) {
      if (!echoHeld_) console_.showText(byte);
      PALVERIN_TRY(steps_.enter(Step::Listing200));
      PALVERIN_TRY(printer_.printText(byte));
    }
    PALVERIN_TRY(steps_.enter(Step::Listing210));
    if (c == kLineFeed || c == kCarriageReturn) column_ = 0;
    PALVERIN_TRY(steps_.enter(Step::Listing220));
    ++column_;
    PALVERIN_TRY(steps_.enter(Step::Listing230));
    return lookAtKeyboard();
  }

  [[nodiscard]] Result<bool> lookAtKeyboard() {
    // The key is looked at where it lies: GCC 12 takes a moved-out short
    // string for uninitialised here.
    const Result<std::string> key = console_.pollKey();
    if (!key) return fail(key.error());
    if (key->empty()) return false;
    if (*key == std::string(1, static_cast<char>(kEsc))) return true;
    // "H" holds the screen echo and any other key but ESC releases it; with no key waiting the
    // state stays as it was. Printing goes on either way.
    echoHeld_ = *key == "H";
    return false;
  }

  Console& console_;
  FileTable& files_;
  PrinterStream& printer_;
  StepTrail& steps_;
  TextFile file_;
  std::int16_t column_ = 0;
  bool echoHeld_ = false;
};

[[nodiscard]] Result<void> printHeading(const std::string& name, const Console& console,
                                        PrinterStream& printer) {
  // The pieces share one line while they fit. This one takes 20 of the 80 columns, so a name
  // longer than 60 characters starts on a fresh line.
  PALVERIN_TRY(printer.printText("This listing is for "));
  PALVERIN_TRY(printer.printText(name));
  PALVERIN_TRY(printer.printText(" on "));
  PALVERIN_TRY(printer.printLine(console.dateText()));
  return printer.printLine("");
}

// Step 160: opens the listing file and shows its length.
[[nodiscard]] Result<TextFile> openListingFile(const std::string& name, Console& console,
                                               FileTable& files) {
  PALVERIN_TRY_ASSIGN(auto file, files.openForReading(name));
  PALVERIN_TRY_ASSIGN(auto length, files.fileLength(file));
  console.showText("NOTE: File length is");
  console.showNumber(static_cast<std::int32_t>(length));
  console.showLine(". Press any key.");
  // Which key it was does not matter: ESC goes on here as well.
  PALVERIN_TRY(console.waitKey());
  return file;
}

}  // namespace

Result<void> printListing(std::string_view prefix, Console& console, FileTable& files,
                          PrinterStream& printer, StepTrail& steps) {
  PALVERIN_TRY(steps.enter(Step::ListingPrompt));
  console.showLine("PLEASE TURN ON PRINTER FOR LIST OF SORTED FILES OR ESC TO SKIP...");
  PALVERIN_TRY(steps.enter(Step::ListingKey));
  PALVERIN_TRY_ASSIGN(auto key, console.waitKey());
  if (key == kEsc) return {};

  PALVERIN_TRY(steps.enter(Step::ListingHeading));
  const std::string name = fileNameFor(prefix, kSortedIndexFile);
  // Set ahead of the heading, because the first byte printed opens the device.
  printer.setTitle(concat("palverin listing of ", name, " on ", console.dateText()));
  PALVERIN_TRY(printHeading(name, console, printer));

  PALVERIN_TRY(steps.enter(Step::Listing160));
  PALVERIN_TRY_ASSIGN(auto file, openListingFile(name, console, files));
  CharacterLoop loop(console, files, printer, steps, file);
  PALVERIN_TRY(loop.run());

  PALVERIN_TRY(steps.enter(Step::Listing270));
  console.showLine("");
  PALVERIN_TRY(steps.enter(Step::Listing280));
  PALVERIN_TRY(files.closeAllFiles());  // ends the printer stream as well
  PALVERIN_TRY(steps.enter(Step::Listing290));
  // The stream has ended by now, so this byte opens the device again.
  return printer.printText("\f");
}

}  // namespace palverin
