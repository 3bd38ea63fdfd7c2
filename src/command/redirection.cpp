/*
 * Swaps a command's standard input and output for files. open fills the optional members, streams
 * hands out references to them or to the standard streams, and close ends the files' use, in that
 * order. The object must outlive the command, since the streams refer into it.
 */
#include "command/redirection.h"

#include <string>

#include "command/command_status.h"
#include "files/dos_name.h"

namespace palverin::command {

namespace {

// A name that is not a regular file (a symlink, a FIFO, a device) is refused
// as the command refuses a file of its own: its word and the failure's message.
std::string refusal(const ParsedCommand& command, FailureKind kind, std::string_view usual) {
  if (kind != FailureKind::PathFileAccessError) return std::string(usual);
  return command.verb + ": " + std::string(failureMessage(kind));
}

}  // namespace

Result<void> RedirectedStreams::open(const ParsedCommand& command) {
  // Input comes first, so a missing input file leaves the output file neither created nor emptied.
  if (command.input) {
    auto name = canonicalName(*command.input);
    auto file = name ? host_.open(*name, HostOpen::Read) : Result<HostFile>(fail(name.error()));
    if (!file) {
      tell(standard_.err, refusal(command, file.error(), "File not found"));
      return fail(file.error());
    }
    inputFile_.emplace(host_, *file);
    input_.emplace(host_, file->handle);
  }
  if (command.output) {
    const bool append = command.output->append;
    auto name = canonicalName(command.output->name);
    auto file = name ? host_.open(*name, append ? HostOpen::ReadWriteCreate : HostOpen::WriteTruncate)
                     : Result<HostFile>(fail(name.error()));
    // Writing starts at the current length for >>, at 0 otherwise: appending to a 120-byte file
    // begins at offset 120.
    auto end = file ? (append ? host_.length(file->handle) : Result<std::uint64_t>(0))
                    : Result<std::uint64_t>(fail(file.error()));
    // Owned before the length is checked, so a file whose length cannot be read is still closed.
    if (file) outputFile_.emplace(host_, *file);
    if (!end) {
      tell(standard_.err, refusal(command, end.error(), "File creation error"));
      return fail(end.error());
    }
    output_.emplace(host_, file->handle, *end);
  }
  return {};
}

CommandStreams RedirectedStreams::streams() {
  return CommandStreams{input_ ? static_cast<ByteInput&>(*input_) : standard_.in,
                        output_ ? static_cast<ByteOutput&>(*output_) : standard_.out,
                        standard_.err};
}

Result<void> RedirectedStreams::close() {
  // A failed close of the input loses no bytes, so only the output's result is returned.
  if (inputFile_) (void)inputFile_->close();
  if (outputFile_) return outputFile_->close();
  return {};
}

}  // namespace palverin::command
