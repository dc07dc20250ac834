// What every fuzz target shares: the input as text, and a property check that
// aborts (so libFuzzer keeps the input as a crash) with the failed condition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quillory::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void property_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace quillory::fuzz

#define FUZZ_CHECK(condition) ((condition) ? void() : ::quillory::fuzz::property_failed(#condition, __FILE__, __LINE__))
