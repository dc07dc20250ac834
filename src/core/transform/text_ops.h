// The plain-text operations of the catalogue. Characters are Unicode scalar
// values (never grapheme clusters); whitespace is the White_Space property;
// lines are split at line feeds with a carriage return before a line feed
// dropped, no empty line after a final line feed, and no lines at all in empty
// content. Produced lines are joined by single line feeds with none at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillory::transform {

std::vector<std::string_view> split_lines(std::string_view content);

std::string trim(std::string_view content);
std::string reverse(std::string_view content);
std::string to_uppercase(std::string_view content);
std::string to_lowercase(std::string_view content);
std::string to_title_case(std::string_view content);
std::string to_snake_case(std::string_view content);
std::string to_camel_case(std::string_view content);
std::string to_kebab_case(std::string_view content);
std::string sort_lines(std::string_view content);
std::string wrap_lines(std::string_view content);
std::string remove_whitespace(std::string_view content);
std::string remove_empty_lines(std::string_view content);
std::string remove_duplicate_lines(std::string_view content);
std::string count_chars(std::string_view content);
std::string count_words(std::string_view content);
std::string count_lines(std::string_view content);
std::string extract_urls(std::string_view content);
std::string extract_emails(std::string_view content);

}  // namespace quillory::transform
