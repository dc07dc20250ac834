// Hostile and malformed input: bytes that are not UTF-8 (they reach the core
// from the command line), deep or oversized JSON, lone surrogates and very long
// lines. Nothing may crash or hang; failures are the operation's error value.
#include <random>

#include "core/json/json.h"
#include "transform/cases.h"

namespace quillory::transform {
namespace {

// Builds the expected error from the parser's own message, so comparisons with it prove that an
// operation passes the message on behind its prefix. Content that parses gives "(parsed)", which
// lacks the prefix and so cannot match such an error.
std::string reader_error(std::string_view content) {
  auto parsed = json::parse(content);
  return parsed ? "(parsed)" : "Invalid JSON: " + parsed.error();
}

// An ill-formed sequence is one opaque character: never whitespace or upper-case,
// never mapped, copied through as it is.
INSTANTIATE_TEST_SUITE_P(
    NotUtf8, CatalogueCase,
    ::testing::Values(
        Case{"trim", " \xFF\t", "\xFF"},
        Case{"reverse", "ab\xFF\xC3\xA9\xE2\x82",
             "\xE2\x82\xC3\xA9\xFF"
             "ba"},
        Case{"to_uppercase",
             "a\xFF"
             "b\xC0\xAF",
             "A\xFF"
             "B\xC0\xAF"},
        Case{"to_lowercase", "A\xE2\x82", "a\xE2\x82"},
        Case{"to_title_case",
             "\xFF"
             "aB cD",
             "\xFF"
             "ab Cd"},
        Case{"to_snake_case",
             "A\xFF"
             "B",
             "a\xFF_b"},
        Case{"to_kebab_case", "\xFF_A", "\xFF--a"},
        Case{"to_camel_case",
             "X_\xFF"
             "A",
             "x\xFF"
             "a"},
        Case{"sort_lines", "\xFF\na\r\n\xC3", "a\n\xC3\n\xFF"},
        Case{"wrap_lines", std::string(81, '\xFF'), std::string(80, '\xFF') + "\n\xFF"},
        Case{"remove_whitespace", "\xFF \xFF", "\xFF\xFF"}, Case{"remove_empty_lines", "\xFF\n \n", "\xFF"},
        Case{"remove_duplicate_lines", "\xFF\n\xFF\n\xFE", "\xFF\n\xFE"}, Case{"count_chars", "\xFF", "1"},
        Case{"count_words", "\xFF \xFF\xFE", "2"}, Case{"count_lines", "\xFF\n\xFF", "2"},
        Case{"extract_urls", "https://a.b/\xFFz https://c.d", "https://a.b/\nhttps://c.d"},
        Case{"extract_emails",
             "\xFF"
             "a@b.cd\xFF",
             "a@b.cd"},
        Case{"encode_base64", "\xFF", "/w=="}, Case{"encode_url", "\xFF", "%FF"},
        Case{"html_encode", "<\xFF>", "&lt;\xFF&gt;"}, Case{"html_decode", "&lt;\xFF", "<\xFF"},
        Case{"escape_string", "\xFF\"", "\xFF\\\""},
        Case{"unescape_string", "\\\xFF\\u\xFF\xFF\xFF\xFF", "\\\xFF\\u\xFF\xFF\xFF\xFF"},
        Case{"sha256_hash", "\xFF", "a8100ae6aa1940d0b663bb31cd466142ebbdbd5187131b92d93818987832eb89"},
        failing("decode_base64", "\xFF", "Invalid Base64: Invalid symbol 255, offset 0."),
        failing("decode_base64", " Zm9v\xFF", "Invalid Base64: Invalid symbol 255, offset 4."),
        failing("decode_url", "\xFF", "Invalid URL encoding: invalid utf-8 sequence of 1 bytes from index 0"),
        failing("decode_url", "ok %41\xC3", "Invalid URL encoding: incomplete utf-8 byte sequence from index 4")));

TEST(NotUtf8, JsonReadersRefuseIt) {
  for (std::string_view name : {"format_json", "minify_json", "sort_json_keys", "json_to_yaml"}) {
    // A stray byte in a string, a lead byte cut short by the closing quote, and an encoded
    // surrogate inside an object key: keys have to be checked as well as values.
    for (std::string content : {"\"\xFF\"", "[\"a\xC3\"]", "{\"\xED\xA0\x80\":1}"}) {
      auto result = apply_transformation(content, name);
      ASSERT_FALSE(result.has_value()) << name << " accepted " << content;
      EXPECT_EQ(result.error(), reader_error(content));
    }
  }
}

// Pins both sides of the depth limit for the four operations that read JSON: 127 nested arrays are
// accepted, 128 are refused with the parser's own message.
TEST(DeepJson, ReadUpTo127LevelsAndRefusedBeyond) {
  for (std::string_view name : {"format_json", "minify_json", "sort_json_keys", "json_to_yaml"}) {
    SCOPED_TRACE(name);
    std::string deep127 = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(apply_transformation(deep127, name).has_value());
    std::string deep128 = std::string(128, '[') + std::string(128, ']');
    auto result = apply_transformation(deep128, name);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), reader_error(deep128));
    // The comparison above would hold for whatever message the parser gave; this makes sure that
    // depth is the reason.
    EXPECT_NE(result.error().find("recursion limit exceeded"), std::string::npos);
    // A hostile depth far beyond the limit fails the same way, without exhausting the stack.
    std::string hostile(1'000'000, '[');
    // The brackets are never closed, so the text is also incomplete. The depth error must come
    // first, which shows that the reader stops at the limit instead of descending to the end.
    auto deep = apply_transformation(hostile, name);
    ASSERT_FALSE(deep.has_value());
    EXPECT_NE(deep.error().find("recursion limit exceeded"), std::string::npos);
  }
}

// Uses the greatest depth the reader accepts, so the YAML writer is tried at its deepest from
// parsed text.
TEST(DeepJson, YamlOfDeepObjectsIndentsEveryLevel) {
  std::string content;
  for (int i = 0; i < 127; ++i) content += "{\"k\":";
  // The innermost value is 1, followed by one closing brace for each of the 127 objects opened
  // above.
  content += "1" + std::string(127, '}');
  auto yaml = apply_transformation(content, "json_to_yaml");
  ASSERT_TRUE(yaml.has_value()) << yaml.error();
  EXPECT_TRUE(yaml->starts_with("k:\n  k:\n    k:"));
  // The outermost key has no indent and each level adds two spaces, so the 127th key stands behind
  // 126 * 2 = 252 spaces.
  EXPECT_TRUE(yaml->ends_with("\n" + std::string(252, ' ') + "k: 1"));
}

// Numbers beyond the range of a double are refused, while an integer too large for 64 bits is kept
// as a double: -99999999999999999999 rounds to -1e20. A surrogate pair is joined and written as
// UTF-8. A lone surrogate is an error for the JSON readers, yet unescape_string leaves the same
// escape as it stands.
INSTANTIATE_TEST_SUITE_P(JsonLimits, CatalogueCase,
                         ::testing::Values(failing("format_json", "1e400", reader_error("1e400")),
                                           failing("minify_json", "[-1e309]", reader_error("[-1e309]")),
                                           Case{"minify_json", "[1e308, -99999999999999999999, 5e-324]",
                                                "[1e308,-1e20,5e-324]"},
                                           failing("format_json", R"("\ud800")", reader_error(R"("\ud800")")),
                                           failing("json_to_yaml", R"(["\udc00x"])", reader_error(R"(["\udc00x"])")),
                                           Case{"minify_json", R"("\ud83d\ude00")", "\"\U0001F600\""},
                                           Case{"unescape_string", "\\ud800x\\udfff", "\\ud800x\\udfff"}));

// The failing rows above take their expected text from reader_error and would follow any change of
// wording; these searches fix the key phrases themselves.
TEST(JsonLimits, ReaderNamesTheFaults) {
  EXPECT_NE(reader_error("1e400").find("number out of range"), std::string::npos);
  EXPECT_NE(reader_error(R"(["\udc00x"])").find("lone leading surrogate in hex escape"), std::string::npos);
}

// A single line far longer than any buffer: every operation walks it once.
TEST(LongLine, SixteenMegabytesInOneLine) {
  // 20 bytes of prefix and 16,777,216 letters make 16,777,236 bytes. The text is lower-case ASCII
  // with no white space, so trimming, sorting, removing duplicates and snake case must return it
  // unchanged, and it counts as one word.
  const std::string line = "https://example.com/" + std::string(16 << 20, 'a');
  EXPECT_EQ(apply_transformation(line, "trim"), line);
  EXPECT_EQ(apply_transformation(line, "extract_urls"), line);
  EXPECT_EQ(apply_transformation(line, "sort_lines"), line);
  EXPECT_EQ(apply_transformation(line, "remove_duplicate_lines"), line);
  EXPECT_EQ(apply_transformation(line, "count_words"), "1");
  EXPECT_EQ(apply_transformation(line, "count_lines"), "1");
  EXPECT_EQ(apply_transformation(line, "to_snake_case"), line);
  auto wrapped = apply_transformation(line, "wrap_lines");
  ASSERT_TRUE(wrapped.has_value());
  // One newline goes between rows of 80 and none after the last, hence the - 1: 80 characters need
  // no break, 81 need one. Here 16,777,235 / 80 gives 209,715 newlines.
  EXPECT_EQ(wrapped->size(), line.size() + (line.size() - 1) / 80);
  auto reversed = apply_transformation(line, "reverse");
  ASSERT_TRUE(reversed.has_value());
  EXPECT_EQ(apply_transformation(*reversed, "reverse"), line);
  auto encoded = apply_transformation(line, "encode_base64");
  ASSERT_TRUE(encoded.has_value());
  // Going there and back checks all 16 MB without a second expected text; the assertion before it
  // guards the dereference.
  EXPECT_EQ(apply_transformation(*encoded, "decode_base64"), line);
}

// Random bytes through every operation, then the inverse pairs on random text.
TEST(RandomInput, EveryOperationAnswersForAnyBytes) {
  // The fixed seed yields the same contents on every run, so a failure can be repeated.
  std::mt19937 random(42);
  // Whole pieces rather than single random bytes: starts of escapes, entities and JSON turn up
  // next to each other often enough to form half-finished constructs, mixed with cut-short and
  // ill-formed UTF-8.
  const std::string alphabet[] = {"a",      "Z",      " ",      "\n",     "\r",   "\t",   "\\",       "u",
                                  "0",      "\"",     "'",      "&",      "<",    "%",    "=",        "+",
                                  "_",      "-",      ":",      "#",      "{",    "}",    "[",        "]",
                                  "\u00DF", "\u03A3", "\u00A0", "\u3000", "\xFF", "\xC3", "\xE2\x82", "\xED\xA0\x80"};
  for (int round = 0; round < 300; ++round) {
    std::string content;
    // Takes 0 to 39 pieces, so empty content can occur too.
    for (int n = static_cast<int>(random() % 40); n > 0; --n) content += alphabet[random() % std::size(alphabet)];
    for (std::string_view name : transformation_names()) {
      // An error value is as good as a result here; the test fails on a crash, a hang or an
      // escaping exception.
      auto result = apply_transformation(content, name);
      (void)result;  // any outcome, as long as there is one
    }
  }
}

// Encoding and then decoding must give back the same text. Unlike the test above, the alphabet is
// valid UTF-8 throughout, because decode_url refuses bytes that are not.
TEST(RandomInput, InversePairsRestoreValidText) {
  std::mt19937 random(7);
  // Includes the characters the encodings themselves use, such as the backslash, u, 0 and %, so
  // text that already looks like an escape must survive: % becomes %25 and then % again.
  const std::string alphabet[] = {"a", "Z", " ", "\n",   "\r",   "\t",   "\\",     "u",      "0",      "\"",
                                  "'", "%", "+", "\x01", "\x1B", "\x7F", "\u0085", "\u00E9", "\u20AC", "\U0001F600"};
  for (int round = 0; round < 500; ++round) {
    std::string content;
    for (int n = static_cast<int>(random() % 30); n > 0; --n) content += alphabet[random() % std::size(alphabet)];
    // Prints the content with control characters escaped, so that a failing round can be read and
    // copied.
    SCOPED_TRACE(::testing::PrintToString(content));
    auto escaped = apply_transformation(content, "escape_string");
    EXPECT_EQ(apply_transformation(*escaped, "unescape_string"), content);
    EXPECT_EQ(apply_transformation(*apply_transformation(content, "encode_url"), "decode_url"), content);
    EXPECT_EQ(apply_transformation(*apply_transformation(content, "encode_base64"), "decode_base64"), content);
    // Reversal is its own inverse; multi-byte characters must move as a unit, or the second pass
    // would meet broken sequences.
    EXPECT_EQ(apply_transformation(*apply_transformation(content, "reverse"), "reverse"), content);
  }
}

}  // namespace
}  // namespace quillory::transform
