#include "command/copy_file.h"

#include <optional>
#include <string>
#include <vector>

#include "command/host_handle.h"

namespace palverin::command {
namespace {

constexpr std::size_t kBlockSize = 1 << 18;
constexpr int kTemporaryNames = 1000;

using CopyResult = std::expected<void, CopyFailure>;

std::unexpected<CopyFailure> problem(CopyProblem what, FailureKind kind) {
  return std::unexpected(CopyFailure{what, kind});
}
std::unexpected<CopyFailure> other(FailureKind kind) { return problem(CopyProblem::Other, kind); }

struct Temporary {
  DosName name;
  HostFile file;
};

// A file beside `destination`, created exclusively under the first free
// temporary name: an entry that appeared under a name since anyone looked is
// never emptied or taken over, it only moves the choice on to the next name.
Result<Temporary> createTemporaryBeside(HostFiles& host, const DosName& destination) {
  DosName name = destination;
  for (int number = 0; number < kTemporaryNames; ++number) {
    std::string digits = std::to_string(number);
    name.file = "COPY" + std::string(4 - digits.size(), '0') + digits + ".$$$";
    if (!name.writtenParts.empty()) name.writtenParts.back() = name.file;
    auto created = host.open(name, HostOpen::CreateNew);
    if (created) return Temporary{name, *created};
    if (created.error() != FailureKind::FileAlreadyExists) return fail(created.error());
  }
  return fail(FailureKind::TooManyFiles);
}

Result<void> copyBytes(HostFiles& host, int from, int to) {
  std::vector<char> block(kBlockSize);
  for (std::uint64_t offset = 0;;) {
    PALVERIN_TRY_ASSIGN(auto got, host.readAt(from, offset, block));
    if (got == 0) return {};
    PALVERIN_TRY(host.writeAt(to, offset, std::span<const char>(block.data(), got)));
    offset += got;
  }
}

// Writes the temporary file completely and durably, and closes it; the caller renames it.
Result<void> writeTemporary(HostFiles& host, int source, HostFile temporary) {
  HostHandle written(host, temporary);
  PALVERIN_TRY(copyBytes(host, source, written.handle()));
  PALVERIN_TRY(host.sync(written.handle()));
  return written.close();
}

}  // namespace

CopyResult copyFile(HostFiles& host, const DosName& source, const DosName& destination) {
  if (source == destination) return problem(CopyProblem::OntoItself, FailureKind::IllegalFunctionCall);

  auto opened = host.open(source, HostOpen::Read);
  if (!opened) {
    const bool missing = opened.error() == FailureKind::FileNotFound;
    return problem(missing ? CopyProblem::SourceMissing : CopyProblem::Other, opened.error());
  }
  HostHandle from(host, *opened);

  auto present = host.exists(destination);
  if (!present) return other(present.error());
  std::optional<HostHandle> to;
  if (*present) {
    auto sourceIdentity = host.identity(from.handle());
    auto destinationIdentity = host.identityOf(destination);
    if (sourceIdentity && destinationIdentity && *sourceIdentity == *destinationIdentity)
      return problem(CopyProblem::OntoItself, FailureKind::IllegalFunctionCall);
    // Opened only to learn whether it may be written.
    auto existing = host.open(destination, HostOpen::RecordAccess);
    if (!existing) return problem(CopyProblem::AccessDenied, existing.error());
    to.emplace(host, *existing);
    if (!to->writable()) return problem(CopyProblem::AccessDenied, FailureKind::PathFileAccessError);
  }

  auto temporary = createTemporaryBeside(host, destination);
  if (!temporary) return other(temporary.error());
  auto written = writeTemporary(host, from.handle(), temporary->file);
  if (written && to) written = host.copyPermissions(destination, temporary->name);
  if (!written) {
    (void)host.remove(temporary->name);
    return other(written.error());
  }
  if (to) (void)to->close();
  if (auto renamed = host.rename(temporary->name, destination); !renamed) {
    (void)host.remove(temporary->name);
    return other(renamed.error());
  }
  return {};
}

}  // namespace palverin::command
