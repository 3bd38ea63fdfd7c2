// Reading text files: the line rules, single bytes, the end of the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ledger_dir.h"
#include "support/memory_host_files.h"
#include "support/open_files.h"
#include "support/scripted_keys.h"

namespace palverin::testing {
namespace {

// Makes control codes and bytes from 0x7F on visible in failure messages: 0x1A becomes <1A>, its
// high half 1 and its low half 10 each picking a digit.
std::string printable(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    // Plain char may be signed, and a byte such as 0xFF would then be negative and index outside
    // the digits below.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      shown += std::string("<") + kHex[byte >> 4] + kHex[byte & 15] + ">";
    }
  }
  return shown;
}

// Every line `readLine` gives until `atEnd`, then whether a further read fails with 62.
std::vector<std::string> allLines(FileTable& files, TextFile file) {
  std::vector<std::string> lines;
  // Bounds the loop in case `atEnd` never turns true. No case in this file has anywhere near 100
  // lines.
  for (int guard = 0; guard < 100; ++guard) {
    auto end = files.atEnd(file);
    // A failing `atEnd` ends the list just as the end of the file does, so it shows up only as
    // missing lines.
    if (!end || *end) break;
    auto line = files.readLine(file);
    if (!line) {
      // A failed read is put in the list as a line of its own, so the comparison shows where it
      // happened and with which number.
      lines.push_back("<failed " + std::to_string(static_cast<int>(line.error())) + ">");
      break;
    }
    lines.push_back(*line);
  }
  return lines;
}

struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

// Takes `dir` and `files` from the base fixture; the tests below share no other state.
class ReadLineTest : public LedgerDirTest {};

TEST_F(ReadLineTest, LineRules) {
  const std::string mark = "\x1A";
  // What a CR or LF means depends on the byte before it. A CR ends the line and takes a LF right
  // after it along, but a CR right after a LF is data, so A LF CR B CR is a single line. In A CR
  // CR LF the first CR ends "A" and the second, with its LF, ends an empty line.
  const LineCase cases[] = {
      {"A\rB\r\n", {"A", "B"}},
      {"A\r\rB\r\n", {"A", "", "B"}},
      {"A\nB\r\n", {"A\nB"}},
      {"A\n\rB\r", {"A\n\rB"}},
      {"\r\n\r\n", {"", ""}},
      {"A\nB\nC\n", {"A\nB\nC\n"}},               // LF alone never ends a line
      {std::string("A\0B\0\r\n", 6), {"AB"}},     // NUL dropped
      {std::string("\0\r\n", 3), {""}},
      {"last line", {"last line"}},
      {"A\r\nB", {"A", "B"}},
      {"A\r\n" + mark + "B\r\n", {"A"}},
      {"A" + mark + "B", {"A"}},
      {"A\r" + mark, {"A"}},
      {"A\r\r\n", {"A", ""}},
      {"  blanks  \r\n", {"  blanks  "}},
      {"\n\r", {"\n\r"}},
      {"\r", {""}},
      {"A\rX", {"A", "X"}},                        // the byte after a lone CR starts the next line
      {"\xFF\x80\r\n", {"\xFF\x80"}},
  };
  for (const LineCase& c : cases) {
    dir.write("CASE.TXT", c.bytes);
    PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
    std::vector<std::string> shown;
    // Found and expected lines are both made printable, so a mismatch in control codes can be read
    // in the message.
    for (const std::string& line : allLines(files, file)) shown.push_back(printable(line));
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(printable(line));
    EXPECT_EQ(shown, expected) << "bytes: " << printable(c.bytes);
    // Reading past the end must fail without disturbing the state: `atEnd` is asked again after
    // the failure and is still true.
    auto past = files.readLine(file);
    ASSERT_FALSE(past) << "read past the end of " << printable(c.bytes);
    EXPECT_EQ(past.error(), FailureKind::InputPastEndOfFile);
    EXPECT_TRUE(*files.atEnd(file)) << printable(c.bytes);
    // The next case rewrites the same file, so this opening has to be finished first.
    ASSERT_TRUE(files.closeFile(file));
  }
}

TEST_F(ReadLineTest, EmptyFileAndFileBeginningWithTheMarkAreAtTheirEnd) {
  // The third literal is in two pieces because A, B and C are hex digits and would be taken into
  // the escape before them.
  for (const std::string bytes : {"", "\x1A", "\x1A" "ABC\r\n"}) {
    dir.write("CASE.TXT", bytes);
    PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
    // Asked before any read, so the end has to be found by looking at the file and not remembered
    // from an earlier failure.
    EXPECT_TRUE(*files.atEnd(file)) << printable(bytes);
    EXPECT_EQ(files.readLine(file).error(), FailureKind::InputPastEndOfFile) << printable(bytes);
    EXPECT_EQ(files.readChar(file).error(), FailureKind::InputPastEndOfFile) << printable(bytes);
    ASSERT_TRUE(files.closeFile(file));
  }
}

TEST_F(ReadLineTest, ReadCharGivesEveryByteUpToTheMark) {
  // The length is given because the text holds a NUL. Unlike `readLine`, `readChar` passes on CR,
  // LF and NUL unchanged; the five bytes before the mark come back and the B behind it does not.
  dir.write("CASE.TXT", std::string("A\r\n\0\n\x1A" "B", 7));
  PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
  std::string read;
  while (!*files.atEnd(file)) read += *files.readChar(file);
  EXPECT_EQ(read, std::string("A\r\n\0\n", 5));
  EXPECT_EQ(files.readChar(file).error(), FailureKind::InputPastEndOfFile);
  EXPECT_TRUE(*files.atEnd(file));
}

TEST_F(ReadLineTest, AtEndStaysTrueAfterTheMarkEvenWhenTheFileGrows) {
  dir.write("CASE.TXT", "A\r\n\x1A");
  PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
  EXPECT_EQ(*files.readLine(file), "A");
  EXPECT_TRUE(*files.atEnd(file));
  // The new contents have a B at offset 3, where the mark was. A reader that looked at the file
  // again would find a further line there.
  dir.write("CASE.TXT", "A\r\nBBBBBB\r\n");
  EXPECT_TRUE(*files.atEnd(file));
  EXPECT_FALSE(files.readLine(file));
}

TEST_F(ReadLineTest, LinesCrossTheBufferBoundary) {
  // A CR LF split by a refill, and a line longer than two buffers.
  const std::string first(kTextBufferSize - 1, 'a');
  // Stays 10 below the longest line allowed, so it has to be read and not refused.
  const std::string second(kMaxLineLength - 10, 'b');
  dir.write("CASE.TXT", first + "\r\n" + second + "\r\n" + "c");
  PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
  EXPECT_EQ(*files.readLine(file), first);
  EXPECT_EQ(*files.readLine(file), second);
  EXPECT_EQ(*files.readLine(file), "c");
  EXPECT_TRUE(*files.atEnd(file));
}

// Every line nextLine gives, one by one.
std::vector<std::string> nextLines(FileTable& files, TextFile file) {
  std::vector<std::string> lines;
  std::string room;
  for (;;) {
    const auto line = files.nextLine(file, room);
    // A failure and the end of the file both stop the list here, and the caller cannot tell them
    // apart.
    if (!line || !*line) break;
    // Copied into a string of its own before the next call is given `room` again.
    lines.emplace_back(**line);
  }
  return lines;
}

// The length has to be stated: the first byte is NUL, and without it the view would be empty. 0x7F
// is not included, so a line holding it still counts as plain.
constexpr std::string_view kControls{"\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                                     "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f",
                                     32};

// Lines taken whole a run at a time (runs cut by `limit`, and by a refusal
// of every `refuse`th line offered), the others read by nextLine: the same
// lines as nextLine alone, each run the bytes of its lines with CR LF, and
// each line said to be plain exactly when it holds no control code.
TEST_F(ReadLineTest, LinesTakenWholeAreTheLinesNextLineGives) {
  const std::string mark = "\x1A";
  std::string assorted;
  for (int i = 0; i < 6000; ++i) {
    assorted += std::string(static_cast<std::size_t>(i * 7 % 90), static_cast<char>('a' + i % 26));
    assorted += i % 97 == 0 ? "\t" : "";
    assorted += i % 211 == 0 ? "\r" : (i % 307 == 0 ? std::string("\0", 1) : "\r\n");
  }
  // The two texts sized by `kTextBufferSize` put the first CR LF exactly at the end of the buffer
  // and then across its edge.
  const std::string texts[] = {
      "A\rB\r\n", "A\nB\r\nC\r\n", "\r\n\r\nX", "A\r\n" + mark + "B\r\n", "A\r\nB\r\n" + mark,
      std::string(kTextBufferSize - 2, 'x') + "\r\nY\r\n", std::string(kTextBufferSize - 1, 'x') + "\r\nY\r\n",
      assorted,
      assorted + mark + "Z\r\n",
  };
  for (const std::string& text : texts) {
    // The limit counts the CR LF too. With 0 not even an empty line fits and each line must come
    // from `nextLine`; with 2 only empty lines can be taken whole.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{2}, std::size_t{100}, kMaxLineLength}) {
      for (const int refuse : {0, 3}) {
        SCOPED_TRACE(::testing::Message() << printable(text.substr(0, 40)) << " (" << text.size()
                                        << " bytes), limit " << limit << ", refusing every " << refuse);
        dir.write("CASE.TXT", text);
        PALVERIN_ASSERT_OK_AND_ASSIGN(alone, files.openForReading("CASE.TXT"));
        // The reference comes from an opening of its own, read to the end and closed before the
        // mixed reading starts.
        const std::vector<std::string> expected = nextLines(files, alone);
        ASSERT_TRUE(files.closeFile(alone));

        PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
        std::vector<std::string> lines;
        std::string room;
        int offered = 0;
        for (int guard = 0; guard < 100000; ++guard) {
          std::string taken;
          const auto run = files.takeWholeLines(file, limit, [&](std::string_view line, bool plain) {
            EXPECT_EQ(plain, line.find_first_of(kControls) == std::string_view::npos) << printable(line);
            // Returns before anything is recorded, since a refused line is not consumed. It comes
            // back in a later round, either offered anew or through `nextLine`, and recording it
            // here would list it twice.
            if (refuse != 0 && ++offered % refuse == 0) return false;
            taken += std::string(line) + "\r\n";
            lines.emplace_back(line);
            return true;
          });
          ASSERT_TRUE(run);
          EXPECT_EQ(std::string(*run), taken);
          EXPECT_LE(run->size(), limit);
          // After a run that took something, whole lines are tried again. An empty run means the
          // next line cannot be taken this way, and without the `nextLine` below the loop would
          // stand still.
          if (!run->empty()) continue;
          const auto line = files.nextLine(file, room);
          ASSERT_TRUE(line);
          if (!*line) break;
          lines.emplace_back(**line);
        }
        EXPECT_EQ(lines, expected);
        ASSERT_TRUE(files.closeFile(file));
      }
    }
  }
}

// A host may hand back fewer bytes than asked for: a CR and its LF, or a LF
// and the CR after it, can then arrive in different reads.
TEST(ReadLineShortReads, LineRulesHoldWhateverSizeTheReadsCome) {
  // In the third row a NUL is dropped from the line but still parts its neighbours: after LF NUL
  // the CR ends the line, and after CR NUL the LF is data that starts the next one. The length of
  // 10 takes in the literal's own closing NUL, which is dropped as well.
  const LineCase cases[] = {
      {"A\r\nB\r\rC\r\n", {"A", "B", "", "C"}},
      {"A\n\rB\r\nC\n\r\r\n", {"A\n\rB", "C\n\r"}},
      {std::string("A\n\0\rB\r\0\nC", 10), {std::string("A\n"), "B", "\nC"}},
      {"AB\r\x1A\nC", {"AB"}},
  };
  // In the first case a first read of 2 bytes ends between the CR and its LF, so the reader has to
  // remember the CR across reads.
  const std::vector<std::vector<std::size_t>> readSizes = {{1}, {2}, {3, 1}, {1, 511}};
  for (const LineCase& c : cases) {
    for (const std::vector<std::size_t>& sizes : readSizes) {
      // A new host and table for each combination, so neither read sizes nor buffered bytes carry
      // over from the one before.
      MemoryHostFiles host;
      host.write("CASE.TXT", c.bytes);
      host.cutReadsTo(sizes);
      FileTable files(host);
      PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
      EXPECT_EQ(allLines(files, file), c.lines)
          << printable(c.bytes) << " read " << sizes.front() << " bytes at a time first";
    }
  }
}

TEST_F(ReadLineTest, LongestLineIsReadAndALongerOneFailsWithOutOfStringSpace) {
  const std::string longest(kMaxLineLength, 'x');
  // The second line is longer than the limit by the single letter y.
  dir.write("CASE.TXT", longest + "\r\n" + longest + "y\r\nnext\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
  EXPECT_EQ(*files.readLine(file), longest);
  auto tooLong = files.readLine(file);
  ASSERT_FALSE(tooLong);
  EXPECT_EQ(tooLong.error(), FailureKind::OutOfStringSpace);
}

TEST_F(ReadLineTest, NulBytesDoNotCountTowardsTheLimit) {
  std::string bytes;
  // Twice the limit in bytes but only the limit in letters. There is no line end, so the line is
  // closed by the end of the file.
  for (std::size_t i = 0; i < kMaxLineLength; ++i) bytes += std::string("x\0", 2);
  dir.write("CASE.TXT", bytes);
  PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("CASE.TXT"));
  EXPECT_EQ(*files.readLine(file), std::string(kMaxLineLength, 'x'));
}

// A line that never ends (NUL bytes are dropped, so it never grows to the
// limit either) gives way to a break request within 64 KB of reading; a
// short line is read whole, the break being the next step's to act on.
TEST_F(ReadLineTest, ABreakRequestIsSeenInsideALongLine) {
  // 4,194,304 NUL bytes, 64 times the 64 KB within which the break must be noticed.
  dir.write("ZEROS.DAT", std::string(4 << 20, '\0') + "end\r\n");
  dir.write("SHORT.DAT", "short\r\n");
  ScriptedKeys keys;
  keys.requestBreak();
  files.noticeBreaksFrom(keys);
  PALVERIN_ASSERT_OK_AND_ASSIGN(zeros, files.openForReading("ZEROS.DAT"));
  const Result<std::string> line = files.readLine(zeros);
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error(), FailureKind::BreakRequested);
  // The break request has not been withdrawn, so this shows that a short line is returned in spite
  // of it.
  PALVERIN_ASSERT_OK_AND_ASSIGN(shortFile, files.openForReading("SHORT.DAT"));
  EXPECT_EQ(files.readLine(shortFile), "short");

  // With keys that ask for no break, the same file is read through to "end", so the earlier
  // failure came from the request and not from the contents.
  ScriptedKeys quiet;
  files.noticeBreaksFrom(quiet);
  PALVERIN_ASSERT_OK_AND_ASSIGN(again, files.openForReading("ZEROS.DAT"));
  EXPECT_EQ(files.readLine(again), "end");
}

TEST_F(ReadLineTest, OperationsOnAFileNotOpenForReadingFail) {
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  // The handle is valid but opened for writing, which gives a different failure from the closed
  // handle further down.
  EXPECT_EQ(files.readLine(out).error(), FailureKind::BadFileMode);
  ASSERT_TRUE(files.closeFile(out));
  EXPECT_FALSE(testing::isOpen(files, out));
  EXPECT_EQ(files.readLine(out).error(), FailureKind::BadFileNameOrNumber);
  EXPECT_TRUE(files.closeFile(out)) << "closing a closed file does nothing";
}

TEST_F(ReadLineTest, OpeningForReadingFailures) {
  dir.makeDirectory("SUB.DAT");
  EXPECT_EQ(files.openForReading("MISSING.TXT").error(), FailureKind::FileNotFound);
  EXPECT_EQ(files.openForReading("NODIR\\MISSING.TXT").error(), FailureKind::PathNotFound);
  EXPECT_EQ(files.openForReading("SUB.DAT").error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(files.openForReading("A*.TXT").error(), FailureKind::BadFileName);
  // A drive that is not there counts as a missing path; the name itself is well formed, unlike the
  // one with a wildcard above.
  EXPECT_EQ(files.openForReading("Q:\\X.TXT").error(), FailureKind::PathNotFound);
}

}  // namespace
}  // namespace palverin::testing
