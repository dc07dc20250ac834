// How answers are shaped: the readers on their own, then through the client.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ai/ai.h"
#include "core/ai/prompts.h"
#include "core/json/json.h"
#include "stand_in.h"

namespace quillory::ai {
namespace {

using Strings = std::vector<std::string>;

struct SuggestionCase {
  std::string answer;
  Strings words;
};

// Pieces are split at commas, trimmed, and dropped when empty before the count of three applies.
// In the first case the gap in ",," takes no place, so "decode" is still third and "extract" falls
// off. Repeats are not merged, and nothing checks that a piece names a real transform: "42" and
// "?" pass.
TEST(ReadSuggestions, SplitsTrimsLowerCasesAndKeepsThree) {
  const std::vector<SuggestionCase> cases{
      {" Format, MINIFY,, decode , extract", {"format", "minify", "decode"}},
      {"", {}},
      {" , ,\n,", {}},
      {"decode", {"decode"}},
      {"Decode, decode, DECODE, decode", {"decode", "decode", "decode"}},
      {"Fly away, 42,  ?", {"fly away", "42", "?"}},
      // Unicode white space around pieces; full mappings, final sigma included.
      {"\xE3\x80\x80\xC3\x89NCODE\xC2\xA0,\tprettify\n", {"\xC3\xA9ncode", "prettify"}},
      {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3, \xC4\xB0", {"\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", "i\xCC\x87"}},
  };
  for (const SuggestionCase& c : cases) EXPECT_EQ(read_suggestions(c.answer), c.words) << c.answer;
}

struct SearchCase {
  std::string answer;
  Strings ids;
};

// White space, commas and semicolons separate the pieces; surrounding punctuation is stripped, and
// what remains must equal a sent id. The limit is five and counts repeats: six times "a1" and then
// "b2" gives five "a1" and no "b2". Words such as "IDs" drop out because no entry has that id.
TEST(ReadSearchAnswer, KeepsSentIdentifiersInAnswerOrder) {
  const std::vector<SearchEntry> entries{
      {"a1", "", "text"}, {"b2", "", "json"}, {"c3", "", "url"},         {"d4", "", "text"},
      {"e5", "", "text"}, {"f6", "", "text"}, {"V1St_GX-8", "", "text"}, {"\xC3\xA9t\xC3\xA9", "", "text"}};
  const std::vector<SearchCase> cases{
      {"ID: b2, a1.", {"b2", "a1"}},
      {"b2, b2", {"b2", "b2"}},
      {"a1, b2, c3, d4, e5, f6", {"a1", "b2", "c3", "d4", "e5"}},
      {"a1 zz9, b2", {"a1", "b2"}},  // not sent: dropped
      {"", {}},
      {"None of them.", {}},
      {"(a1),[b2]; \"c3\"\n- d4\n* e5", {"a1", "b2", "c3", "d4", "e5"}},
      {"a1,b2\tc3\xE3\x80\x80"
       "d4",
       {"a1", "b2", "c3", "d4"}},
      {"--V1St_GX-8-- _a1_", {}},  // "-" and "_" belong to identifiers: not stripped
      {"V1St_GX-8.", {"V1St_GX-8"}},
      {"\xC2\xAB\xC3\xA9t\xC3\xA9\xC2\xBB", {"\xC3\xA9t\xC3\xA9"}},  // letters beyond ASCII stay
      {"A1, B2", {}},                                                // identifiers compare exactly
      {"IDs: a1, a1, a1, a1, a1, a1, b2", {"a1", "a1", "a1", "a1", "a1"}},
  };
  for (const SearchCase& c : cases) EXPECT_EQ(read_search_answer(c.answer, entries), c.ids) << c.answer;
}

// The text has 4 scalar values in 10 bytes. A limit of 3 keeps 1 + 2 + 3 = 6 bytes, so a cut falls
// between characters and not inside one; a limit past the end returns the text whole.
TEST(Truncate, CutsAfterTheGivenNumberOfScalarValues) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";  // 1, 2, 3 and 4 bytes
  EXPECT_EQ(truncate(text, 0), "");
  EXPECT_EQ(truncate(text, 2), "a\xC3\xA9");
  EXPECT_EQ(truncate(text, 3), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(truncate(text, 4), text);
  EXPECT_EQ(truncate(text, 5), text);
}

using AnswerTest = testing::ModelServerTest;

// json::quote escapes the text, so quotes and line breaks in an answer survive inside the JSON
// rules. The rule has no match or path.
void answer_with(testing::StandIn& server, std::string_view text) {
  server.set_rules(R"([{"response": )" + json::quote(text) + "}]");
}

// The ideographic and no-break spaces at the ends go as well, while the quotes around the label
// stay part of it.
TEST_F(AnswerTest, AnswersAreTrimmedOfUnicodeWhiteSpaceOnly) {
  answer_with(server_, "\n\n \xE3\x80\x80\"A \"quoted\" label.\"\t\xC2\xA0\r\n\n");
  auto label = generate_label(client(), "x", "text");
  ASSERT_TRUE(label.has_value()) << label.error();
  EXPECT_EQ(*label, "\"A \"quoted\" label.\"");

  // An answer of nothing but white space is a success with an empty string, not an error.
  answer_with(server_, "  \n ");
  auto empty = summarize(client(), "x", "text");
  ASSERT_TRUE(empty.has_value()) << empty.error();
  EXPECT_EQ(*empty, "");
}

// Same input as the first case for read_suggestions(), here to show that the operation hands its
// reply to that reader.
TEST_F(AnswerTest, SuggestionsComeBackParsed) {
  answer_with(server_, " Format, MINIFY,, decode , extract");
  auto words = suggest_transform(client(), "{}", "json");
  ASSERT_TRUE(words.has_value()) << words.error();
  EXPECT_EQ(*words, (Strings{"format", "minify", "decode"}));
}

TEST_F(AnswerTest, SearchKeepsOnlyIdentifiersOfSentEntries) {
  const std::vector<SearchEntry> entries{{"a1", "first", "text"}, {"b2", "second", "json"}};
  answer_with(server_, "ID: b2, a1.");
  auto ids = semantic_search(client(), "second", entries);
  ASSERT_TRUE(ids.has_value()) << ids.error();
  EXPECT_EQ(*ids, (Strings{"b2", "a1"}));
}

// Trimming touches the ends alone: the two trailing spaces go, the blank line and the indent
// inside stay.
TEST_F(AnswerTest, ProcessReturnsTheAnswerAsGiven) {
  answer_with(server_, "Line one.\n\n  Line two, indented.  ");
  auto answer = process(client(), "Two lines please");
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, "Line one.\n\n  Line two, indented.");
}

}  // namespace
}  // namespace quillory::ai
