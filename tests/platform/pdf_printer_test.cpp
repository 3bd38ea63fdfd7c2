// The PDF printer draws a line at a time; every glyph must stand where it
// stood when each was drawn on its own (a move to its column, then the
// glyph), down to the rendered pixel.

#include "platform/pdf_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "platform/library_symbol.h"

namespace palverin {
namespace {

namespace fs = std::filesystem;

// The page as it was drawn before: one move and one glyph at a time.
struct GlyphAtATime {
  // Filled by load(). draw() calls cairo only through these pointers, so it needs a load() that
  // gave true.
  CairoCalls cairo;

  // Looks up each cairo function by name and stops at the first one missing, which leaves the
  // later pointers unset. The library handle is not closed, so the pointers stay good while the
  // process runs.
  bool load() {
    void* library = dlopen(kCairoLibrary, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr && foundSymbol(library, "cairo_pdf_surface_create_for_stream", cairo.createSurface) &&
           foundSymbol(library, "cairo_surface_destroy", cairo.destroySurface) &&
           foundSymbol(library, "cairo_create", cairo.create) && foundSymbol(library, "cairo_destroy", cairo.destroy) &&
           foundSymbol(library, "cairo_select_font_face", cairo.selectFont) &&
           foundSymbol(library, "cairo_set_font_size", cairo.setFontSize) &&
           foundSymbol(library, "cairo_move_to", cairo.moveTo) &&
           foundSymbol(library, "cairo_show_text", cairo.showText) &&
           foundSymbol(library, "cairo_show_page", cairo.showPage);
  }

  // Line and column count from 0. Two entries may share a cell, which is how an overstrike is
  // written.
  struct Placed {
    int line;
    int column;
    std::uint8_t byte;
  };

  static cairo_status_t writeOut(void* file, const unsigned char* data, unsigned int length) {
    static_cast<std::ofstream*>(file)->write(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  }

  // A4, 80 columns of 10-point DejaVu Sans Mono centred, lines 12 points
  // apart from 48 down, the page number in the foot.
  void draw(const std::string& path, const std::vector<Placed>& glyphs) const {
    constexpr double kWidth = 595.28;
    constexpr double kHeight = 841.89;
    // One column is about 6.02 points, so 80 of them take 481.64 and the left edge lies at (595.28
    // - 481.64) / 2, about 56.82.
    constexpr double kAdvance = 10.0 * 1233.0 / 2048.0;
    std::ofstream file(path, std::ios::binary);
    cairo_surface_t* surface = cairo.createSurface(writeOut, &file, kWidth, kHeight);
    cairo_t* context = cairo.create(surface);
    cairo.selectFont(context, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo.setFontSize(context, 10.0);
    for (const Placed& glyph : glyphs) {
      cairo.moveTo(context, (kWidth - 80 * kAdvance) / 2 + glyph.column * kAdvance,
                   48.0 + glyph.line * 12.0 + 8.0);
      cairo.showText(context, std::string(cp437Glyph(glyph.byte)).c_str());
    }
    cairo.moveTo(context, (kWidth - 6 * kAdvance) / 2, kHeight - 30.0);
    cairo.showText(context, "Page 1");
    cairo.showPage(context);
    cairo.destroy(context);
    // What is still unwritten goes through writeOut now, so the stream must outlive the surface.
    // The context holds a reference to the surface and has to be released as well.
    cairo.destroySurface(surface);  // finishes the document
  }
};

// Gives the whole greyscale image as bytes, or a short message when pdftoppm fails. The tool adds
// ".pgm" to the output name it is given, hence the name read back.
std::string rendered(const fs::path& pdf) {
  const fs::path image = pdf.string() + ".pgm";
  const std::string command = "pdftoppm -r 150 -gray -singlefile " + pdf.string() + " " + pdf.string() + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "pdftoppm failed on " + pdf.string();
  std::ifstream in(image, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PdfPrinter, EachGlyphStandsWhereItsOwnMoveWouldPutIt) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is missing";
  GlyphAtATime before;
  if (!before.load()) GTEST_SKIP() << kCairoLibrary << " cannot be loaded";
  const fs::path dir = fs::temp_directory_path() / ("palverin-pdf-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // Blanks, CP437 glyphs, a tab, an overstrike, a return and a line of 80.
  const std::string first = "00123BAKER \x82\xc4\xb3\x01 (1,5)";
  const std::string bytes = first + "\r\nAB\tC\b_\r\n" + std::string(80, 'W') + "\r\nEND\rX";
  std::vector<GlyphAtATime::Placed> glyphs;
  // A blank gets no glyph but still takes up its column, since the index is the column.
  for (std::size_t column = 0; column < first.size(); ++column)
    if (first[column] != ' ') glyphs.push_back({0, static_cast<int>(column), static_cast<std::uint8_t>(first[column])});
  // The tab after AB moves from column 2 to 8. C is drawn there, the backspace returns from 9 to
  // 8, and the underscore lands on the C.
  for (const auto& glyph : std::vector<GlyphAtATime::Placed>{{1, 0, 'A'}, {1, 1, 'B'}, {1, 8, 'C'}, {1, 8, '_'}})
    glyphs.push_back(glyph);
  for (int column = 0; column < 80; ++column) glyphs.push_back({2, column, 'W'});
  // The bare return goes back to column 0 without a new line, so X lies over E.
  for (const auto& glyph : std::vector<GlyphAtATime::Placed>{{3, 0, 'E'}, {3, 1, 'N'}, {3, 2, 'D'}, {3, 0, 'X'}})
    glyphs.push_back(glyph);
  before.draw((dir / "before.pdf").string(), glyphs);

  PdfPrinter printer((dir / "now.pdf").string(), "a4");
  ASSERT_TRUE(printer.open());
  for (const char byte : bytes) ASSERT_TRUE(printer.send(static_cast<std::uint8_t>(byte)));
  ASSERT_TRUE(printer.close());

  const std::string expected = rendered(dir / "before.pdf");
  // A page at 150 dpi is about 1240 by 1754 pixels, so anything this small is the failure message
  // of rendered(), shown here as the reason.
  ASSERT_GT(expected.size(), 1000u) << expected;
  // Compared inside EXPECT_TRUE so that a mismatch does not print two binary images.
  EXPECT_TRUE(rendered(dir / "now.pdf") == expected) << "the page renders otherwise than glyph by glyph";
  fs::remove_all(dir);
}

TEST(PdfPrinter, TheDocumentIsTitledAsThePrinterWasTold) {
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo is missing";
  const fs::path dir = fs::temp_directory_path() / ("palverin-pdf-title-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  PdfPrinter printer((dir / "titled.pdf").string(), "");
  // Code page 437 as the ledger directory's name may hold it: 0x90 is an E acute.
  printer.setTitle("palverin listing of C:\\CAF\x90\\LEDGER.SRT on 01-04-2027");
  ASSERT_TRUE(printer.open());
  for (const char byte : std::string("X\r\n")) ASSERT_TRUE(printer.send(static_cast<std::uint8_t>(byte)));
  ASSERT_TRUE(printer.close());
  const std::string command = "pdfinfo " + (dir / "titled.pdf").string() + " > " + (dir / "info").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "info");
  const std::string info{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Byte 0x90 becomes U+00C9, which is C3 89 in UTF-8. The padding after the label is pdfinfo's
  // own, and the closing newline proves that nothing follows the date.
  EXPECT_NE(info.find("Title:           palverin listing of C:\\CAF\xc3\x89\\LEDGER.SRT on 01-04-2027\n"),
            std::string::npos)
      << info;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace palverin
