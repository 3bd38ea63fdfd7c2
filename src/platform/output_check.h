#pragma once
// Whether standard output can take the bytes a command is about to write,
// asked before the command changes anything, and its final flush and close.

#include <optional>
#include <string_view>

namespace palverin {

// The host's error number when descriptor `fd` is known now to refuse
// writes: a device that is always full, a file system with no free block,
// a pipe whose reader has gone. Nothing when it looks writable.
[[nodiscard]] std::optional<int> outputRefusal(int fd);

// Writes every byte to `fd`, then closes it (a file system may report a
// failed write only then); the error number of the first failure, if any.
[[nodiscard]] std::optional<int> writeAndClose(int fd, std::string_view bytes);

}  // namespace palverin
