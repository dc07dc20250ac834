// Shared by the detection suites: the fixed "now" and base64url token pieces.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/detect/parsers.h"
#include "core/text/base64.h"

namespace quillory::detect::testing_support {

inline constexpr std::int64_t kNow = 1'700'000'000;
inline const Now kFixedNow{std::chrono::seconds{kNow}};

// base64url without padding, as tokens carry it.
inline std::string b64url(std::string_view bytes) {
  std::string out = text::base64_encode(bytes);
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

}  // namespace quillory::detect::testing_support
