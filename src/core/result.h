// Errors as values: every fallible core function returns Result<T>, whose
// error is the exact message text the product shows or prints.
#pragma once

#include <expected>
#include <string>

namespace quillory {

template <class T>
using Result = std::expected<T, std::string>;

[[nodiscard]] inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace quillory
