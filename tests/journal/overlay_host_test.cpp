// The overlay under the undo's dry run: every change is seen through it as
// the real files would show it, and no real file changes.

#include "journal/overlay_host.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ledger_dir.h"

namespace palverin {
namespace {

using testing::LedgerDir;

DosName nameOf(std::string_view text) { return canonicalName(text).value(); }

std::optional<std::string> seen(OverlayHost& overlay, std::string_view name) {
  return overlay.contentsOf(nameOf(name)).value();
}

TEST(OverlayHost, ShowsEveryChangeAsTheFilesWouldAndChangesNoRealFile) {
  LedgerDir dir;
  dir.write("A.DAT", "0123456789");
  dir.write("B.DAT", "BEE");
  OverlayHost overlay(dir.host());

  const HostFile a = overlay.open(nameOf("A.DAT"), HostOpen::ReadWriteCreate).value();
  ASSERT_TRUE(overlay.writeAt(a.handle, 8, std::string_view("XYZ")).has_value());
  EXPECT_EQ(seen(overlay, "A.DAT"), "01234567XYZ");
  // A cut drops the real bytes and the writes beyond it: growing again shows NULs.
  ASSERT_TRUE(overlay.truncate(a.handle, 4).has_value());
  ASSERT_TRUE(overlay.writeAt(a.handle, 6, std::string_view("!")).has_value());
  EXPECT_EQ(seen(overlay, "A.DAT"), std::string("0123\0\0!", 7));
  EXPECT_EQ(overlay.length(a.handle).value(), 7U);
  char piece[3] = {};
  EXPECT_EQ(overlay.readAt(a.handle, 2, piece).value(), 3U);
  EXPECT_EQ(std::string(piece, 3), std::string("23\0", 3));
  ASSERT_TRUE(overlay.close(a.handle).has_value());

  // Moves and removals: the names follow, the bytes go with the file.
  ASSERT_TRUE(overlay.moveFile(nameOf("B.DAT"), nameOf("C.DAT"), std::nullopt).has_value());
  EXPECT_EQ(seen(overlay, "B.DAT"), std::nullopt);
  EXPECT_EQ(seen(overlay, "C.DAT"), "BEE");
  EXPECT_EQ(overlay.moveFile(nameOf("A.DAT"), nameOf("C.DAT"), std::nullopt).error(), FailureKind::FileAlreadyExists);
  ASSERT_TRUE(overlay.remove(nameOf("C.DAT")).has_value());
  EXPECT_EQ(overlay.exists(nameOf("C.DAT")).value(), false);
  EXPECT_EQ(overlay.open(nameOf("C.DAT"), HostOpen::Read).error(), FailureKind::FileNotFound);
  EXPECT_EQ(overlay.remove(nameOf("C.DAT")).error(), FailureKind::FileNotFound);

  // Made anew, and opened as the pass's own files are.
  EXPECT_EQ(overlay.open(nameOf("A.DAT"), HostOpen::CreateNew).error(), FailureKind::FileAlreadyExists);
  const HostFile d = overlay.open(nameOf("D.DAT"), HostOpen::CreateNew).value();
  EXPECT_EQ(overlay.length(d.handle).value(), 0U);
  // A file made here is one file under its new name too, as a move checks.
  const FileIdentity made = overlay.identity(d.handle).value();
  ASSERT_TRUE(overlay.close(d.handle).has_value());
  ASSERT_TRUE(overlay.moveFile(nameOf("D.DAT"), nameOf("E.DAT"), made).has_value());
  EXPECT_EQ(overlay.identityOf(nameOf("E.DAT")).value(), made);
  const HostFile emptied = overlay.open(nameOf("A.DAT"), HostOpen::WriteTruncate).value();
  ASSERT_TRUE(overlay.close(emptied.handle).has_value());
  EXPECT_EQ(seen(overlay, "A.DAT"), "");

  EXPECT_EQ(dir.read("A.DAT"), "0123456789");
  EXPECT_EQ(dir.read("B.DAT"), "BEE");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"A.DAT", "B.DAT"}));
}

}  // namespace
}  // namespace palverin
