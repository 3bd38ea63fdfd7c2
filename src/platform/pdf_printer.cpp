/*
 * Lays a byte stream out on pages and writes them through cairo to a temporary file, which takes
 * the final name only when close() succeeds. open() just checks the settings; the first byte that
 * is more than paper movement makes send() call begin(), which loads the library and creates the
 * file, surface and context. draw() then collects positioned glyphs in lineGlyphs_ until a line or
 * page ends, and cairo hands the finished bytes to writeOut(). A drawing failure goes through
 * givenUp(), which drops the document and closes the printer until the next open().
 */
#include "platform/pdf_printer.h"

#include <cairo/cairo-pdf.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/cp437.h"
#include "platform/interrupted_calls.h"
#include "platform/library_symbol.h"

namespace palverin {
namespace {

constexpr PaperSize kA4{595.28, 841.89};
constexpr PaperSize kLetter{612.0, 792.0};
constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kFontSize = 10.0;
// DejaVu Sans Mono advances 1233 units of 2048 for every glyph.
constexpr double kAdvance = kFontSize * 1233.0 / 2048.0;
constexpr double kLineHeight = 12.0;
constexpr double kTopMargin = 48.0;
constexpr double kBottomMargin = 56.0;  // the foot with the page number lies in it
constexpr double kFootFromBottom = 30.0;
constexpr double kAscent = 8.0;  // from the top of a line to its baseline
constexpr int kColumns = 80;
constexpr int kTabWidth = 8;

// Only `a` is lowered, so `b` must be given in lower case.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != b[i]) return false;
  }
  return true;
}

// The required calls are joined by &&, so one missing name makes the whole load fail and
// loadedLibrary() closes the library again.
bool loadCairo(void* library, CairoCalls& cairo) {
  // Optional: without it the document has no title.
  (void)foundSymbol(library, "cairo_pdf_surface_set_metadata", cairo.setMetadata);
  return foundSymbol(library, "cairo_pdf_surface_create_for_stream", cairo.createSurface) &&
         foundSymbol(library, "cairo_surface_finish", cairo.finishSurface) &&
         foundSymbol(library, "cairo_surface_destroy", cairo.destroySurface) &&
         foundSymbol(library, "cairo_surface_status", cairo.surfaceStatus) &&
         foundSymbol(library, "cairo_create", cairo.create) &&
         foundSymbol(library, "cairo_destroy", cairo.destroy) &&
         foundSymbol(library, "cairo_status", cairo.status) &&
         foundSymbol(library, "cairo_select_font_face", cairo.selectFont) &&
         foundSymbol(library, "cairo_set_font_size", cairo.setFontSize) &&
         foundSymbol(library, "cairo_set_source_rgb", cairo.setColour) &&
         foundSymbol(library, "cairo_move_to", cairo.moveTo) &&
         foundSymbol(library, "cairo_show_text", cairo.showText) &&
         foundSymbol(library, "cairo_get_scaled_font", cairo.scaledFont) &&
         foundSymbol(library, "cairo_scaled_font_text_to_glyphs", cairo.textToGlyphs) &&
         foundSymbol(library, "cairo_glyph_free", cairo.freeGlyphs) &&
         foundSymbol(library, "cairo_show_glyphs", cairo.showGlyphs) &&
         foundSymbol(library, "cairo_show_page", cairo.showPage) &&
         foundSymbol(library, "cairo_status_to_string", cairo.statusText);
}

// Where a move to `at` puts the drawing library's current point (a fixed
// point number of 1/256 of a point): each glyph stands exactly where it
// stood when every glyph was drawn from a move of its own.
double onPointGrid(double at) { return std::nearbyint(at * 256.0) / 256.0; }

// Spaces, tabs and backspaces do not count as paper movement, so they do begin a document.
bool onlyPaperMovement(std::uint8_t byte) { return byte == '\f' || byte == '\r' || byte == '\n'; }

}  // namespace

std::optional<PaperSize> paperFor(std::string_view value) {
  if (value.empty() || sameLetters(value, "a4")) return kA4;
  if (sameLetters(value, "letter")) return kLetter;
  return std::nullopt;
}

int linesPerPage(PaperSize paper) {
  // A4 gives (841.89 - 48 - 56) / 12 = 61.49, so 61 lines; Letter gives 688 / 12 = 57.33, so 57.
  return static_cast<int>(std::floor((paper.height - kTopMargin - kBottomMargin) / kLineHeight));
}

PdfPrinter::PdfPrinter(std::string path, std::string paperSetting)
    : path_(std::move(path)), paperSetting_(std::move(paperSetting)) {}

PdfPrinter::~PdfPrinter() { discard(); }

Result<void> PdfPrinter::loaded() {
  // Loaded once for the life of this object; after a failure library_ stays null and the next
  // document tries again.
  if (library_ != nullptr) return {};
  library_ = loadedLibrary(kCairoLibrary, loadCairo, cairo_);
  if (library_ == nullptr) {
    return noted(FailureKind::DeviceUnavailable, name(),
                 std::string("the drawing library ") + kCairoLibrary + " cannot be loaded");
  }
  return {};
}

Result<void> PdfPrinter::open() {
  discard();
  if (path_.empty()) return noted(FailureKind::DeviceUnavailable, name(), "no file named after pdf:");
  const std::optional<PaperSize> paper = paperFor(paperSetting_);
  if (!paper) return noted(FailureKind::DeviceUnavailable, "PALVERIN_PAPER=" + paperSetting_, "neither a4 nor letter");
  paper_ = *paper;
  held_.clear();
  open_ = true;
  return {};
}

Result<void> PdfPrinter::send(std::uint8_t byte) {
  if (!open_) return noted(FailureKind::DeviceUnavailable, name(), "not open");
  if (surface_ == nullptr) {
    if (onlyPaperMovement(byte)) {
      held_.push_back(static_cast<char>(byte));
      return {};
    }
    PALVERIN_TRY(begin());
    // The held movement is replayed before the byte itself, so a form feed held in front of the
    // first text yields a numbered blank page 1 and the text starts on page 2.
    for (const char held : std::exchange(held_, {})) PALVERIN_TRY(draw(static_cast<std::uint8_t>(held)));
  }
  PALVERIN_TRY(draw(byte));
  return {};
}

Result<void> PdfPrinter::begin() {
  // Comes before the file is created, so that a missing library leaves no temporary file behind.
  PALVERIN_TRY(loaded());
  temporary_ = path_ + ".XXXXXX";
  // mkostemp() writes the chosen name over the X's in place, so temporary_ then holds the real
  // name for discard() and close().
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    // No file was made, so the name is cleared to keep discard() from unlinking it.
    temporary_.clear();
    return noted(FailureKind::DeviceUnavailable, name(), std::strerror(error));
  }
  ::fchmod(fd_, 0644);
  writeError_ = 0;
  // cairo keeps `this` for writeOut(), so the printer must stay at its address while the surface
  // lives.
  surface_ = cairo_.createSurface(writeOut, this, paper_.width, paper_.height);
  if (cairo_.setMetadata != nullptr && !title().empty())
    cairo_.setMetadata(surface_, CAIRO_PDF_METADATA_TITLE, utf8Text(title()).c_str());
  context_ = cairo_.create(surface_);
  cairo_.selectFont(context_, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_.setFontSize(context_, kFontSize);
  cairo_.setColour(context_, 0, 0, 0);
  glyphs_.fill(std::nullopt);
  lineGlyphs_.clear();
  page_ = 1;
  startPage();
  return checked();
}

void PdfPrinter::startPage() {
  line_ = 0;
  column_ = 0;
  pageHasInk_ = false;
}

Result<void> PdfPrinter::draw(std::uint8_t byte) {
  switch (byte) {
    case '\r':
      column_ = 0;
      return {};
    case '\n':
      // Only the line moves on; the column stays unless the page ends, so it takes a carriage
      // return to go back to the left edge.
      newLine();
      return checked();
    case '\f':
      newPage();
      return checked();
    case '\b':
      if (column_ > 0) --column_;
      return {};
    case '\t':
      // Moves to the next multiple of 8: column 0 goes to 8, and column 10 to (10 / 8 + 1) * 8 =
      // 16.
      column_ = (column_ / kTabWidth + 1) * kTabWidth;
      return {};
    default:
      break;
  }
  PALVERIN_TRY_ASSIGN(const std::vector<cairo_glyph_t>* glyphs, glyphsOf(byte));
  // The 80 columns are centred: on A4 they take 481.64 points, which leaves a left margin of
  // 56.82.
  const double x = onPointGrid((paper_.width - kColumns * kAdvance) / 2 + column_ * kAdvance);
  const double y = onPointGrid(kTopMargin + line_ * kLineHeight + kAscent);
  // Each glyph is copied before it is shifted, so the cached ones keep their places relative to
  // the origin.
  for (cairo_glyph_t glyph : *glyphs) {
    glyph.x += x;
    glyph.y += y;
    lineGlyphs_.push_back(glyph);
  }
  if (!glyphs->empty()) pageHasInk_ = true;
  ++column_;
  return {};
}

Result<const std::vector<cairo_glyph_t>*> PdfPrinter::glyphsOf(std::uint8_t byte) {
  std::optional<std::vector<cairo_glyph_t>>& known = glyphs_[byte];
  if (known) return &*known;
  const std::string text(cp437Glyph(byte));
  // An empty vector means a known blank, while an empty optional means not looked up yet; a
  // failure below therefore resets the entry.
  known.emplace();
  if (text == " ") return &*known;
  cairo_glyph_t* found = nullptr;
  int count = 0;
  const cairo_status_t status = cairo_.textToGlyphs(cairo_.scaledFont(context_), 0, 0, text.data(),
                                                     static_cast<int>(text.size()), &found, &count,
                                                     nullptr, nullptr, nullptr);
  if (status == CAIRO_STATUS_SUCCESS) known->assign(found, found + count);
  cairo_.freeGlyphs(found);
  if (status != CAIRO_STATUS_SUCCESS) {
    known.reset();
    return givenUp(cairo_.statusText(status));
  }
  return &*known;
}

void PdfPrinter::drawLine() {
  if (lineGlyphs_.empty()) return;
  cairo_.showGlyphs(context_, lineGlyphs_.data(), static_cast<int>(lineGlyphs_.size()));
  lineGlyphs_.clear();
}

void PdfPrinter::newLine() {
  drawLine();
  ++line_;
  // Lines count from 0, so on A4 the 61st line feed brings line_ to 61 and ends the page.
  if (line_ >= linesPerPage(paper_)) newPage();
}

void PdfPrinter::newPage() {
  // A form feed can come in mid-line, so glyphs still waiting are drawn before the page is shown.
  drawLine();
  const std::string foot = "Page " + std::to_string(page_);
  const double width = static_cast<double>(foot.size()) * kAdvance;
  cairo_.moveTo(context_, (paper_.width - width) / 2, paper_.height - kFootFromBottom);
  cairo_.showText(context_, foot.c_str());
  cairo_.showPage(context_);
  ++page_;
  startPage();
}

// A cairo context keeps its error once it has one, so a single check after several calls is
// enough. The errno from writeOut() is preferred, as it says more than cairo's general write
// error.
Result<void> PdfPrinter::checked() {
  if (cairo_.status(context_) == CAIRO_STATUS_SUCCESS) return {};
  return givenUp(writeError_ != 0 ? std::strerror(writeError_) : cairo_.statusText(cairo_.status(context_)));
}

std::unexpected<FailureKind> PdfPrinter::givenUp(std::string why) {
  discard();
  open_ = false;
  return noted(FailureKind::DeviceIoError, name(), std::move(why));
}

Result<void> PdfPrinter::close() {
  if (!open_) return {};
  open_ = false;
  held_.clear();
  if (surface_ == nullptr) return {};  // paper movement alone: no document
  // The last page, unless a form feed or a full page has just ended it.
  if (pageHasInk_ || line_ > 0 || page_ == 1) newPage();
  cairo_.destroy(context_);
  context_ = nullptr;
  // Finishing writes out the rest of the document through writeOut(), so fd_ must still be open,
  // and writeError_ and the status are read only afterwards.
  cairo_.finishSurface(surface_);
  const cairo_status_t status = cairo_.surfaceStatus(surface_);
  cairo_.destroySurface(surface_);
  surface_ = nullptr;
  int error = writeError_;
  if (status != CAIRO_STATUS_SUCCESS && error == 0) error = EIO;
  if (error == 0) {
    // fd_ is set to -1 as it is handed over, so discard() cannot close the same descriptor again.
    error = replaceWithTemporary(std::exchange(fd_, -1), temporary_, path_).error;
  } else {
    ::close(std::exchange(fd_, -1));
  }
  if (error != 0) {
    discard();
    return noted(FailureKind::DeviceIoError, name(), std::strerror(error));
  }
  // Without this a later discard(), such as the destructor's, would try to unlink the temporary
  // name.
  temporary_.clear();
  return {};
}

// May be called at any time and repeatedly, since each member is reset once released. The surface
// goes before the descriptor, because destroying an unfinished surface can still make cairo call
// writeOut().
void PdfPrinter::discard() {
  if (context_ != nullptr) cairo_.destroy(context_);
  context_ = nullptr;
  if (surface_ != nullptr) cairo_.destroySurface(surface_);
  surface_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

cairo_status_t PdfPrinter::writeOut(void* data, const unsigned char* bytes, unsigned int length) {
  auto& printer = *static_cast<PdfPrinter*>(data);
  std::size_t done = 0;
  while (done < length) {
    // write() may take fewer bytes than asked, so the loop goes on from `done`; a call interrupted
    // by a signal is repeated, and a result of 0 is treated as a full disk so that the loop ends.
    const ssize_t written = ::write(printer.fd_, bytes + done, length - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      printer.writeError_ = written < 0 ? errno : ENOSPC;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    done += static_cast<std::size_t>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace palverin
