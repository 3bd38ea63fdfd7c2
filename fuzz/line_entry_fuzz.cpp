// Line entry under any keys: the cursor stays within the text, the text
// within 255 characters, and a refused key changes neither.

#include <cstddef>
#include <cstdint>

#include "console/line_entry.h"
#include "fuzz_check.h"

// Two bytes a key: the first's low bit says extended, the second is the code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin;
  using fuzzing::check;
  LineEntry entry;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const Key key = (data[i] & 1) != 0 ? Key::scan(data[i + 1]) : Key::character(data[i + 1]);
    const LineEntry before = entry;
    const EntryOutcome outcome = applyKey(entry, key);
    check(entry.position <= entry.text.size(), "the cursor stays within the text");
    check(entry.text.size() <= kMaxEntryLength, "at most 255 characters");
    // Tab types blanks until one does not fit: it may change the text and be
    // refused. Right at the end of a full text is refused after switching
    // insert mode off, as the keys that move do before they act.
    const bool tab = key == Key::character(9);
    if (outcome == EntryOutcome::Refused && !tab)
      check(entry.text == before.text && entry.position == before.position &&
                (entry.insert == before.insert || !entry.insert),
            "a refused key changes neither text nor position");
    if (outcome == EntryOutcome::Enter || outcome == EntryOutcome::Abandon)
      check(entry.text == before.text, "ending the entry keeps its text");
  }
  return 0;
}
