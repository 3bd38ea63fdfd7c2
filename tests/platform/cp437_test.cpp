#include "common/cp437.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_decoder.h"

namespace palverin {
namespace {

TEST(Cp437, SampleGlyphsAsUtf8) {
  const struct {
    std::uint8_t byte;
    std::string_view utf8;
  } cases[] = {
      {0x00, " "},              // drawn as a blank
      {0x01, "\u263A"},         // smiling face
      {0x1A, "\u2192"},         // right arrow
      {0x41, "A"},
      {0x7F, "\u2302"},         // house
      {0x80, "\u00C7"},         // C cedilla
      {0xB3, "\u2502"},         // box drawing vertical
      {0xFF, "\u00A0"},         // no-break space
  };
  for (const auto& c : cases) EXPECT_EQ(cp437Glyph(c.byte), c.utf8) << "byte " << int{c.byte};
}

TEST(Cp437, EveryHighByteComesBackFromItsGlyph) {
  // As a UTF-8 terminal sends the glyph back when the character is typed.
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const auto code = static_cast<std::uint8_t>(byte);
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed(cp437Glyph(code)), std::vector{KeyEvent::of(Key::character(code))}) << byte;
  }
  EXPECT_FALSE(cp437ByteFor(U'A'));        // below 0x80 the key is the byte itself
  EXPECT_FALSE(cp437ByteFor(U'\u263A'));   // the glyph of a control code is not a typed character
  EXPECT_FALSE(cp437ByteFor(U'\u20AC'));
}

TEST(Cp437, AsciiStandInsAreOneAsciiCharacterEach) {
  for (int byte = 0; byte < 256; ++byte) {
    const char standIn = asciiStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << "byte " << byte;
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(standIn, static_cast<char>(byte)) << "byte " << byte;
    }
  }
  const struct {
    std::uint8_t byte;
    char standIn;
  } cases[] = {
      {0x00, ' '}, {0x1A, '>'}, {0x80, 'C'}, {0x82, 'e'}, {0x99, 'O'}, {0xA4, 'n'},
      {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '-'}, {0xC5, '+'}, {0xDA, '+'},
      {0xD9, '+'}, {0xDB, '#'}, {0xE1, 's'}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(asciiStandIn(c.byte), c.standIn) << "byte " << int{c.byte};
}

}  // namespace
}  // namespace palverin
