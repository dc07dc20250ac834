/*
 * Checks the dispatch contract on a small table of three handlers and then looks at the real one.
 * JSON text passes through args_of into call, which answers either the handler's value or an error
 * made of a kind and a message. A name that is not in the table gives NotFound, arguments that do
 * not fit the declared parameters give BadArguments, and a handler's own failure gives
 * CommandError. The messages and the table's description are compared as whole strings, so a
 * change of wording or key order fails here.
 */
#include <gtest/gtest.h>

#include "core/commands/commands.h"

namespace quillory::commands {
namespace {

// A table of its own, so the cases do not depend on which subsystems have landed.
CommandTable echo_table() {
  CommandTable table;
  // Joining both values with a slash shows that each one reached its own key: "a" and "b" give
  // "a/b", while swapped keys would give "b/a".
  table.add({"echo",
             Mode::Sync,
             {{"content", ArgKind::String}, {"transformation", ArgKind::String}},
             [](const Args& args) -> Result<json::Value> {
               return json::Value(args.string("content") + "/" + args.string("transformation"));
             }});
  table.add({"search", Mode::Async, {{"entries", ArgKind::SearchEntries}}, [](const Args& args) -> Result<json::Value> {
               return json::Value(static_cast<std::uint64_t>(args.array("entries").size()));
             }});
  // With no parameters declared, "{}" passes the argument check, so the failure can only come from
  // the handler itself.
  table.add({"refuse", Mode::Sync, {}, [](const Args&) -> Result<json::Value> {
               return fail("Invalid JSON: expected value at line 1 column 1");
             }});
  return table;
}

// The parse result is unwrapped without a look at its error, so the text must be well-formed JSON.
// It need not be an object: one case passes an array on purpose.
json::Value args_of(std::string_view text) { return json::parse(text).value(); }

struct Case {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* command;
  const char* args;
  CallFailure kind;
  const char* message;
};

class DispatchFailure : public testing::TestWithParam<Case> {};

// The assertion has to come first, because error() may be read only when the call failed.
TEST_P(DispatchFailure, IsRejectedWithItsMessage) {
  const Case& c = GetParam();
  auto result = call(echo_table(), c.command, args_of(c.args));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, c.kind);
  EXPECT_EQ(result.error().message, c.message);
}

// A null counts as a value of the wrong type and not as a missing key, so it gets "expected a
// string". The empty name leaves two spaces in its message. The record with contentType is refused
// because its key must be spelled content_type.
INSTANTIATE_TEST_SUITE_P(
    Table, DispatchFailure,
    testing::Values(Case{"unknown", "nope", "{}", CallFailure::NotFound, "Command nope not found"},
                    Case{"case_differs", "Echo", R"({"content":"a","transformation":"b"})", CallFailure::NotFound,
                         "Command Echo not found"},
                    Case{"empty_name", "", "{}", CallFailure::NotFound, "Command  not found"},
                    // Only the first 64 bytes of a name are echoed.
                    Case{"long_name", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "{}",
                         CallFailure::NotFound,
                         "Command nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\u2026 not found"},
                    Case{"missing_key", "echo", R"({"content":"a"})", CallFailure::BadArguments,
                         "Invalid argument transformation for command echo: missing required key transformation"},
                    Case{"mistyped_key", "echo", R"({"content":1,"transformation":"b"})", CallFailure::BadArguments,
                         "Invalid argument content for command echo: expected a string"},
                    Case{"null_value", "echo", R"({"content":null,"transformation":"b"})", CallFailure::BadArguments,
                         "Invalid argument content for command echo: expected a string"},
                    Case{"not_an_object", "echo", R"(["a","b"])", CallFailure::BadArguments,
                         "Invalid arguments for command echo: expected a JSON object"},
                    Case{"entries_with_camel_case_key", "search",
                         R"({"entries":[{"id":"a","preview":"p","contentType":"text"}]})", CallFailure::BadArguments,
                         "Invalid argument entries for command search: expected an array of {\"id\", \"preview\", "
                         "\"content_type\"} string records"},
                    Case{"command_error_unchanged", "refuse", "{}", CallFailure::CommandError,
                         "Invalid JSON: expected value at line 1 column 1"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// The extra key holds an array, which fits neither declared parameter, and the call still
// succeeds: undeclared keys are not checked.
TEST(Dispatch, RunsWithDeclaredArgumentsAndIgnoresExtraOnes) {
  auto result = call(echo_table(), "echo", args_of(R"({"content":"a","transformation":"b","extra":[1]})"));
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(*result, json::Value("a/b"));
}

// The second record carries a numeric "x", so members beyond the three required strings are
// allowed inside an entry too.
TEST(Dispatch, AcceptsWellFormedSearchEntries) {
  auto result = call(echo_table(), "search", args_of(R"({"entries":[{"id":"a","preview":"p","content_type":"text"},
                                            {"id":"b","preview":"q","content_type":"url","x":1}]})"));
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(*result, json::Value(2));
}

// Starting j at i + 1 compares each pair once and never a command with itself.
TEST(CommandTable, NamesAreUniqueAndSnakeCase) {
  const auto& all = command_table().all();
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (char c : all[i].name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << all[i].name;
    for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i].name, all[j].name);
  }
  // An empty table would pass both loops without a single check; finding one known command rules
  // that out.
  EXPECT_NE(command_table().find("generate_id"), nullptr);
}

TEST(DescribeTable, ListsCommandsInTableOrderWithTheirArgumentSchemas) {
  EXPECT_EQ(json::write(describe_table(echo_table())),
            R"([{"name":"echo","mode":"sync","args":[)"
            R"({"key":"content","type":"string","required":true},)"
            R"({"key":"transformation","type":"string","required":true}]},)"
            R"({"name":"search","mode":"async","args":[{"key":"entries","type":"array","items":{"type":"object",)"
            R"("properties":{"id":{"type":"string"},"preview":{"type":"string"},"content_type":{"type":"string"}},)"
            R"("required":["id","preview","content_type"]},"required":true}]},)"
            R"({"name":"refuse","mode":"sync","args":[]}])");
}

}  // namespace
}  // namespace quillory::commands
