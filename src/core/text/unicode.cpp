/*
 * Answers whitespace and case questions from ICU, with ASCII served from a table filled at
 * start-up. Whole texts go through map_text in pieces, each appended to the same output, while a
 * single character beyond ASCII is encoded as UTF-8, mapped alone and appended. Trimming steps
 * inwards from both ends by UTF-8 units and returns a view into the caller's bytes, which must
 * outlive it.
 */
#include "core/text/unicode.h"

#include "core/text/buffer.h"

#include <array>
#include <climits>
#include <cstdint>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include "core/text/utf8.h"

namespace quillory::text {

// Filled by dynamic initialisation, so static initialisers in other source files must not rely on
// it.
const detail::AsciiProperties detail::kAscii = [] {
  AsciiProperties t;
  for (UChar32 c = 0; c < 128; ++c) {
    auto i = static_cast<std::size_t>(c);
    t.white_space[i] = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
    t.uppercase[i] = u_hasBinaryProperty(c, UCHAR_UPPERCASE);
    t.upper[i] = static_cast<char>(u_toupper(c));
    t.lower[i] = static_cast<char>(u_tolower(c));
  }
  return t;
}();

namespace {

using Mapper = void (*)(const char*, uint32_t, icu::StringPiece, icu::ByteSink&, icu::Edits*, UErrorCode&);

// ICU takes 32-bit lengths; longer texts go in pieces cut after an ASCII space or
// line break, where no case context (Final_Sigma) reaches across.
std::string map_text(std::string_view text, Mapper mapper) {
  // An eighth more than the input, as some mappings lengthen the text; the string can still grow
  // past that.
  std::string out = reserved_string(text.size() + text.size() / 8);
  icu::StringByteSink<std::string> sink(&out);
  // Half the signed 32-bit maximum, so even a piece of kPiece + 1 bytes, cut just after a space,
  // fits the cast below.
  constexpr std::size_t kPiece = INT32_MAX / 2;
  while (!text.empty()) {
    std::size_t take = text.size();
    if (take > kPiece) {
      take = kPiece;
      std::size_t cut = text.find_last_of(" \n", kPiece);
      // A break in the first half is ignored to keep pieces large. The cut then falls at kPiece,
      // moved back over continuation bytes so that no character is split between two calls.
      if (cut != std::string_view::npos && cut > kPiece / 2) {
        take = cut + 1;
      } else {
        while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80) --take;
      }
    }
    UErrorCode status = U_ZERO_ERROR;
    mapper("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(take)), sink, nullptr, status);
    text.remove_prefix(take);
  }
  return out;
}

using CharMapper = int32_t (*)(const char*, uint32_t, const char*, int32_t, char*, int32_t, icu::Edits*, UErrorCode&);

// The mapping of one character alone; a full mapping has at most three characters.
void append_mapped(std::string& out, char32_t c, CharMapper mapper) {
  std::string source;
  append_utf8(source, c);
  char buffer[32];
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = mapper("", 0, source.data(), static_cast<int32_t>(source.size()), buffer,
                     static_cast<int32_t>(sizeof buffer), nullptr, status);
  // On failure the character is appended unmapped rather than dropped.
  if (U_FAILURE(status) || n < 0) {
    out += source;
    return;
  }
  out.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

// u_isUWhiteSpace and u_isUUppercase are the White_Space and Uppercase
// properties, read straight from the property vectors.
bool detail::is_white_space_beyond_ascii(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool detail::is_uppercase_beyond_ascii(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); }

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    Utf8Step step = decode_at(text, begin);
    if (!step.valid || !is_white_space(step.scalar)) break;
    begin += step.size;
  }
  std::size_t end = text.size();
  // Stopping at begin keeps the ends from crossing: for a text of spaces only, the first loop has
  // consumed everything and the result is empty.
  while (end > begin) {
    std::size_t start = previous_boundary(text, end);
    Utf8Step step = decode_at(text, start);
    if (!step.valid || !is_white_space(step.scalar)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string to_upper(std::string_view text) { return map_text(text, icu::CaseMap::utf8ToUpper); }

std::string to_lower(std::string_view text) { return map_text(text, icu::CaseMap::utf8ToLower); }

void append_upper(std::string& out, char32_t c) {
  if (c < 128) {
    out.push_back(detail::kAscii.upper[c]);
    return;
  }
  append_mapped(out, c, icu::CaseMap::utf8ToUpper);
}

void append_lower(std::string& out, char32_t c) {
  if (c < 128) {
    out.push_back(detail::kAscii.lower[c]);
    return;
  }
  append_mapped(out, c, icu::CaseMap::utf8ToLower);
}

// Builds the whole mapping and decodes its start, since one character can lower to several: U+0130
// gives "i" and U+0307, of which "i" is returned.
char32_t first_of_lower(char32_t c) {
  if (c < 128) return static_cast<unsigned char>(detail::kAscii.lower[c]);
  std::string mapped;
  append_lower(mapped, c);
  if (mapped.empty()) return c;
  return decode_at(mapped, 0).scalar;
}

}  // namespace quillory::text
