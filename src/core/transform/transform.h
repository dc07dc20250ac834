// The transformation catalogue: 33 named text and data transformations, each
// selected by its exact snake_case name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::transform {

// Every name of the catalogue, in catalogue order.
std::span<const std::string_view> transformation_names();

// Runs the transformation the name selects on the content and returns its
// result text or its error text. The name is matched byte for byte (no case
// folding, no trimming) before the content is looked at; any other name gives
// "Unknown transformation: " followed by the name as received.
//
// Content that is not UTF-8 (possible from the command line) never makes an
// operation fail or crash: each maximal ill-formed byte sequence is treated as
// one character that is neither whitespace nor upper-case, has no case mapping
// and is copied through unchanged; operations on bytes (counts, encodings,
// digests, line sorting) see the bytes as they are.
[[nodiscard]] Result<std::string> apply_transformation(std::string_view content, std::string_view transformation);

}  // namespace quillory::transform
