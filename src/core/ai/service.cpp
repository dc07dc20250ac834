/*
 * Joins the prompt builders and answer readers to the client: each operation makes one blocking
 * generate call with its own token bound. The text operations return the reply as generate gives
 * it, while the list operations pass a successful reply through a reader.
 */
#include "core/ai/ai.h"
#include "core/ai/prompts.h"

namespace quillory::ai {

// The caller's prompt goes out as it is, with no wording added and no cut.
Result<std::string> process(const ModelClient& client, std::string_view prompt) {
  return client.generate(prompt, kProcessTokens);
}

Result<std::string> summarize(const ModelClient& client, std::string_view content, std::string_view content_type) {
  return client.generate(summary_prompt(content, content_type), kSummaryTokens);
}

Result<std::string> generate_label(const ModelClient& client, std::string_view content, std::string_view content_type) {
  return client.generate(label_prompt(content, content_type), kLabelTokens);
}

Result<std::vector<std::string>> suggest_transform(const ModelClient& client, std::string_view content,
                                                   std::string_view content_type) {
  Result<std::string> answer = client.generate(suggestion_prompt(content, content_type), kSuggestTokens);
  if (!answer) return fail(std::move(answer.error()));
  // A reply without usable words gives an empty list, not an error.
  return read_suggestions(*answer);
}

Result<std::vector<std::string>> semantic_search(const ModelClient& client, std::string_view query,
                                                 std::span<const SearchEntry> entries) {
  Result<std::string> answer = client.generate(search_prompt(query, entries), kSearchTokens);
  if (!answer) return fail(std::move(answer.error()));
  return read_search_answer(*answer, entries);
}

}  // namespace quillory::ai
