// The fixed prompt texts of the AI operations and the readers of their answers,
// apart from the HTTP client so that both can be checked on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/ai.h"

namespace quillory::ai {

// Token bounds sent as num_predict.
inline constexpr std::uint32_t kLabelTokens = 20;
inline constexpr std::uint32_t kSuggestTokens = 50;
inline constexpr std::uint32_t kSummaryTokens = 100;
inline constexpr std::uint32_t kSearchTokens = 100;
inline constexpr std::uint32_t kProcessTokens = 500;

// The first `limit` Unicode scalar values of `text`, or all of it when shorter.
std::string_view truncate(std::string_view text, std::size_t limit);

std::string summary_prompt(std::string_view content, std::string_view content_type);
std::string label_prompt(std::string_view content, std::string_view content_type);
std::string suggestion_prompt(std::string_view content, std::string_view content_type);
std::string search_prompt(std::string_view query, std::span<const SearchEntry> entries);

// Comma-separated words, trimmed and lower-cased, empty ones dropped, first three kept.
std::vector<std::string> read_suggestions(std::string_view answer);

// Pieces between commas and white space, stripped of surrounding punctuation,
// kept when they name a sent entry exactly; at most five, repeats kept.
std::vector<std::string> read_search_answer(std::string_view answer, std::span<const SearchEntry> entries);

}  // namespace quillory::ai
