/*
 * Selects an operation by name and runs it on the content. A constant table pairs each name with a
 * function pointer of one common signature, and operations that return a plain string are wrapped
 * to fit it. apply_transformation searches that table and hands back the operation's own result or
 * error. The published list of names is derived from the same table, so both share one order.
 */
#include "core/transform/transform.h"

#include <algorithm>
#include <array>

#include "core/text/utf8.h"
#include "core/transform/data_ops.h"
#include "core/transform/text_ops.h"

namespace quillory::transform {
namespace {

using Operation = Result<std::string> (*)(std::string_view);

// F is a template argument, so each instance is a plain function whose address fits Operation; its
// string becomes a successful Result.
template <std::string (*F)(std::string_view)>
Result<std::string> always(std::string_view content) {
  return F(content);
}

struct Entry {
  std::string_view name;
  Operation run;
};

// Keep the size equal to the number of rows: an extra row does not compile, but a missing one
// leaves an entry with an empty name and a null `run`, which an empty request would select and
// call.
constexpr std::array<Entry, 33> kCatalogue{{
    {"trim", always<trim>},
    {"reverse", always<reverse>},
    {"to_uppercase", always<to_uppercase>},
    {"to_lowercase", always<to_lowercase>},
    {"to_title_case", always<to_title_case>},
    {"to_snake_case", always<to_snake_case>},
    {"to_camel_case", always<to_camel_case>},
    {"to_kebab_case", always<to_kebab_case>},
    {"sort_lines", always<sort_lines>},
    {"wrap_lines", always<wrap_lines>},
    {"remove_whitespace", always<remove_whitespace>},
    {"remove_empty_lines", always<remove_empty_lines>},
    {"remove_duplicate_lines", always<remove_duplicate_lines>},
    {"count_chars", always<count_chars>},
    {"count_words", always<count_words>},
    {"count_lines", always<count_lines>},
    {"extract_urls", always<extract_urls>},
    {"extract_emails", always<extract_emails>},
    {"format_json", format_json},
    {"minify_json", minify_json},
    {"sort_json_keys", sort_json_keys},
    {"json_to_yaml", json_to_yaml},
    {"encode_base64", always<encode_base64>},
    {"decode_base64", decode_base64},
    {"encode_url", always<encode_url>},
    {"decode_url", decode_url},
    {"html_encode", always<html_encode>},
    {"html_decode", always<html_decode>},
    {"escape_string", always<escape_string>},
    {"unescape_string", always<unescape_string>},
    {"md5_hash", md5_hash},
    {"sha1_hash", sha1_hash},
    {"sha256_hash", sha256_hash},
}};

constexpr std::array<std::string_view, kCatalogue.size()> kNames = [] {
  std::array<std::string_view, kCatalogue.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kCatalogue[i].name;
  return names;
}();

}  // namespace

// The span refers to static storage, so it stays valid after the call.
std::span<const std::string_view> transformation_names() { return kNames; }

Result<std::string> apply_transformation(std::string_view content, std::string_view transformation) {
  auto entry = std::ranges::find(kCatalogue, transformation, &Entry::name);
  if (entry == kCatalogue.end()) {
    return fail("Unknown transformation: " + text::echo(transformation));
  }
  return entry->run(content);
}

}  // namespace quillory::transform
