#pragma once
// Where a command reads and writes bytes: the interpreter's standard streams,
// or a host file that a redirection named.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "files/host_files.h"

namespace palverin::command {

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Up to buffer.size() bytes; 0 at the end.
  [[nodiscard]] virtual Result<std::size_t> read(std::span<char> buffer) = 0;
  // How many bytes there are likely to be, when known: the reader sizes its buffer once.
  [[nodiscard]] virtual std::size_t sizeHint() { return 0; }
};

class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  [[nodiscard]] virtual Result<void> write(std::string_view bytes) = 0;
};

// The three streams a command runs with.
struct CommandStreams {
  ByteInput& in;
  ByteOutput& out;
  ByteOutput& err;
};

// Everything `input` holds, read in large blocks.
[[nodiscard]] Result<std::string> readAll(ByteInput& input);

// A host file read from its start.
class HostFileInput final : public ByteInput {
 public:
  HostFileInput(HostFiles& host, int handle) : host_(host), handle_(handle) {}
  [[nodiscard]] Result<std::size_t> read(std::span<char> buffer) override;
  [[nodiscard]] std::size_t sizeHint() override;

 private:
  HostFiles& host_;
  int handle_;
  std::uint64_t offset_ = 0;
};

// A host file written from `offset` on.
class HostFileOutput final : public ByteOutput {
 public:
  HostFileOutput(HostFiles& host, int handle, std::uint64_t offset)
      : host_(host), handle_(handle), offset_(offset) {}
  [[nodiscard]] Result<void> write(std::string_view bytes) override;

 private:
  HostFiles& host_;
  int handle_;
  std::uint64_t offset_;
};

// The process's own standard input, output and error.
class StandardInput final : public ByteInput {
 public:
  [[nodiscard]] Result<std::size_t> read(std::span<char> buffer) override;
};

class StandardOutput final : public ByteOutput {
 public:
  explicit StandardOutput(bool error) : error_(error) {}
  [[nodiscard]] Result<void> write(std::string_view bytes) override;

 private:
  bool error_;
};

}  // namespace palverin::command
