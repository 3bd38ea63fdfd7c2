// Host errors as failure kinds: the table, and the conditions that can be
// produced here for real.

#include "platform/host_errors.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/dos_name.h"
#include "platform/host_file_system.h"
#include "support/ledger_dir.h"
#include "support/open_files.h"

namespace palverin::testing {
namespace {

using enum FailureKind;
using Op = HostOperation;

// The same errno can mean different kinds for different operations, so each row fixes the pair.
// EMFILE is FileNotFound when opening for reading, TooManyFiles for writing and
// PathFileAccessError for update; ENOENT is FileNotFound for reading but PathNotFound for writing.
// A mapping changed for one operation must not leak into the others.
TEST(HostErrors, Table) {
  struct Case {
    Op operation;
    int error;
    FailureKind kind;
  } const cases[] = {
      {Op::OpenForReading, ENOENT, FileNotFound},
      {Op::OpenForReading, EACCES, PathFileAccessError},
      {Op::OpenForReading, EISDIR, PathFileAccessError},
      {Op::OpenForReading, ENOTDIR, PathNotFound},
      {Op::OpenForReading, EMFILE, FileNotFound},
      {Op::OpenForReading, EWOULDBLOCK, PermissionDenied},
      {Op::OpenForReading, EIO, DeviceIoError},
      {Op::OpenForWriting, EMFILE, TooManyFiles},
      {Op::OpenForWriting, ENFILE, TooManyFiles},
      {Op::OpenForWriting, ENOSPC, TooManyFiles},
      {Op::OpenForWriting, EACCES, PathFileAccessError},
      {Op::OpenForWriting, EROFS, PermissionDenied},
      {Op::OpenForWriting, ETXTBSY, PermissionDenied},
      {Op::OpenForWriting, ENOENT, PathNotFound},
      {Op::OpenForUpdate, EMFILE, PathFileAccessError},
      {Op::OpenForUpdate, ENOSPC, TooManyFiles},
      {Op::OpenForUpdate, EROFS, PermissionDenied},
      {Op::OpenForUpdate, EINVAL, PathFileAccessError},
      {Op::Read, EIO, DeviceIoError},
      {Op::Read, ENOMEDIUM, DiskNotReady},
      {Op::Read, EBADMSG, DiskMediaError},
      {Op::Write, ENOSPC, DiskFull},
      {Op::Write, EDQUOT, DiskFull},
      {Op::Write, EFBIG, DiskFull},
      {Op::Write, EROFS, PermissionDenied},
      {Op::Write, EIO, DeviceIoError},
      {Op::Sync, ENOSPC, DiskFull},
      {Op::Close, EDQUOT, DiskFull},
      {Op::Close, EIO, DeviceIoError},
      {Op::Remove, ENOENT, FileNotFound},
      {Op::Remove, EACCES, PathFileAccessError},
      {Op::Remove, EROFS, PermissionDenied},
      {Op::Rename, EXDEV, RenameAcrossDisks},
      {Op::LockDirectory, EWOULDBLOCK, PermissionDenied},
      {Op::LockDirectory, ENOENT, PathNotFound},
      {Op::LockDirectory, ENOLCK, AdvancedFeatureUnavailable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureForErrno(c.operation, c.error), c.kind)
        << "operation " << static_cast<int>(c.operation) << ", errno " << std::strerror(c.error);
  }
}

class HostFailureTest : public LedgerDirTest {};

// An existing directory opened as a file gives PathFileAccessError in each open mode tried here. A
// file standing where a directory part belongs gives PathNotFound, as the ENOTDIR row of the table
// says.
TEST_F(HostFailureTest, ReadingADirectoryAndPastAFileInThePath) {
  dir.makeDirectory("DIR.DAT");
  dir.write("FILE.DAT", "x");
  EXPECT_EQ(files.openForReading("DIR.DAT").error(), PathFileAccessError);
  EXPECT_EQ(files.openForReading("FILE.DAT\\X.DAT").error(), PathNotFound);
  EXPECT_EQ(files.openForAppending("DIR.DAT").error(), PathFileAccessError);
  EXPECT_EQ(files.openRecordFile("DIR.DAT", 47).error(), PathFileAccessError);
}

// A small file system of its own, when this process may mount one.
class SmallFileSystem {
 public:
  // The mount point must exist before the mount. A refused mount is only recorded, not reported as
  // a failure, so a test has to ask mounted() first and skip itself.
  explicit SmallFileSystem(const std::filesystem::path& where) : where_(where) {
    std::filesystem::create_directories(where_);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  // A local of this type is destroyed before the fixture's directory, so the mount is gone before
  // that is cleaned up. The kernel refuses to unmount while a file there is still open.
  ~SmallFileSystem() {
    if (mounted_) ::umount(where_.c_str());
  }
  [[nodiscard]] bool mounted() const { return mounted_; }
  // Remounting keeps the files already written. The kernel refuses it while one of them is open
  // for writing.
  [[nodiscard]] bool makeReadOnly() const {
    return ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

TEST_F(HostFailureTest, AFullFileSystemLosesNothingThatReachedTheFile) {
  SmallFileSystem small(dir.path("SMALL"));
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForAppending("SMALL\\LED00123.DAT"));
  // With the CR and LF that end a line, each one takes 512 bytes, so 128 lines fill the 64k.
  const std::string line(510, 'x');
  Result<void> written;
  std::size_t lines = 0;
  // The first pass relies on a default Result counting as success. The cap of 1000 lies far above
  // the 128 that fit, and only ends the loop if the full disk is never reported.
  while (written && lines < 1000) {
    written = files.writeLine(out, line);
    if (written) ++lines;
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), DiskFull);
  (void)files.closeFile(out);
  const std::string content = dir.read("SMALL/LED00123.DAT");
  // A file open for appending buffers a block of kWriteBlockSize.
  ASSERT_GE(content.size() + kWriteBlockSize, lines * 512) << "at most the last buffer is lost";
  for (std::size_t i = 0; i < content.size(); ++i) {
    // Byte 1022 is 510 within its line and must be CR, byte 1023 must be LF, and byte 1024 starts
    // the next line with x.
    ASSERT_EQ(content[i], (i % 512 < 510) ? 'x' : (i % 512 == 510 ? '\r' : '\n')) << "at byte " << i;
  }
}

TEST_F(HostFailureTest, AReadOnlyFileSystemIsPermissionDenied) {
  SmallFileSystem small(dir.path("RO"));
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  // The file has to be written before the remount. Its 47 bytes make exactly one record of the
  // length used below.
  dir.write("RO/LEDGER.NDX", std::string(47, 'a'));
  ASSERT_TRUE(small.makeReadOnly());
  EXPECT_EQ(files.openForWriting("RO\\LEDGER.NEW").error(), PermissionDenied);
  EXPECT_EQ(files.deleteFile("RO\\LEDGER.NDX").error(), PermissionDenied);
  // Opening for records succeeds although the file system refuses writing, so the refusal only
  // shows at writeRecord.
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("RO\\LEDGER.NDX", 47));
  ASSERT_TRUE(files.readRecord(index, 1));
  EXPECT_EQ(files.writeRecord(index, 1).error(), PathFileAccessError) << "opened for reading only";
  // Closed here so that the unmount at the end of the scope finds no open file.
  ASSERT_TRUE(files.closeAllFiles());
}

}  // namespace
}  // namespace palverin::testing
