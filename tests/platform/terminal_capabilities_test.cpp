#include "platform/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace palverin {
namespace {

std::string systemEntry(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(TerminalCapabilities, CursorAddressingFromTheCompiledEntry) {
  const std::string xterm = systemEntry("/lib/terminfo/x/xterm");
  const std::string dumb = systemEntry("/lib/terminfo/d/dumb");
  if (xterm.empty() || dumb.empty()) GTEST_SKIP() << "no terminfo entries (Debian package ncurses-base)";
  EXPECT_EQ(entryHasCursorAddressing(xterm), true);
  EXPECT_EQ(entryHasCursorAddressing(dumb), false);
  // Not an entry at all, or one cut short before its strings.
  EXPECT_EQ(entryHasCursorAddressing("plain text, no terminfo"), std::nullopt);
  EXPECT_EQ(entryHasCursorAddressing(xterm.substr(0, 40)), std::nullopt);
}

TEST(TerminalCapabilities, OnlyAKnownTerminalIsRefused) {
  EXPECT_FALSE(hasCursorAddressing("dumb"));
  EXPECT_TRUE(hasCursorAddressing(""));                       // TERM unset: nothing known
  EXPECT_TRUE(hasCursorAddressing("no-such-terminal-here"));  // not in the database
  EXPECT_TRUE(hasCursorAddressing("../../etc/passwd"));       // no path is looked up
}

}  // namespace
}  // namespace palverin
