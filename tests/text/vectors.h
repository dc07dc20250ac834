// Published test vectors (tests/data/vectors/), read at test time.
#pragma once

#include <string>

#include "core/json/json.h"
#include "support/test_data.h"

namespace quillory::testing {

inline const json::Value& vectors() {
  static const json::Value value = [] {
    auto parsed = json::parse(read_test_data("vectors/vectors.json"));
    return parsed ? *parsed : json::Value();
  }();
  return value;
}

// The [input, expected] pairs under `key`; a missing key fails the test.
inline const json::Array& vector_pairs(std::string_view key) {
  static const json::Array none;
  const json::Value* list = vectors().find(key);
  if (list == nullptr || !list->is_array()) {
    ADD_FAILURE() << "no list " << key << " in " << test_data_path("vectors/vectors.json").string();
    return none;
  }
  return list->as_array();
}

}  // namespace quillory::testing
