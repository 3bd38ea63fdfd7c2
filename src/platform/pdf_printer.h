#pragma once
// The printer as a PDF document: PALVERIN_PRINTER=pdf:FILE. The listing's
// bytes are laid out as a printer would: 80 columns of a monospace font that
// has every glyph of the screen, a new page at each form feed and after the
// lines that fill one, the page number in the foot. The document is written
// under a temporary name beside FILE and renamed to FILE when the stream
// ends, so that a run that fails while writing it leaves no half document.
// A stream of paper movement alone (the form feed after the listing, an
// opening of its own) makes no document.
//
// The drawing library is loaded when a document is first begun, not at start.

#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "listing/printer_device.h"

namespace palverin {

inline constexpr const char* kPdfPrefix = "pdf:";
inline constexpr const char* kCairoLibrary = "libcairo.so.2";

struct PaperSize {
  double width = 0;   // points
  double height = 0;
};

// A4 for an unset or empty PALVERIN_PAPER or "a4", US Letter for "letter"
// (either case); nothing for any other value.
[[nodiscard]] std::optional<PaperSize> paperFor(std::string_view value);

// The page's layout: how many lines a page of that paper holds.
[[nodiscard]] int linesPerPage(PaperSize paper);

// The drawing library's calls this printer makes.
struct CairoCalls {
  decltype(&cairo_pdf_surface_create_for_stream) createSurface = nullptr;
  decltype(&cairo_surface_finish) finishSurface = nullptr;
  decltype(&cairo_surface_destroy) destroySurface = nullptr;
  decltype(&cairo_surface_status) surfaceStatus = nullptr;
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
  decltype(&cairo_status) status = nullptr;
  decltype(&cairo_select_font_face) selectFont = nullptr;
  decltype(&cairo_set_font_size) setFontSize = nullptr;
  decltype(&cairo_set_source_rgb) setColour = nullptr;
  decltype(&cairo_move_to) moveTo = nullptr;
  decltype(&cairo_show_text) showText = nullptr;
  decltype(&cairo_get_scaled_font) scaledFont = nullptr;
  decltype(&cairo_scaled_font_text_to_glyphs) textToGlyphs = nullptr;
  decltype(&cairo_glyph_free) freeGlyphs = nullptr;
  decltype(&cairo_show_glyphs) showGlyphs = nullptr;
  decltype(&cairo_show_page) showPage = nullptr;
  decltype(&cairo_status_to_string) statusText = nullptr;
  // Since cairo 1.16: none in an older library.
  decltype(&cairo_pdf_surface_set_metadata) setMetadata = nullptr;
};

class PdfPrinter final : public PrinterDevice {
 public:
  PdfPrinter(std::string path, std::string paperSetting);
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  [[nodiscard]] Result<void> open() override;
  [[nodiscard]] Result<void> send(std::uint8_t byte) override;
  // Finishes the document and puts it at its name.
  [[nodiscard]] Result<void> close() override;

 private:
  [[nodiscard]] Result<void> loaded();
  [[nodiscard]] Result<void> begin();
  [[nodiscard]] Result<void> draw(std::uint8_t byte);
  // The font's glyphs for a byte, placed from its origin; none for a blank.
  [[nodiscard]] Result<const std::vector<cairo_glyph_t>*> glyphsOf(std::uint8_t byte);
  // The line's glyphs drawn, in one call.
  void drawLine();
  void newLine();
  void newPage();
  void startPage();
  [[nodiscard]] Result<void> checked();
  // The document dropped after a failure of the drawing library, which is told.
  [[nodiscard]] std::unexpected<FailureKind> givenUp(std::string why);
  // Drops the document being written, and its temporary file.
  void discard();
  static cairo_status_t writeOut(void* printer, const unsigned char* data, unsigned int length);
  [[nodiscard]] std::string name() const { return std::string(kPdfPrefix) + path_; }

  std::string path_;
  std::string paperSetting_;
  PaperSize paper_{};
  void* library_ = nullptr;
  CairoCalls cairo_;
  std::string held_;  // paper movement before the first byte that makes a document
  std::string temporary_;
  int fd_ = -1;
  int writeError_ = 0;  // errno of a failed write of the document
  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
  // Looked up once a document; a line's glyphs wait for its end.
  std::array<std::optional<std::vector<cairo_glyph_t>>, 256> glyphs_;
  std::vector<cairo_glyph_t> lineGlyphs_;
  int line_ = 0;    // on the page, from 0
  int column_ = 0;
  int page_ = 0;    // from 1, once begun
  bool pageHasInk_ = false;
  bool open_ = false;
};

}  // namespace palverin
