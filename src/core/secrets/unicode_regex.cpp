/*
 * Rewrites the shorthands of a pattern in a single pass and compiles the result. The pass tracks
 * whether it is inside a bracket class, because the white-space list is bare items that need
 * brackets of their own only outside one.
 */
#include "core/secrets/unicode_regex.h"

#include <cstdio>
#include <cstdlib>

namespace quillory::secrets {
namespace {

// The members of White_Space (Unicode 15), written for the inside of a class.
constexpr std::string_view kWhiteSpaceItems =
    "\\t-\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}";
constexpr std::string_view kDigitItem = "\\p{Nd}";

}  // namespace

std::string unicode_classes(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 64);
  bool in_class = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // An escape is consumed as a pair, so an escaped bracket neither opens nor closes a class. A
    // lone backslash at the end is copied as it is.
    if (c == '\\' && i + 1 < pattern.size()) {
      char next = pattern[++i];
      if (next == 's') {
        if (in_class) {
          out += kWhiteSpaceItems;
        } else {
          out += '[';
          out += kWhiteSpaceItems;
          out += ']';
        }
      } else if (next == 'd') {
        // This item is valid both inside and outside a class, so it needs no brackets.
        out += kDigitItem;
      } else {
        out += c;
        out += next;
      }
      continue;
    }
    if (!in_class && c == '[') {
      in_class = true;
      out += c;
      // A "]" right after "[" or "[^" is a literal member, not the end.
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
      // In "[^]x]" the first "]" is copied here, so only the second one ends the class.
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
      continue;
    }
    if (in_class && c == ']') in_class = false;
    out += c;
  }
  return out;
}

std::unique_ptr<const RE2> compile_pattern(std::string_view pattern) {
  RE2::Options options;
  options.set_log_errors(false);
  std::string translated = unicode_classes(pattern);
  auto re = std::make_unique<const RE2>(translated, options);
  if (!re->ok()) {
    std::fprintf(stderr, "quillory: built-in pattern does not compile: %s: %s\n", translated.c_str(),
                 re->error().c_str());
    std::abort();
  }
  return re;
}

}  // namespace quillory::secrets
