#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palverin {
namespace {

using Events = std::vector<KeyEvent>;

KeyEvent ch(std::uint8_t c) { return KeyEvent::of(Key::character(c)); }
KeyEvent sc(std::uint8_t s) { return KeyEvent::of(Key::scan(s)); }

std::string describe(const Events& events) {
  std::string text;
  for (const KeyEvent& e : events) {
    if (e.kind == KeyEvent::Kind::breakRequest)
      text += "[break]";
    else
      text += (e.key.extended ? "[scan " : "[char ") + std::to_string(e.key.code) + "]";
  }
  return text;
}

std::string printable(const std::string& bytes) {
  std::string text;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    text += c == 0x1B ? std::string("ESC") : c < 0x20 || c >= 0x7F ? "\\x" + std::to_string(c) : std::string(1, byte);
  }
  return text;
}

// Everything fed at once, then the timeout (which must add nothing for a
// complete sequence).
Events decodeWhole(const std::string& bytes) {
  KeyDecoder decoder;
  Events events = decoder.feed(bytes);
  for (const KeyEvent& e : decoder.timeout()) events.push_back(e);
  return events;
}

Events decodeByteByByte(const std::string& bytes) {
  KeyDecoder decoder;
  Events events;
  for (char c : bytes)
    for (const KeyEvent& e : decoder.feed(std::string(1, c))) events.push_back(e);
  for (const KeyEvent& e : decoder.timeout()) events.push_back(e);
  return events;
}

struct Case {
  std::string bytes;
  Events expected;
};

const std::vector<Case>& sequenceCases() {
  static const std::vector<Case> cases = {
      // arrows, CSI and SS3 (application mode) forms
      {"\x1b[A", {sc(scan::kUp)}}, {"\x1b[B", {sc(scan::kDown)}}, {"\x1b[C", {sc(scan::kRight)}}, {"\x1b[D", {sc(scan::kLeft)}},
      {"\x1bOA", {sc(scan::kUp)}}, {"\x1bOB", {sc(scan::kDown)}}, {"\x1bOC", {sc(scan::kRight)}}, {"\x1bOD", {sc(scan::kLeft)}},
      // Home and End: xterm, application mode, tmux, rxvt
      {"\x1b[H", {sc(scan::kHome)}}, {"\x1bOH", {sc(scan::kHome)}}, {"\x1b[1~", {sc(scan::kHome)}}, {"\x1b[7~", {sc(scan::kHome)}},
      {"\x1b[F", {sc(scan::kEnd)}}, {"\x1bOF", {sc(scan::kEnd)}}, {"\x1b[4~", {sc(scan::kEnd)}}, {"\x1b[8~", {sc(scan::kEnd)}},
      {"\x1b[2~", {sc(scan::kIns)}}, {"\x1b[3~", {sc(scan::kDel)}}, {"\x1b[5~", {sc(scan::kPgUp)}}, {"\x1b[6~", {sc(scan::kPgDn)}},
      // F1-F4 in SS3, old xterm and Linux console forms; F5 to F12
      {"\x1bOP", {sc(scan::kF1)}}, {"\x1bOQ", {sc(60)}}, {"\x1bOR", {sc(61)}}, {"\x1bOS", {sc(62)}},
      {"\x1b[11~", {sc(scan::kF1)}}, {"\x1b[12~", {sc(60)}}, {"\x1b[13~", {sc(61)}}, {"\x1b[14~", {sc(62)}},
      {"\x1b[[A", {sc(scan::kF1)}}, {"\x1b[[B", {sc(60)}}, {"\x1b[[C", {sc(61)}}, {"\x1b[[D", {sc(62)}},
      {"\x1b[[E", {sc(63)}},
      {"\x1b[15~", {sc(63)}}, {"\x1b[17~", {sc(64)}}, {"\x1b[18~", {sc(65)}}, {"\x1b[19~", {sc(66)}},
      {"\x1b[20~", {sc(67)}}, {"\x1b[21~", {sc(scan::kF10)}}, {"\x1b[23~", {sc(scan::kF11)}}, {"\x1b[24~", {sc(scan::kF12)}},
      // Ctrl forms the line entry uses, as xterm and tmux send them
      {"\x1b[1;5D", {sc(scan::kCtrlLeft)}}, {"\x1b[1;5C", {sc(scan::kCtrlRight)}}, {"\x1b[1;5F", {sc(scan::kCtrlEnd)}},
      {"\x1b[1;5H", {sc(scan::kCtrlHome)}}, {"\x1b[5;5~", {sc(scan::kCtrlPgUp)}}, {"\x1b[6;5~", {sc(scan::kCtrlPgDn)}},
      {"\x1b[4;5~", {sc(scan::kCtrlEnd)}}, {"\x1b[1;5~", {sc(scan::kCtrlHome)}},
      // Shift, Ctrl and Alt function keys
      {"\x1b[1;2P", {sc(84)}}, {"\x1b[1;5P", {sc(94)}}, {"\x1b[1;3P", {sc(104)}},
      {"\x1b[1;2S", {sc(87)}}, {"\x1b[15;2~", {sc(88)}}, {"\x1b[21;5~", {sc(103)}},
      {"\x1b[21;3~", {sc(113)}}, {"\x1b[23;2~", {sc(135)}}, {"\x1b[24;2~", {sc(136)}},
      {"\x1b[23;5~", {sc(137)}}, {"\x1b[24;5~", {sc(138)}}, {"\x1b[23;3~", {sc(139)}},
      {"\x1b[24;3~", {sc(140)}},
      // Alt wins over Ctrl, Ctrl over Shift; Shift on a grey key is the plain key
      {"\x1b[1;7D", {sc(155)}}, {"\x1b[1;6D", {sc(scan::kCtrlLeft)}}, {"\x1b[1;2A", {sc(scan::kUp)}},
      {"\x1b[Z", {sc(scan::kShiftTab)}},
      // Esc then a printable byte (what Alt+key sends) is Esc, then that key
      {"\x1b" "a", {ch(27), ch('a')}}, {"\x1bQ", {ch(27), ch('Q')}}, {"\x1b" "1", {ch(27), ch('1')}},
      {"\x1b~", {ch(27), ch('~')}}, {"\x1b\x7f", {ch(27), ch(8)}}, {"\x1b\xc3\xa9", {ch(27), ch(0x82)}},
      // plain bytes
      {"\x7f", {ch(8)}}, {"\x08", {ch(8)}}, {"\x03", {ch(3)}}, {"\r", {ch(13)}}, {"\t", {ch(9)}},
      {"\x1c", {ch(28)}}, {"\x1d", {ch(29)}}, {std::string(1, '\0'), {sc(3)}}, {"aZ ~", {ch('a'), ch('Z'), ch(' '), ch('~')}},
      // the break key: Ctrl+Alt+C
      {"\x1b\x03", {KeyEvent::breakRequest()}},
      // UTF-8 back to code page 437
      {"\xc3\xa9", {ch(0x82)}}, {"\xc3\x87", {ch(0x80)}}, {"\xe2\x94\x82", {ch(0xB3)}},
      {"\xc2\xa0", {ch(0xFF)}}, {"\xe2\x96\x88x", {ch(0xDB), ch('x')}},
  };
  return cases;
}

TEST(KeyDecoder, DecodesEveryTableSequenceWholeAndSplitByteByByte) {
  for (const Case& c : sequenceCases()) {
    EXPECT_EQ(describe(decodeWhole(c.bytes)), describe(c.expected)) << printable(c.bytes);
    EXPECT_EQ(describe(decodeByteByByte(c.bytes)), describe(c.expected)) << "split: " << printable(c.bytes);
  }
}

TEST(KeyDecoder, SequencesFollowingOneAnotherInOneFeed) {
  std::string all;
  Events expected;
  for (const Case& c : sequenceCases()) {
    all += c.bytes;
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  }
  KeyDecoder decoder;
  EXPECT_EQ(describe(decoder.feed(all)), describe(expected));
  EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, LoneEscIsEscOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b").empty());
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(describe(decoder.timeout()), describe({ch(27)}));
  EXPECT_FALSE(decoder.pending());
  EXPECT_TRUE(decoder.timeout().empty());
}

TEST(KeyDecoder, EscFollowedQuicklyByAKey) {
  const std::vector<Case> cases = {
      {"\x1b" "1", {ch(27), ch('1')}},               // typed ahead: Esc then 1, not Alt+1
      {"\x1b" "+x", {ch(27), ch('+'), ch('x')}},
      {"\x1b\x1b", {ch(27), ch(27)}},                // Esc twice: two Esc keys
      {"\x1b\r", {ch(27), ch(13)}},                  // Esc then Enter
      {"\x1b\x1b[A", {ch(27), sc(scan::kUp)}},       // Esc then Up
      {"\x1bO", {ch(27), ch('O')}},                  // Esc then O, known only at the timeout
      {"\x1b[", {ch(27), ch('[')}},                  // Esc then [ likewise
  };
  for (const Case& c : cases) EXPECT_EQ(describe(decodeWhole(c.bytes)), describe(c.expected)) << printable(c.bytes);
}

TEST(KeyDecoder, UnknownAndBrokenSequencesAreSwallowedWhole) {
  const std::vector<Case> cases = {
      {"\x1b[99~x", {ch('x')}},
      {"\x1b[?1;2cx", {ch('x')}},         // a device answer
      {"\x1b[200~x", {ch('x')}},          // a paste bracket
      {"\x1b[1;5Ex", {ch('x')}},
      {"\x1b[1;0Dy", {ch('y')}},          // bad modifiers
      {"\x1b[1;5;3Dy", {ch('y')}},
      {"\x1bOZx", {ch('x')}},
      {"\x1b[[Zx", {ch('x')}},
      {"\x1b[12\x1b[A", {sc(scan::kUp)}},        // broken off by the next sequence
      {"\x1b[1;5", {}},                   // incomplete at the timeout
      {"\xe2\x82\xac" "x", {ch('x')}},    // a character with no code page 437 byte
      {"\x80x", {ch('x')}},               // a stray continuation byte
      {"\xc3x", {ch('x')}},               // a broken UTF-8 character
      {"\xe2\x94", {}},                   // incomplete at the timeout
      {"\xe2\x98\xba", {}},               // the smiley of byte 01 is not typed as a character
  };
  for (const Case& c : cases) EXPECT_EQ(describe(decodeWhole(c.bytes)), describe(c.expected)) << printable(c.bytes);
}

TEST(KeyDecoder, SplitAcrossFeedsAtAnyPoint) {
  const std::string bytes = "a\x1b[1;5Db\x1bOP\xc3\xa9\x1b\x03";
  const Events expected = {ch('a'), sc(scan::kCtrlLeft), ch('b'), sc(scan::kF1), ch(0x82), KeyEvent::breakRequest()};
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    KeyDecoder decoder;
    Events events = decoder.feed(bytes.substr(0, cut));
    for (const KeyEvent& e : decoder.feed(bytes.substr(cut))) events.push_back(e);
    EXPECT_EQ(describe(events), describe(expected)) << "cut at " << cut;
    EXPECT_FALSE(decoder.pending());
  }
}

}  // namespace
}  // namespace palverin
