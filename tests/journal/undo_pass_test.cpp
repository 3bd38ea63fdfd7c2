// --undo N and --undo --to N: a pass taken back from the middle of the
// journal, alone when no later pass touched its files, and refused, naming
// them, when one did.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "files/dos_name.h"
#include "journal/journal_rig.h"
#include "journal/overlay_host.h"

namespace palverin {
namespace {

using testing::JournalRig;

constexpr std::size_t kRecord = 47;

std::string sixAccounts() {
  std::string index;
  for (int n = 101; n <= 106; ++n) index += "00" + std::to_string(n) + (n % 2 == 1 ? "ABLE\r\n" : "BAKER\r\n");
  return index;
}

void writeSixDataFiles(JournalRig& rig) {
  for (int n = 101; n <= 106; ++n) {
    std::string lines;
    for (int line = 0; line <= n - 101; ++line) lines += "LINE " + std::to_string(line) + " OF " + std::to_string(n) + "\r\n";
    rig.write("LED00" + std::to_string(n) + ".DAT", lines);
  }
}

// The index with records `from` to `to` (counted from 1) taken from `other`.
std::string withRecords(std::string index, const std::string& other, std::size_t from, std::size_t to) {
  index.replace((from - 1) * kRecord, (to - from + 1) * kRecord, other.substr((from - 1) * kRecord, (to - from + 1) * kRecord));
  return index;
}

TEST(UndoPass, AMiddlePassComesBackAloneAndEveryOtherFileStaysAsItIs) {
  JournalRig rig(sixAccounts());
  writeSixDataFiles(rig);
  rig.prepare();
  const auto before = rig.ledgerFiles();
  ASSERT_EQ(rig.runPasses({"101 102", "103 104", "105 106"}), 0);
  const auto after = rig.ledgerFiles();

  const CommandReport undone = undoPass(rig.dir.host(), "", 2);
  ASSERT_EQ(undone.status, 0) << undone.err;
  auto expected = after;
  expected["LED00103.DAT"] = before.at("LED00103.DAT");
  expected["LED00104.DAT"] = before.at("LED00104.DAT");
  expected["LEDGER.NDX"] = withRecords(after.at("LEDGER.NDX"), before.at("LEDGER.NDX"), 3, 4);
  EXPECT_EQ(rig.ledgerFiles(), expected);

  const std::string history = rig.history().out;
  EXPECT_NE(history.find("complete           00102\n"), std::string::npos) << history;
  EXPECT_NE(history.find("undone             00104\n"), std::string::npos) << history;
  EXPECT_NE(history.find("complete           00106\n"), std::string::npos) << history;

  // Plain --undo goes on with the newest pass still done, then the first.
  for (const std::uint32_t pass : {3U, 1U}) {
    const CommandReport next = rig.undo();
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(next.out.starts_with("Undid pass " + std::to_string(pass) + " ")) << next.out;
  }
  EXPECT_EQ(rig.ledgerFiles(), before);
}

TEST(UndoPass, RefusesWhileALaterPassSharesItsFilesAndNamesIt) {
  JournalRig rig(sixAccounts());
  writeSixDataFiles(rig);
  rig.prepare();
  const auto before = rig.ledgerFiles();
  // Pass 2 appends to pass 1's base; pass 3 takes pass 1's duplicate's
  // number as its base and pass 2's (already moved) as a duplicate; pass 4
  // touches nothing of theirs.
  ASSERT_EQ(rig.runPasses({"101 102", "101 103", "102 103 104", "105 106"}), 0);
  const auto after = rig.ledgerFiles();
  const std::string journal = rig.read("LEDGER.JNL");

  struct Refusal {
    std::uint32_t pass;
    std::string err;
  };
  const Refusal refusals[] = {
      {1, "palverin: cannot undo pass 1 alone: later passes 3 and 2 depend on its files; run palverin --undo 3, "
          "then palverin --undo 2, then palverin --undo 1\n"},
      {2, "palverin: cannot undo pass 2 alone: later pass 3 depends on its files; run palverin --undo 3, then "
          "palverin --undo 2\n"},
      {9, "palverin: there is no pass 9 in the journal\n"},
  };
  for (const Refusal& refusal : refusals) {
    const CommandReport refused = undoPass(rig.dir.host(), "", refusal.pass);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, refusal.err);
    EXPECT_EQ(rig.ledgerFiles(), after) << "pass " << refusal.pass;
    EXPECT_EQ(rig.read("LEDGER.JNL"), journal);
  }

  // Every pass after 1, newest first; then pass 1 is alone and comes back too.
  const CommandReport to = undoPassesAfter(rig.dir.host(), "", 1);
  ASSERT_EQ(to.status, 0) << to.err;
  EXPECT_NE(to.out.find("Undid pass 4 "), std::string::npos);
  EXPECT_LT(to.out.find("Undid pass 3 "), to.out.find("Undid pass 2 ")) << to.out;
  EXPECT_EQ(to.out.find("Undid pass 1 "), std::string::npos);
  EXPECT_EQ(undoPassesAfter(rig.dir.host(), "", 1).err, "palverin: no pass after pass 1 is left to undo\n");
  EXPECT_EQ(undoPass(rig.dir.host(), "", 3).err, "palverin: pass 3 is undone already\n");
  ASSERT_EQ(undoPass(rig.dir.host(), "", 1).status, 0);
  EXPECT_EQ(rig.ledgerFiles(), before);
}

// The pass numbers of the commands a refusal advises, in its order.
std::vector<std::uint32_t> advisedUndos(const std::string& err) {
  std::vector<std::uint32_t> numbers;
  const std::string command = "palverin --undo ";
  for (std::size_t at = err.find(command); at != std::string::npos; at = err.find(command, at + 1))
    numbers.push_back(static_cast<std::uint32_t>(std::stoul(err.substr(at + command.size()))));
  return numbers;
}

TEST(UndoPass, TheAdviceOfARefusalFollowedTakesBackTheChainAndKeepsEveryOtherPass) {
  JournalRig rig(sixAccounts());
  writeSixDataFiles(rig);
  rig.prepare();
  const auto before = rig.ledgerFiles();
  // Pass 3 shares pass 1's base; pass 4 shares only pass 3's duplicate (its
  // number as the base); pass 2 touches none of theirs.
  ASSERT_EQ(rig.runPasses({"101 102", "105 106", "101 103", "103 104"}), 0);
  const auto after = rig.ledgerFiles();

  const CommandReport refused = undoPass(rig.dir.host(), "", 1);
  ASSERT_EQ(refused.status, 1);
  const std::vector<std::uint32_t> advised = advisedUndos(refused.err);
  ASSERT_EQ(advised, (std::vector<std::uint32_t>{4, 3, 1})) << refused.err;
  for (const std::uint32_t pass : advised) {
    const CommandReport undone = undoPass(rig.dir.host(), "", pass);
    ASSERT_EQ(undone.status, 0) << "pass " << pass << ": " << undone.err;
  }

  const std::string history = rig.history().out;
  EXPECT_NE(history.find("complete           00106\n"), std::string::npos) << history;
  auto expected = before;
  expected["LED00105.DAT"] = after.at("LED00105.DAT");
  expected.erase("LED00106.DAT");
  expected["LEDGER.NDX"] = withRecords(before.at("LEDGER.NDX"), after.at("LEDGER.NDX"), 5, 6);
  EXPECT_EQ(rig.ledgerFiles(), expected);
}

// Every file of the directory and of the folder, by name (the folder's as
// "LEDGER.UND\\NAME"), with its bytes.
std::map<std::string, std::string> everyFile(const JournalRig& rig) {
  std::map<std::string, std::string> found;
  for (const std::string& name : rig.dir.entries())
    if (name != "LEDGER.UND") found[name] = rig.dir.read(name);
  if (std::filesystem::is_directory(rig.dir.path("LEDGER.UND")))
    for (const std::string& name : rig.dir.entries("LEDGER.UND"))
      found["LEDGER.UND\\" + name] = rig.dir.read("LEDGER.UND/" + name);
  return found;
}

// The dry run's words for what the real undo says it did.
std::string asDone(std::string text) {
  const std::pair<std::string_view, std::string_view> words[] = {
      {"Would undo", "Undid"},
      {"would be cut back", "cut back"},
      {"would be removed", "removed"},
      {"is already", "was already"},
      {"would be given back", "given back"},
      {"would come back from", "back from"},
      {"A dry run: nothing was changed.\n", ""},
  };
  for (const auto& [would, did] : words)
    for (std::size_t at = text.find(would); at != std::string::npos; at = text.find(would, at + did.size()))
      text.replace(at, would.size(), did);
  return text;
}

// The dry run changes no file, says what the real undo then says, refuses
// as it refuses, and leaves in its overlay the very bytes the undo leaves.
TEST(UndoPass, ADryRunIsTheRealUndoWithNothingChanged) {
  JournalRig rig(sixAccounts());
  writeSixDataFiles(rig);
  rig.prepare();
  // Pass 3 shares pass 1's base, pass 4 pass 2's; pass 4 also creates the
  // data file of its base, whose own file was moved by pass 2.
  ASSERT_EQ(rig.runPasses({"101 102", "103 104", "101 105", "104 106"}), 0);

  struct Case {
    std::optional<std::uint32_t> pass;
    std::optional<std::uint32_t> after;
    int status;
  };
  const Case cases[] = {
      {2, std::nullopt, 1},             // pass 4 depends on it
      {3, std::nullopt, 0},             // alone
      {std::nullopt, 0, 0},             // the three left, newest first
      {std::nullopt, 0, 1},             // nothing left after pass 0
  };
  for (const Case& c : cases) {
    const std::string label = c.after ? "--to " + std::to_string(*c.after) : std::to_string(*c.pass);
    const auto before = everyFile(rig);
    auto undo = [&](HostFiles& host, UndoMode mode) {
      return c.after ? undoPassesAfter(host, "", *c.after, mode) : undoPass(host, "", c.pass, mode);
    };
    OverlayHost overlay(rig.dir.host());
    const CommandReport dry = undo(overlay, UndoMode::dryRun);
    EXPECT_EQ(everyFile(rig), before) << label;
    EXPECT_EQ(undoDryRun(rig.dir.host(), "", c.pass, c.after).out, dry.out + "A dry run: nothing was changed.\n");

    // What the overlay holds under each name the directory had or will have
    // (read now: it reads through to the real files the undo will move).
    std::map<std::string, std::optional<std::string>> overlaid;
    for (const std::string_view name : {"LED00101.DAT", "LED00102.DAT", "LED00103.DAT", "LED00104.DAT", "LED00105.DAT",
                                    "LED00106.DAT", "LEDGER.NDX", "LEDGER.JNL"})
      overlaid[std::string(name)] = std::nullopt;
    for (const auto& [name, bytes] : before) overlaid[name] = std::nullopt;
    for (auto& [name, bytes] : overlaid) {
      const Result<DosName> dosName = canonicalName(name);
      ASSERT_TRUE(dosName.has_value()) << name;
      auto inOverlay = overlay.contentsOf(*dosName);
      ASSERT_TRUE(inOverlay.has_value()) << label << ": " << name;
      bytes = std::move(*inOverlay);
    }

    const CommandReport real = undo(rig.dir.host(), UndoMode::real);
    EXPECT_EQ(real.status, c.status) << label << ": " << real.err;
    EXPECT_EQ(dry.status, real.status) << label;
    EXPECT_EQ(dry.err, real.err) << label;
    EXPECT_EQ(asDone(dry.out), real.out) << label;
    std::map<std::string, std::optional<std::string>> left;
    for (const auto& [name, bytes] : everyFile(rig)) left[name] = bytes;
    for (const auto& [name, bytes] : overlaid)
      if (!left.contains(name)) left[name] = std::nullopt;
    EXPECT_EQ(overlaid, left) << label;
  }
}

}  // namespace
}  // namespace palverin
