/*
 * Splits the application name and the table entries into lower-cased words by the same function,
 * then looks for the words of an entry as an unbroken run within those of the name. The split
 * entries are built on the first call and reused.
 */
#include "core/secrets/risky_apps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/unicode.h"

namespace quillory::secrets {
namespace {

// Bytes beyond ASCII belong to words: they are parts of letters of other scripts.
bool is_word_byte(unsigned char c) { return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// The lower-cased words of a name.
std::vector<std::string> words(std::string_view name) {
  const std::string lowered = text::to_lower(name);
  std::vector<std::string> result;
  std::string word;
  for (unsigned char c : lowered) {
    if (is_word_byte(c)) {
      word += static_cast<char>(c);
    } else if (!word.empty()) {
      result.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // gathered.
      word.clear();
    }
  }
  if (!word.empty()) result.push_back(std::move(word));
  return result;
}

}  // namespace

bool is_risky_app(std::string_view app_name) {
  static const std::vector<std::vector<std::string>> entries = [] {
    std::vector<std::vector<std::string>> split;
    for (std::string_view entry : RISKY_APPS) split.push_back(words(entry));
    return split;
  }();
  const std::vector<std::string> name = words(app_name);
  for (const std::vector<std::string>& entry : entries) {
    const bool one_letter = entry.size() == 1 && entry.front().size() == 1;
    // Order and adjacency count: "Microsoft Teams" needs "microsoft" directly followed by "teams".
    if (one_letter ? name == entry : !std::ranges::search(name, entry).empty()) return true;
  }
  return false;
}

}  // namespace quillory::secrets
