/*
 * Builds the text sent to the model for the summary, label, suggestion and search operations, and
 * turns the model's free-form replies back into lists. The prompt builders cut long content with
 * truncate and glue the pieces with join; the readers split a reply, clean each piece and stop at
 * a fixed count. Search is a pair: search_prompt writes each entry's id into the prompt, and
 * read_search_answer accepts only ids found in the entries it is given, so both need the same
 * span.
 */
#include "core/ai/prompts.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace quillory::ai {
namespace {

// These three limits count Unicode scalar values, not bytes: 500 characters of three bytes each
// still pass as 1500 bytes.
constexpr std::size_t kLabelChars = 500;
constexpr std::size_t kSuggestChars = 500;
constexpr std::size_t kSummaryChars = 2000;
constexpr std::size_t kMaxSuggestions = 3;
constexpr std::size_t kMaxSearchResults = 5;

// Values are inserted as received: concatenation, so a brace in a value is text.
std::string join(std::initializer_list<std::string_view> parts) {
  // Sizes are summed first so that the appends fit in one reservation. The parts are views, so
  // temporaries passed in must last until the call returns, as they do within one full expression.
  std::string out;
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  out.reserve(size);
  for (std::string_view part : parts) out += part;
  return out;
}

// Alphabetic, or numeric (general categories Nd, Nl, No).
bool is_alphanumeric(char32_t c) {
  auto code = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(code, UCHAR_ALPHABETIC)) return true;
  switch (u_charType(code)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER: return true;
    default: return false;
  }
}

// An invalid byte sequence is not an id character, so strip_punctuation removes it from the ends
// like punctuation.
bool is_id_char(const text::Utf8Step& step) {
  return step.valid && (step.scalar == U'_' || step.scalar == U'-' || is_alphanumeric(step.scalar));
}

// Trims whole scalar values from the front, then from the back, and leaves the inside alone:
// "(a.b)." becomes "a.b". A piece of punctuation alone ends up empty.
std::string_view strip_punctuation(std::string_view piece) {
  while (!piece.empty()) {
    text::Utf8Step first = text::decode_at(piece, 0);
    if (is_id_char(first)) break;
    piece.remove_prefix(first.size);
  }
  while (!piece.empty()) {
    std::size_t start = text::previous_boundary(piece, piece.size());
    if (is_id_char(text::decode_at(piece, start))) break;
    piece.remove_suffix(piece.size() - start);
  }
  return piece;
}

}  // namespace

std::string_view truncate(std::string_view text, std::size_t limit) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A cut only ever falls before the first byte of a scalar value.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // Tested before counting, so the cut lands where scalar limit + 1 would start: "aéb" with
    // limit 2 stops at byte 3 and gives "aé". A limit of 0 gives an empty view.
    if (seen == limit) return text.substr(0, i);
    ++seen;
  }
  return text;
}

std::string summary_prompt(std::string_view content, std::string_view content_type) {
  // Tokens and URLs go in whole; the JSON and general branches cut the content.
  if (content_type == "jwt") {
    return join(
        {"Summarize this JWT token's purpose in one sentence based on its claims:\n\n", content, "\n\nSummary:"});
  }
  if (content_type == "url") {
    return join({"Describe what this URL points to in a few words:\n\n", content, "\n\nDescription:"});
  }
  if (content_type == "json") {
    return join({"Summarize this JSON data in one brief sentence. Focus on what data it contains:\n\n",
                 truncate(content, kSummaryChars), "\n\nSummary:"});
  }
  return join({"Summarize this text in one brief sentence:\n\n", truncate(content, kSummaryChars), "\n\nSummary:"});
}

std::string label_prompt(std::string_view content, std::string_view content_type) {
  return join({"Generate a very short (2-4 words) descriptive label for this ", content_type,
               " content. Just the label, no quotes:\n\n", truncate(content, kLabelChars), "\n\nLabel:"});
}

std::string suggestion_prompt(std::string_view content, std::string_view content_type) {
  return join({"Given this ", content_type,
               " content, suggest 1-3 useful transformations from this list: format, minify, decode, "
               "encode, extract, prettify, validate, convert. Reply with just the action words "
               "separated by commas.\n\nContent: ",
               truncate(content, kSuggestChars), "\n\nSuggestions:"});
}

std::string search_prompt(std::string_view query, std::span<const SearchEntry> entries) {
  std::string items;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SearchEntry& entry = entries[i];
    if (i > 0) items += '\n';
    // Gives lines such as "1. [text] hello (ID: a1)", numbered from 1.
    items += join({std::to_string(i + 1), ". [", entry.content_type, "] ", entry.preview, " (ID: ", entry.id, ")"});
  }
  return join({"User is searching their clipboard history for: \"", query, "\"\n\nClipboard items:\n", items,
               "\n\nReturn ONLY the IDs (comma-separated) of the most relevant items, max 5. Just the "
               "IDs, nothing else:"});
}

std::vector<std::string> read_suggestions(std::string_view answer) {
  std::vector<std::string> words;
  while (words.size() < kMaxSuggestions) {
    std::size_t comma = answer.find(',');
    // Without a comma the count is npos, so substr takes the rest as the last piece.
    std::string_view piece = text::trim_white_space(answer.substr(0, comma));
    if (!piece.empty()) words.push_back(text::to_lower(piece));
    if (comma == std::string_view::npos) break;
    answer.remove_prefix(comma + 1);
  }
  return words;
}

std::vector<std::string> read_search_answer(std::string_view answer, std::span<const SearchEntry> entries) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  std::size_t at = 0;
  auto take = [&](std::string_view piece) {
    piece = strip_punctuation(text::trim_white_space(piece));
    // The count is tested here too because the take after the loop also runs when the loop stopped
    // at five: for "1,2,3,4,5,6" it is handed "6".
    if (piece.empty() || ids.size() == kMaxSearchResults) return;
    if (std::ranges::any_of(entries, [&](const SearchEntry& e) { return e.id == piece; })) {
      ids.emplace_back(piece);
    }
  };
  while (at < answer.size() && ids.size() < kMaxSearchResults) {
    text::Utf8Step next = text::decode_at(answer, at);
    if (next.valid && (next.scalar == U',' || text::is_white_space(next.scalar))) {
      take(answer.substr(start, at - start));
      start = at + next.size;
    }
    at += next.size;
  }
  // The last piece has no separator after it, so the loop never takes it.
  take(answer.substr(start));
  return ids;
}

}  // namespace quillory::ai
