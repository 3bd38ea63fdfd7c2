#pragma once
// A command's standard streams as strings: input from bytes given up front,
// output gathered into `text`.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "command/byte_stream.h"

namespace palverin::testing {

class StringInput final : public command::ByteInput {
 public:
  explicit StringInput(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  Result<std::size_t> read(std::span<char> buffer) override {
    const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

class StringOutput final : public command::ByteOutput {
 public:
  Result<void> write(std::string_view bytes) override {
    text += bytes;
    return {};
  }
  std::string text;
};

}  // namespace palverin::testing
