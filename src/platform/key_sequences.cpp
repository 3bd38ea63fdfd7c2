#include "platform/key_sequences.h"

#include <array>
#include <charconv>
#include <string>

namespace palverin {
namespace {

// One key with the forms terminals send for it unmodified (CSI 1;m X and
// CSI n;m ~ modified forms are reduced to these first), and its PC scan codes
// alone and with Shift, Ctrl and Alt. Shift on the grey cursor keys gives the
// plain key, as on the PC. The codes the line entry gives a meaning to go by
// their names; the rest are the PC's numbers.
struct SequenceRow {
  std::array<std::string_view, 4> forms;
  std::uint8_t normal, shift, ctrl, alt;
};

using namespace scan;

constexpr std::array<SequenceRow, 23> kSequences = {{
    {{"[A", "OA"}, kUp, kUp, 141, 152},                          // Up
    {{"[B", "OB"}, kDown, kDown, 145, 160},                      // Down
    {{"[C", "OC"}, kRight, kRight, kCtrlRight, 157},             // Right
    {{"[D", "OD"}, kLeft, kLeft, kCtrlLeft, 155},                // Left
    {{"[H", "OH", "[1~", "[7~"}, kHome, kHome, kCtrlHome, 151},  // Home: xterm, tmux, rxvt
    {{"[F", "OF", "[4~", "[8~"}, kEnd, kEnd, kCtrlEnd, 159},     // End
    {{"[2~"}, kIns, kIns, 146, 162},                             // Ins
    {{"[3~"}, kDel, kDel, 147, 163},                             // Del
    {{"[5~"}, kPgUp, kPgUp, kCtrlPgUp, 153},                     // PgUp
    {{"[6~"}, kPgDn, kPgDn, kCtrlPgDn, 161},                     // PgDn
    {{"OP", "[P", "[11~", "[[A"}, kF1, 84, 94, 104},             // F1: xterm, modified, rxvt, Linux console
    {{"OQ", "[Q", "[12~", "[[B"}, 60, 85, 95, 105},              // F2
    {{"OR", "[R", "[13~", "[[C"}, 61, 86, 96, 106},              // F3
    {{"OS", "[S", "[14~", "[[D"}, 62, 87, 97, 107},              // F4
    {{"[15~", "[[E"}, 63, 88, 98, 108},                          // F5
    {{"[17~"}, 64, 89, 99, 109},                                 // F6
    {{"[18~"}, 65, 90, 100, 110},                                // F7
    {{"[19~"}, 66, 91, 101, 111},                                // F8
    {{"[20~"}, 67, 92, 102, 112},                                // F9
    {{"[21~"}, kF10, 93, 103, 113},                              // F10
    {{"[23~"}, kF11, 135, 137, 139},                             // F11
    {{"[24~"}, kF12, 136, 138, 140},                             // F12
    {{"[Z"}, kShiftTab, kShiftTab, kShiftTab, kShiftTab},        // Shift+Tab
}};

constexpr std::uint8_t kCtrlAtScan = 3;  // Ctrl+@ (Ctrl+2, Ctrl+Space) sends NUL

constexpr std::array<Key, 128> kPlainKeys = [] {
  std::array<Key, 128> keys{};
  for (unsigned b = 0; b < keys.size(); ++b) keys[b] = Key::character(static_cast<std::uint8_t>(b));
  keys[0x00] = Key::scan(kCtrlAtScan);
  keys[0x7F] = Key::character(8);  // Backspace sends DEL or BS; the PC has code 8 for both
  return keys;
}();

struct Reduced {
  std::string form;   // the sequence without its modifier
  int modifier = 1;   // 1 + (Shift 1, Alt 2, Ctrl 4)
};

// "[1;5D" -> "[D" with modifier 5; "[15;2~" -> "[15~" with modifier 2.
std::optional<Reduced> reduce(std::string_view sequence) {
  Reduced reduced;
  const auto semicolon = sequence.find(';');
  if (semicolon == std::string_view::npos) {
    reduced.form = sequence;
    return reduced;
  }
  const std::string_view number = sequence.substr(1, semicolon - 1);
  const std::string_view modifier = sequence.substr(semicolon + 1, sequence.size() - semicolon - 2);
  const char final = sequence.back();
  auto [end, error] = std::from_chars(modifier.data(), modifier.data() + modifier.size(), reduced.modifier);
  if (error != std::errc{} || end != modifier.data() + modifier.size()) return std::nullopt;
  // Built in place: assigning a substring of the input trips GCC 12's
  // restrict check in Release builds.
  reduced.form.assign(1, sequence.front());
  if (final == '~' || number != "1") reduced.form.append(number);
  reduced.form.push_back(final);
  return reduced;
}

std::uint8_t scanFor(const SequenceRow& row, int modifier) {
  const int bits = modifier - 1;
  if (bits & 2) return row.alt;
  if (bits & 4) return row.ctrl;
  if (bits & 1) return row.shift;
  return row.normal;
}

}  // namespace

std::optional<Key> keyForSequence(std::string_view sequence) {
  if (sequence.size() < 2) return std::nullopt;
  const std::optional<Reduced> reduced = reduce(sequence);
  if (!reduced || reduced->modifier < 1) return std::nullopt;
  for (const SequenceRow& row : kSequences)
    for (std::string_view form : row.forms)
      if (!form.empty() && form == reduced->form) return Key::scan(scanFor(row, reduced->modifier));
  return std::nullopt;
}

Key plainKeyFor(std::uint8_t byte) { return kPlainKeys[byte & 0x7F]; }

}  // namespace palverin
