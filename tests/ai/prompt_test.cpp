// What each AI operation sends: the request body as the stand-in received it,
// compared whole, byte for byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ai/ai.h"
#include "stand_in.h"

namespace quillory::ai {
namespace {

using testing::generate_body;
using testing::ModelServerTest;

// `count` characters cycling through 1-, 2-, 3- and 4-byte UTF-8 sequences.
std::string mixed_text(std::size_t count) {
  // One cycle is 4 characters and 1+2+3+4 = 10 bytes, so mixed_text(2000) is 5000 bytes. A limit
  // that counts bytes instead of characters, or that splits a sequence, therefore gives a
  // different body.
  static const std::vector<std::string> cycle{"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"};
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += cycle[i % cycle.size()];
  return out;
}

using PromptTest = ModelServerTest;

// The expected body is spelled out here instead of built with generate_body(), so key order and
// escaping are checked without json::quote() on both sides. The braces come through unchanged
// because process() takes a finished prompt, not a template. In the raw string, \n is the
// two-character JSON escape for the real line break passed in.
TEST_F(PromptTest, ProcessSendsThePromptAsReceivedInTheDeclaredBody) {
  ASSERT_TRUE(process(client(), "Say \"hi\"\n{content}").has_value());
  std::vector<testing::RecordedRequest> requests = server_.requests();
  // ASSERT, because the lines below index requests[0], which an empty log does not have.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/api/generate");
  EXPECT_EQ(requests[0].content_type, "application/json");
  EXPECT_EQ(requests[0].body, R"({"model":"llama3.2:1b","prompt":"Say \"hi\"\n{content}","stream":false,)"
                              R"("options":{"temperature":0.3,"num_predict":500}})");
}

// The prompt is the whole expected text, content included, so a case also shows whether its
// content was shortened.
struct SummaryCase {
  std::string content_type;
  std::string content;
  std::string prompt;
};

TEST_F(PromptTest, SummaryTemplatesFollowTheTypeCaseSensitively) {
  // 4003 characters, well past the 2000 at which JSON and text are cut: the jwt template must
  // carry the token whole.
  const std::string long_jwt = "eyJ" + std::string(4000, 'x');
  // 20 + 2500 = 2520 characters, again over 2000, so a cut applied to URLs would show.
  const std::string long_url = "https://example.com/" + mixed_text(2500);
  // Only the exact lower-case names select a template of their own. "JSON", "Jwt", the empty type
  // and the unlisted "cron" all fall back to the general text prompt.
  const std::vector<SummaryCase> cases{
      {"jwt", long_jwt,
       "Summarize this JWT token's purpose in one sentence based on its claims:\n\n" + long_jwt + "\n\nSummary:"},
      {"url", long_url, "Describe what this URL points to in a few words:\n\n" + long_url + "\n\nDescription:"},
      {"json", "{\"a\": 1}",
       "Summarize this JSON data in one brief sentence. Focus on what data it contains:\n\n"
       "{\"a\": 1}\n\nSummary:"},
      {"JSON", "{\"a\": 1}", "Summarize this text in one brief sentence:\n\n{\"a\": 1}\n\nSummary:"},
      {"Jwt", "eyJ.x.y", "Summarize this text in one brief sentence:\n\neyJ.x.y\n\nSummary:"},
      {"", "plain", "Summarize this text in one brief sentence:\n\nplain\n\nSummary:"},
      {"cron", "* * * * *", "Summarize this text in one brief sentence:\n\n* * * * *\n\nSummary:"},
  };
  for (const SummaryCase& c : cases) {
    // Replacing the rules leaves the request log alone: the count after the loop relies on the log
    // growing through all the cases.
    server_.set_rules("[]");
    ASSERT_TRUE(summarize(client(), c.content, c.content_type).has_value()) << c.content_type;
    EXPECT_EQ(server_.requests().back().body, generate_body(c.prompt, 100)) << c.content_type;
  }
  // One request per summary; a retry or an extra probe by the client would raise the count.
  EXPECT_EQ(server_.requests().size(), cases.size());
}

// Shared by the three cut tests below; the name only labels a failure.
struct CutCase {
  std::string name;
  std::size_t sent_chars;  // characters of content given
  std::size_t kept_chars;  // characters that reach the prompt
};

TEST_F(PromptTest, SummariesOfJsonAndTextAreCutAt2000Characters) {
  // The values sit around the limit: 1999 and 2000 pass whole, 2001 loses exactly its last
  // character, and 5000 shows that the excess is dropped and not sent in further pieces.
  const std::vector<CutCase> cuts{
      {"1999", 1999, 1999}, {"2000", 2000, 2000}, {"2001", 2001, 2000}, {"5000", 5000, 2000}};
  for (const char* type : {"json", "text"}) {
    // The limit is the same for both types but the opening sentence differs, so the head is chosen
    // per type.
    const std::string head = std::string(type) == "json"
                                 ? "Summarize this JSON data in one brief sentence. Focus on what data it contains:\n\n"
                                 : "Summarize this text in one brief sentence:\n\n";
    for (const CutCase& cut : cuts) {
      ASSERT_TRUE(summarize(client(), mixed_text(cut.sent_chars), type).has_value());
      // mixed_text() starts its cycle at the same place each time, so mixed_text(2000) is a prefix
      // of mixed_text(2001). That lets the kept part be rebuilt from its length alone.
      EXPECT_EQ(server_.requests().back().body, generate_body(head + mixed_text(cut.kept_chars) + "\n\nSummary:", 100))
          << type << ' ' << cut.name;
    }
  }
}

TEST_F(PromptTest, LabelPromptCutsContentAt500Characters) {
  // The limit here is 500 characters, or 1250 bytes of mixed text. The "0" case shows that empty
  // content is still sent, with nothing between the two line breaks before and after it.
  for (const CutCase& cut : std::vector<CutCase>{{"500", 500, 500}, {"501", 501, 500}, {"0", 0, 0}}) {
    ASSERT_TRUE(generate_label(client(), mixed_text(cut.sent_chars), "json").has_value());
    EXPECT_EQ(server_.requests().back().body,
              generate_body("Generate a very short (2-4 words) descriptive label for this json "
                            "content. Just the label, no quotes:\n\n" +
                                mixed_text(cut.kept_chars) + "\n\nLabel:",
                            20))
        << cut.name;
  }
}

TEST_F(PromptTest, SuggestionPromptCutsContentAt500Characters) {
  // The same 500-character limit as for labels, but a different template and an answer limit of 50
  // instead of 20.
  for (const CutCase& cut : std::vector<CutCase>{{"500", 500, 500}, {"501", 501, 500}}) {
    ASSERT_TRUE(suggest_transform(client(), mixed_text(cut.sent_chars), "base64").has_value());
    EXPECT_EQ(server_.requests().back().body,
              generate_body("Given this base64 content, suggest 1-3 useful transformations from "
                            "this list: format, minify, decode, encode, extract, prettify, "
                            "validate, convert. Reply with just the action words separated by "
                            "commas.\n\nContent: " +
                                mixed_text(cut.kept_chars) + "\n\nSuggestions:",
                            50))
        << cut.name;
  }
}

TEST_F(PromptTest, ValuesAreInsertedOnceAndAsReceived) {
  // A brace in a value is text: nothing inserted is looked at again.
  ASSERT_TRUE(generate_label(client(), "{contentType} {content}", "{content}").has_value());
  // Replacing the placeholders one after the other would fail here: the type would first become
  // "{content}", and the next pass would then fill that with the content as well.
  EXPECT_EQ(only_request_body(),
            generate_body("Generate a very short (2-4 words) descriptive label for this {content} "
                          "content. Just the label, no quotes:\n\n{contentType} {content}\n\nLabel:",
                          20));
}

TEST_F(PromptTest, SearchPromptListsEveryEntryNumberedInOrder) {
  // The fields are id, text and type, while the prompt prints type, text, id. The third text holds
  // quotes and a line break, which reach the prompt unchanged, so one entry may cover two lines.
  std::vector<SearchEntry> entries{{"V1StGXR8_Z5jdHi6B-myT", "{\"user\": \"ada\"}", "json"},
                                   {"b2", "https://example.com/a?b=c", "url"},
                                   {"c3", "caf\xC3\xA9 \"quoted\"\nsecond line", "text"}};
  // 16 + 3000 characters: the query is not cut, and its own quotes are not escaped inside the
  // quoted sentence. Only the JSON encoding of the body escapes them.
  const std::string query = "the \"user\" json " + mixed_text(3000);
  ASSERT_TRUE(semantic_search(client(), query, entries).has_value());
  EXPECT_EQ(only_request_body(), generate_body("User is searching their clipboard history for: \"" + query +
                                                   "\"\n\nClipboard items:\n"
                                                   "1. [json] {\"user\": \"ada\"} (ID: V1StGXR8_Z5jdHi6B-myT)\n"
                                                   "2. [url] https://example.com/a?b=c (ID: b2)\n"
                                                   "3. [text] caf\xC3\xA9 \"quoted\"\nsecond line (ID: c3)\n\n"
                                                   "Return ONLY the IDs (comma-separated) of the most relevant items, "
                                                   "max 5. Just the IDs, nothing else:",
                                               100));
}

TEST_F(PromptTest, SearchWithoutEntriesStillAsksAndFindsNothing) {
  // The answer names two ids although no entry was given. The result must still be empty, so ids
  // outside the given entries are dropped.
  server_.set_rules(R"([{"response": "a1, b2"}])");
  auto ids = semantic_search(client(), "anything", {});
  ASSERT_TRUE(ids.has_value()) << ids.error();
  EXPECT_TRUE(ids->empty());
  // Three line breaks follow the heading: one ends it, the empty list adds nothing, and two
  // precede the instruction.
  EXPECT_EQ(only_request_body(), generate_body("User is searching their clipboard history for: \"anything\"\n\n"
                                               "Clipboard items:\n\n\n"
                                               "Return ONLY the IDs (comma-separated) of the most relevant items, "
                                               "max 5. Just the IDs, nothing else:",
                                               100));
}

TEST_F(PromptTest, SearchListsManyEntriesWithoutACap) {
  std::vector<SearchEntry> entries;
  for (int i = 1; i <= 120; ++i) entries.push_back({"id" + std::to_string(i), "p", "text"});
  ASSERT_TRUE(semantic_search(client(), "q", entries).has_value());
  std::string body = only_request_body();
  // The body is JSON, so its line breaks appear as backslash and n, hence the doubled backslashes.
  // Matching on into "Return ONLY" proves that entry 120 is the last one listed.
  EXPECT_NE(body.find("\\n120. [text] p (ID: id120)\\n\\nReturn ONLY"), std::string::npos);
}

}  // namespace
}  // namespace quillory::ai
