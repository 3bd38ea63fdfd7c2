#include "command/copy_file.h"

#include <algorithm>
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

// "COPY" + 4 digits + ".$$$", exactly as this command spells its temporaries.
bool isTemporaryName(std::string_view name) {
  if (name.size() != 12 || !name.starts_with("COPY") || !name.ends_with(".$$$")) return false;
  return std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

// The temporaries beside `destination` that no running copy holds: left by a
// copy that was killed, or by this one when it failed.
void removeStaleTemporaries(HostFiles& host, const DosName& destination) {
  // Only tidying: a directory that cannot be looked through changes nothing.
  (void)host.removeUnheldFiles(destination, &isTemporaryName);
}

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

// Writes the temporary file completely and durably, and puts it in the place
// of the destination.
Result<void> fillAndRename(HostFiles& host, int source, int written,
                           const Temporary& temporary, const DosName& destination,
                           std::optional<HostHandle>& existing) {
  PALVERIN_TRY(copyBytes(host, source, written));
  PALVERIN_TRY(host.sync(written));
  if (existing) {
    PALVERIN_TRY(host.copyPermissions(destination, temporary.name));
    (void)existing->close();  // opened only to learn whether it may be written
  }
  return host.rename(temporary.name, destination);
}

// The temporary stays open, and so held, until it has been renamed or removed:
// a copy starting meanwhile never takes it for a stale one, nor reuses its name
// before this one has removed it.
Result<void> replaceThroughTemporary(HostFiles& host, int source,
                                     const Temporary& temporary, const DosName& destination,
                                     std::optional<HostHandle>& existing) {
  HostHandle written(host, temporary.file);
  auto replaced = fillAndRename(host, source, written.handle(), temporary,
                                destination, existing);
  if (!replaced) (void)host.remove(temporary.name);
  // The bytes are on the disk and in place, or gone: what closing says changes nothing.
  (void)written.close();
  return replaced;
}

// Opens the existing destination, only to learn whether it may be written;
// not a symbolic link, which the rename replaces without writing through it.
CopyResult openReplaceable(HostFiles& host, const DosName& destination,
                           std::optional<HostHandle>& existing) {
  auto link = host.isLink(destination);
  if (!link) return other(link.error());
  if (*link) return {};
  auto opened = host.open(destination, HostOpen::RecordAccess);
  if (!opened) return problem(CopyProblem::AccessDenied, opened.error());
  existing.emplace(host, *opened);
  if (!existing->writable()) return problem(CopyProblem::AccessDenied, FailureKind::PathFileAccessError);
  return {};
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
    if (auto replaceable = openReplaceable(host, destination, to); !replaceable) return replaceable;
  }

  removeStaleTemporaries(host, destination);
  auto temporary = createTemporaryBeside(host, destination);
  if (!temporary) {
    removeStaleTemporaries(host, destination);  // one made before its opening failed
    return other(temporary.error());
  }
  if (auto replaced = replaceThroughTemporary(host, from.handle(), *temporary,
                                              destination, to);
      !replaced)
    return other(replaced.error());
  return {};
}

}  // namespace palverin::command
