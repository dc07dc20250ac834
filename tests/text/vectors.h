// Published test vectors from the shared conformance data, read at test time.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "core/json/json.h"

namespace quillory::testing {

inline const json::Value& vectors() {
  static const json::Value value = [] {
    std::ifstream file(QUILLORY_TESTDATA "/vectors.json", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(file), {});
    auto parsed = json::parse(text);
    return parsed ? *parsed : json::Value();
  }();
  return value;
}

// The [input, expected] pairs under `key` (empty when the file is missing).
inline const json::Array& vector_pairs(std::string_view key) {
  static const json::Array none;
  const json::Value* list = vectors().find(key);
  return list && list->is_array() ? list->as_array() : none;
}

}  // namespace quillory::testing
