// Output strings written in place. Large results (Base64 of a 100 MB clip, say)
// are dominated by first-touch page faults, not by the encoding: the buffer is
// left uninitialised and, on Linux, the kernel is asked to back it with huge
// pages before the first write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillory::text {

void advise_large_buffer(char* data, std::size_t size);

// An empty string with room for `capacity` bytes, for results built by appending.
inline std::string reserved_string(std::size_t capacity) {
  std::string out;
  out.reserve(capacity);
  advise_large_buffer(out.data(), out.capacity());
  return out;
}

// A string of exactly `size` bytes, all written by `fill(char* data)`.
template <class Fill>
std::string filled_string(std::size_t size, Fill fill) {
  std::string out;
  // The callback's own length argument is not used: g++ 12's library passes the
  // grown capacity there instead of the requested size.
  out.resize_and_overwrite(size, [&](char* data, std::size_t) {
    advise_large_buffer(data, size);
    fill(data);
    return size;
  });
  return out;
}

// A copy of `bytes` in a fresh buffer.
inline std::string copied_string(std::string_view bytes) {
  return filled_string(bytes.size(), [bytes](char* data) { bytes.copy(data, bytes.size()); });
}

}  // namespace quillory::text
