// The data-format operations of the catalogue: JSON printing and YAML, Base64,
// percent-encoding, HTML entities, backslash escapes and digests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/result.h"

namespace quillory::transform {

// The JSON operations fail with kResultTooLarge past result_limit(content)
// bytes of output; the overloads with `max_output` take another bound.
[[nodiscard]] Result<std::string> format_json(std::string_view content);
[[nodiscard]] Result<std::string> format_json(std::string_view content, std::size_t max_output);
[[nodiscard]] Result<std::string> minify_json(std::string_view content);
[[nodiscard]] Result<std::string> sort_json_keys(std::string_view content);
[[nodiscard]] Result<std::string> json_to_yaml(std::string_view content);
[[nodiscard]] Result<std::string> json_to_yaml(std::string_view content, std::size_t max_output);

// Objects rebuilt with members in ascending byte order of their keys (stable),
// at every depth; arrays keep their order.
json::Value sort_value(const json::Value& value);
// The YAML text of a value at an indent of `level` times two spaces, before the
// final trim that json_to_yaml applies.
std::string value_to_yaml(const json::Value& value, std::size_t level);

std::string encode_base64(std::string_view content);
[[nodiscard]] Result<std::string> decode_base64(std::string_view content);
std::string encode_url(std::string_view content);
[[nodiscard]] Result<std::string> decode_url(std::string_view content);
std::string html_encode(std::string_view content);
std::string html_decode(std::string_view content);
std::string escape_string(std::string_view content);
std::string unescape_string(std::string_view content);
[[nodiscard]] Result<std::string> md5_hash(std::string_view content);
[[nodiscard]] Result<std::string> sha1_hash(std::string_view content);
[[nodiscard]] Result<std::string> sha256_hash(std::string_view content);

}  // namespace quillory::transform
