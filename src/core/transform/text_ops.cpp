/*
 * Builds each result as a new string from a borrowed view of the content. Character operations
 * decode one unit at a time with decode_at and advance by its byte size, so a multi-byte character
 * stays whole and ill-formed bytes move as a unit. Operations that sort or drop lines take views
 * from split_lines, rearrange those, and copy bytes only in join_lines, so the content must
 * outlive the views. The two extractors share one search loop and keep their compiled patterns in
 * function-local statics.
 */
#include "core/transform/text_ops.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <re2/re2.h>
#include <unicode/uniset.h>

#include "core/text/buffer.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace quillory::transform {
namespace {

using text::decode_at;
using text::Utf8Step;

constexpr std::size_t kWrapWidth = 80;

// The hint affects only the reserved capacity. Callers pass the content's size, which is enough
// because the lines and the feeds between them all came from that content.
std::string join_lines(const std::vector<std::string_view>& lines, std::size_t size_hint) {
  std::string out = text::reserved_string(size_hint);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out.append(lines[i]);
  }
  return out;
}

// Validity is tested first, so the scalar of an ill-formed step is never looked up.
bool is_space_step(const Utf8Step& step) { return step.valid && text::is_white_space(step.scalar); }

// Appends the full mapping of a decoded unit; ill-formed bytes go through as they are.
void append_upper_step(std::string& out, std::string_view content, std::size_t at, const Utf8Step& step) {
  if (step.valid) {
    text::append_upper(out, step.scalar);
  } else {
    out.append(content.substr(at, step.size));
  }
}

// The mapping receives the scalar but not the text after it, so a rule that depends on what
// follows, such as the Greek final sigma, cannot apply here.
void append_lower_step(std::string& out, std::string_view content, std::size_t at, const Utf8Step& step) {
  if (step.valid) {
    text::append_lower(out, step.scalar);
  } else {
    out.append(content.substr(at, step.size));
  }
}

// Shared by snake_case and kebab_case: `joiner` before an upper-case letter that
// is not first and in place of whitespace and `other`; everything else copied.
std::string separate_words(std::string_view content, char joiner, char other) {
  // The extra quarter is room for inserted joiners; text with more capitals than that makes the
  // string grow.
  std::string out = text::reserved_string(content.size() + content.size() / 4);
  std::size_t position = 0;
  // `position` counts characters while `at` counts bytes. Runs are not merged: with '_' as joiner,
  // "fooBar" gives "foo_bar", "HTTPServer" gives "h_t_t_p_server", and "a B" gives "a__b", one
  // joiner for the space and one for the capital.
  for (std::size_t at = 0; at < content.size(); ++position) {
    Utf8Step step = decode_at(content, at);
    if (step.valid && text::is_uppercase(step.scalar)) {
      if (position != 0) out.push_back(joiner);
      if (step.scalar < 128) {
        out.push_back(text::detail::kAscii.lower[step.scalar]);
      } else {
        // Writes exactly one scalar for a non-ASCII capital, so it never expands into several
        // characters here.
        text::append_utf8(out, text::first_of_lower(step.scalar));
      }
    } else if (is_space_step(step) || (step.valid && step.scalar == static_cast<char32_t>(other))) {
      // `other` is the opposite style's separator: to_snake_case rewrites '-' here, while an
      // existing '_' falls through to the plain copy.
      out.push_back(joiner);
    } else {
      out.append(content.substr(at, step.size));
    }
    at += step.size;
  }
  return out;
}

// Every match of `pattern`, leftmost-first, joined by line feeds.
std::string extract_all(std::string_view content, const RE2& pattern) {
  std::string out;
  re2::StringPiece input(content.data(), content.size());
  re2::StringPiece match;
  std::size_t start = 0;
  bool first = true;
  while (start < content.size() && pattern.Match(input, start, content.size(), RE2::UNANCHORED, &match, 1)) {
    if (!first) out.push_back('\n');
    first = false;
    out.append(match.data(), match.size());
    std::size_t end = static_cast<std::size_t>(match.data() - content.data()) + match.size();
    // Both patterns need at least one character, so a match always moves on.
    start = end;
  }
  return out;
}

// The web-address pattern's class excludes every White_Space character, taken from ICU.
std::string url_pattern() {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet space;
  space.applyIntPropertyValue(UCHAR_WHITE_SPACE, 1, status);
  std::string pattern = "https?://[^<>";
  // The longest range, "\x{10FFFF}-\x{10FFFF}", takes 21 characters and the terminator, so 32 is
  // enough.
  char buffer[32];
  for (int32_t i = 0; i < space.getRangeCount(); ++i) {
    std::snprintf(buffer, sizeof buffer, "\\x{%X}-\\x{%X}", static_cast<unsigned>(space.getRangeStart(i)),
                  static_cast<unsigned>(space.getRangeEnd(i)));
    pattern += buffer;
  }
  pattern += "]+";
  return pattern;
}

}  // namespace

// The returned views point into `content` and are valid only as long as its bytes are.
std::vector<std::string_view> split_lines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The strict comparison is what yields no line after a final feed and none for empty content:
  // "a\r\n\nb\n" gives "a", "" and "b".
  while (start < content.size()) {
    std::size_t feed = content.find('\n', start);
    std::size_t end = feed == std::string_view::npos ? content.size() : feed;
    std::string_view line = content.substr(start, end - start);
    // Only one '\r' is dropped, and only when a feed follows; a last line without a feed keeps its
    // '\r'.
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

std::string trim(std::string_view content) { return text::copied_string(text::trim_white_space(content)); }

std::string reverse(std::string_view content) {
  // Fills the buffer from the back: each character's bytes keep their order while the characters
  // swap places. For "aé" (three bytes), 'a' goes to index 2 and "é" to indexes 0 and 1. The step
  // sizes add up to the content's size, so `write` ends at 0.
  return text::filled_string(content.size(), [content](char* out) {
    std::size_t write = content.size();
    for (std::size_t at = 0; at < content.size();) {
      Utf8Step step = decode_at(content, at);
      write -= step.size;
      content.copy(out + write, step.size, at);
      at += step.size;
    }
  });
}

std::string to_uppercase(std::string_view content) { return text::to_upper(content); }

std::string to_lowercase(std::string_view content) { return text::to_lower(content); }

std::string to_title_case(std::string_view content) {
  std::string out = text::reserved_string(content.size());
  bool in_word = false;
  for (std::size_t at = 0; at < content.size();) {
    Utf8Step step = decode_at(content, at);
    if (is_space_step(step)) {
      in_word = false;
    } else if (!in_word) {
      // The space is written when a word starts, not when whitespace is read, so whitespace runs,
      // line feeds included, shrink to one space and those at either end vanish: "  hello\n wORLD
      // " gives "Hello World".
      if (!out.empty()) out.push_back(' ');
      append_upper_step(out, content, at, step);
      in_word = true;
    } else {
      append_lower_step(out, content, at, step);
    }
    at += step.size;
  }
  return out;
}

std::string to_snake_case(std::string_view content) { return separate_words(content, '_', '-'); }

std::string to_kebab_case(std::string_view content) { return separate_words(content, '-', '_'); }

std::string to_camel_case(std::string_view content) {
  std::string out = text::reserved_string(content.size());
  // The first piece, up to the first separator, is lower-cased as a whole.
  std::size_t at = 0;
  // Stops on the separator without consuming it, so the second loop starts there and sets
  // `piece_start`. "Foo_bar-BAZ" gives "fooBarBaz"; with a leading separator the first piece is
  // empty, and "_foo" gives "Foo".
  while (at < content.size()) {
    Utf8Step step = decode_at(content, at);
    if (is_space_step(step) || (step.valid && (step.scalar == '_' || step.scalar == '-'))) break;
    at += step.size;
  }
  out += text::to_lower(content.substr(0, at));
  // Every later piece: first character upper-cased, the rest lower-cased one by one.
  bool piece_start = false;
  while (at < content.size()) {
    Utf8Step step = decode_at(content, at);
    if (is_space_step(step) || (step.valid && (step.scalar == '_' || step.scalar == '-'))) {
      piece_start = true;
    } else if (piece_start) {
      append_upper_step(out, content, at, step);
      piece_start = false;
    } else {
      append_lower_step(out, content, at, step);
    }
    at += step.size;
  }
  return out;
}

std::string sort_lines(std::string_view content) {
  std::vector<std::string_view> lines = split_lines(content);
  // Each line carries its first eight bytes as a big-endian number (zero-padded),
  // which orders lines exactly as their bytes do whenever the numbers differ; most
  // comparisons then never touch the line's bytes.
  struct Keyed {
    std::uint64_t prefix;
    std::string_view line;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(lines.size());
  for (std::string_view line : lines) {
    unsigned char head[8] = {};
    std::memcpy(head, line.data(), std::min<std::size_t>(line.size(), 8));
    std::uint64_t prefix = 0;
    // The first byte ends up most significant: "ab" becomes 0x6162000000000000. The bytes must be
    // unsigned here, to agree with how string_view compares them.
    for (unsigned char b : head) prefix = (prefix << 8) | b;
    keyed.push_back({prefix, line});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // Equal prefixes do not prove equal lines: "a" and "a" followed by a zero byte share one, so
    // the full comparison decides.
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.line < b.line;
  });
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = keyed[i].line;
  return join_lines(lines, content.size());
}

std::string wrap_lines(std::string_view content) {
  // Wrapping adds at most one feed per 80 characters, which a 64th of the size covers.
  std::string out = text::reserved_string(content.size() + content.size() / 64);
  bool first = true;
  for (std::string_view line : split_lines(content)) {
    if (!first) out.push_back('\n');
    first = false;
    std::size_t count = 0;
    for (std::size_t at = 0; at < line.size();) {
      std::size_t size = decode_at(line, at).size;
      // Testing before the append means a line of exactly 80 characters gets no break, and one of
      // 200 becomes 80, 80 and 40. Breaks may fall inside a word.
      if (count == kWrapWidth) {
        out.push_back('\n');
        count = 0;
      }
      out.append(line.substr(at, size));
      ++count;
      at += size;
    }
  }
  return out;
}

std::string remove_whitespace(std::string_view content) {
  std::string out = text::reserved_string(content.size());
  for (std::size_t at = 0; at < content.size();) {
    Utf8Step step = decode_at(content, at);
    // Line feeds are whitespace too, so the result is a single line.
    if (!is_space_step(step)) out.append(content.substr(at, step.size));
    at += step.size;
  }
  return out;
}

std::string remove_empty_lines(std::string_view content) {
  std::vector<std::string_view> lines = split_lines(content);
  // A line holding only whitespace counts as empty; the lines that stay are not trimmed.
  std::erase_if(lines, [](std::string_view line) { return text::trim_white_space(line).empty(); });
  return join_lines(lines, content.size());
}

std::string remove_duplicate_lines(std::string_view content) {
  std::vector<std::string_view> lines = split_lines(content);
  // A flat open-addressing set of kept lines: each slot holds a line's hash and
  // its place among the kept lines, so a probe reads the line's bytes only when
  // the full hashes agree. Expected constant time per line.
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t kept_plus_one = 0;  // 0: empty
  };
  // A power of two lets a mask replace the modulo. Twice the line count keeps the table at most
  // half full, so the probe loop, which has no bound of its own, always meets an empty slot; 100
  // lines give 256 slots.
  const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, lines.size() * 2));
  std::vector<Slot> slots(capacity);
  const std::hash<std::string_view> hasher;
  std::size_t kept = 0;
  for (std::string_view line : lines) {
    const std::uint64_t hash = hasher(line);
    bool seen = false;
    for (std::size_t i = hash & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
      Slot& slot = slots[i];
      if (slot.kept_plus_one == 0) {
        slot = {hash, kept + 1};
        break;
      }
      if (slot.hash == hash && lines[slot.kept_plus_one - 1] == line) {
        seen = true;
        break;
      }
    }
    // `kept` never passes the line being read, so this overwrites only entries already visited.
    // The slot filled above refers to this place, so the two must stay in step.
    if (!seen) lines[kept++] = line;  // kept lines are compacted in place, in order
  }
  lines.resize(kept);
  return join_lines(lines, content.size());
}

// Counts bytes, not scalar values: "é" encoded as two bytes counts as 2.
std::string count_chars(std::string_view content) { return std::to_string(content.size()); }

std::string count_words(std::string_view content) {
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t at = 0; at < content.size();) {
    Utf8Step step = decode_at(content, at);
    bool space = is_space_step(step);
    if (!space && !in_word) ++words;
    in_word = !space;
    at += step.size;
  }
  return std::to_string(words);
}

std::string count_lines(std::string_view content) {
  if (content.empty()) return "0";
  std::size_t feeds = static_cast<std::size_t>(std::ranges::count(content, '\n'));
  // Agrees with the number of lines split_lines returns: "a\nb" and "a\nb\n" both give 2. The
  // empty case has to return earlier because back() needs a character.
  return std::to_string(content.back() == '\n' ? feeds : feeds + 1);
}

std::string extract_urls(std::string_view content) {
  // Compiled on the first call and reused by later ones; initialization of a local static is
  // thread-safe.
  static const RE2 pattern(url_pattern());
  return extract_all(content, pattern);
}

std::string extract_emails(std::string_view content) {
  // The domain needs a dot and a final part of two or more ASCII letters, so "user@localhost" is
  // not matched.
  static const RE2 pattern(R"([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})");
  return extract_all(content, pattern);
}

}  // namespace quillory::transform
