// The transformation catalogue: 33 named text and data transformations, each
// selected by its exact snake_case name.
#pragma once

#include <cstddef>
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
// "Unknown transformation: " followed by the name as received (its first 64
// bytes and "…" when longer: a caller may send any length).
//
// Content that is not UTF-8 (possible from the command line) never makes an
// operation fail or crash: each maximal ill-formed byte sequence is treated as
// one character that is neither whitespace nor upper-case, has no case mapping
// and is copied through unchanged; operations on bytes (counts, encodings,
// digests, line sorting) see the bytes as they are.
[[nodiscard]] Result<std::string> apply_transformation(std::string_view content, std::string_view transformation);

// An operation whose output can outgrow its input many times over (the
// indented JSON and YAML printers: two spaces per level on every line) stops
// once its output passes result_limit(input size) bytes and fails with
// kResultTooLarge: 64 MiB, or 16 times the input when that is more. Every other
// operation's output stays within 6 times its input (html_encode's "&quot;",
// escape_string's "\u00XX"), far inside the bound.
inline constexpr std::size_t kResultFloor = std::size_t{64} << 20;
inline constexpr std::size_t kResultFactor = 16;
inline constexpr std::string_view kResultTooLarge = "Result too large";
constexpr std::size_t result_limit(std::size_t input_size) {
  return input_size > kResultFloor / kResultFactor ? input_size * kResultFactor : kResultFloor;
}

}  // namespace quillory::transform
