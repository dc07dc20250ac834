// What detection reports about a JSON text, read in one pass without building
// the document: its top-level element count, and the member names and depth
// that analyze_json would give for the parsed value. A large document thus
// costs one reading and the counting, not a tree of values.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/detect/detect.h"

namespace quillory::detect {

struct JsonShape {
  std::size_t items = 0;  // top-level elements of an array; 0 for anything else
  JsonAnalysis analysis;
};

// None exactly when json::parse refuses the text.
std::optional<JsonShape> json_shape(std::string_view text);

}  // namespace quillory::detect
