// A command's view of the ledger directory: every name made once, as shown
// and as the host is asked for it.

#include "ledger/directory_view.h"

#include <gtest/gtest.h>

namespace palverin {
namespace {

TEST(DirectoryView, NamesTheDirectorysFilesOnceUnderThePrefix) {
  const Result<DirectoryView> view = DirectoryView::of("C:\\LEDGERS\\");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->index().text, "C:\\LEDGERS\\LEDGER.NDX");
  EXPECT_EQ(view->index().name.file, "LEDGER.NDX");
  EXPECT_EQ(view->journal().text, "C:\\LEDGERS\\LEDGER.JNL");
  EXPECT_EQ(view->folder().text, "C:\\LEDGERS\\LEDGER.UND");
  const Result<NamedFile> data = view->dataFile("00003");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->text, "C:\\LEDGERS\\LED00003.DAT");
  const Result<NamedFile> kept = view->folderFile("00003-07.DAT");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->text, "C:\\LEDGERS\\LEDGER.UND\\00003-07.DAT");
  // A number that could reach outside the data files, or makes a refused name.
  for (const char* number : {"1.2", "0\\1", "000002", "2*"})
    EXPECT_EQ(view->dataFile(number).error(), FailureKind::BadFileName) << number;
  EXPECT_EQ(DirectoryView::of("C:\\A*\\").error(), FailureKind::BadFileName);
}

}  // namespace
}  // namespace palverin
