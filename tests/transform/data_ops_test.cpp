/*
 * Checks the data operations (JSON, YAML, Base64, percent encoding, HTML, escapes and digests)
 * mostly as rows of operation name, input and expected output, with failing() rows that expect an
 * error text instead. Each family instantiates the shared CatalogueCase suite with its own rows.
 * The plain tests after them call apply_transformation directly, to compare operations with one
 * another and with lists of published vectors. The last one starts from a value built in code and
 * ties sort_value to the text operation.
 */
#include <fstream>

#include "core/json/json.h"
#include "core/transform/data_ops.h"
#include "text/vectors.h"
#include "transform/cases.h"

namespace quillory::transform {
namespace {

// The reader's own description, for faults whose wording the JSON module owns.
std::string reader_error(std::string_view content) {
  // Content that parses after all gives "(parsed)", so a row expecting a fault then fails on a
  // readable text instead of reading an error that is not there.
  auto parsed = json::parse(content);
  return parsed ? "(parsed)" : "Invalid JSON: " + parsed.error();
}

// Object members come out in name order from format_json and minify_json too, not just from
// sort_json_keys, and of two equal keys the last value wins. Integers keep their digits from the
// lowest signed to the highest unsigned 64-bit value; 100000000000000000000 lies beyond and turns
// into the floating-point 1e20. A fraction survives, so 1.0 does not shrink to 1. Empty arrays and
// objects stay on one line. In strings, "\/" loses its backslash and U+2028 is written raw, while
// U+0001 stays escaped.
INSTANTIATE_TEST_SUITE_P(
    Json, CatalogueCase,
    ::testing::Values(
        Case{"format_json", R"({"b":1,"a":[true,null,"x"]})",
             "{\n  \"a\": [\n    true,\n    null,\n    \"x\"\n  ],\n  \"b\": 1\n}"},
        Case{"minify_json", " {\"b\" : 1 ,\n \"a\" : [ 1.5 , {} , [] ] } ", R"({"a":[1.5,{},[]],"b":1})"},
        Case{"format_json", "42", "42"}, Case{"format_json", "1.0", "1.0"},
        Case{"format_json", "100000000000000000000", "1e20"},
        Case{"format_json", "[18446744073709551615, -9223372036854775808, 1e-7, 0.00001, 1e16, 123.456]",
             "[\n  18446744073709551615,\n  -9223372036854775808,\n  1e-7,\n  0.00001,\n  1e16,\n  123.456\n]"},
        Case{"format_json", R"({"a":1,"a":2})", "{\n  \"a\": 2\n}"}, Case{"format_json", "[]", "[]"},
        Case{"format_json", " {} ", "{}"}, Case{"format_json", "[1,[2,{}]]", "[\n  1,\n  [\n    2,\n    {}\n  ]\n]"},
        Case{"minify_json", R"("\u0001\"\\\/\u00e9\u2028\t")", "\"\\u0001\\\"\\\\/\u00e9\u2028\\t\""},
        Case{"sort_json_keys", R"({"z":{"y":1,"x":[{"b":0,"a":0}]},"a":null})",
             "{\n  \"a\": null,\n  \"z\": {\n    \"x\": [\n      {\n        \"a\": 0,\n        \"b\": 0\n"
             "      }\n    ],\n    \"y\": 1\n  }\n}"},
        failing("format_json", "", "Invalid JSON: EOF while parsing a value at line 1 column 0"),
        failing("minify_json", "", "Invalid JSON: EOF while parsing a value at line 1 column 0"),
        failing("sort_json_keys", "", "Invalid JSON: EOF while parsing a value at line 1 column 0"),
        failing("json_to_yaml", "", "Invalid JSON: EOF while parsing a value at line 1 column 0"),
        failing("format_json", "[1,]", reader_error("[1,]")),
        failing("minify_json", "{\"a\":1} x", reader_error("{\"a\":1} x")),
        failing("sort_json_keys", "{'a':1}", reader_error("{'a':1}")),
        failing("json_to_yaml", "1e400", reader_error("1e400"))));

// Strings holding a colon, a hash or a line feed are written as a block after "|", the others in
// double quotes. A block sits two spaces below its key, but at the top level it has no indent.
// Whitespace at the very end of the output is cut, so "ends in block:   " loses its spaces while
// the quoted "trailing spaces   " keeps them behind its closing quote. An array inside an array
// starts on its parent's line: [[1, 2], [3]] opens with "- - 1", and the 2 lines up under the
// second dash.
INSTANTIATE_TEST_SUITE_P(
    Yaml, CatalogueCase,
    ::testing::Values(
        Case{"json_to_yaml", R"({"b": [1, {"x": "y"}], "a": "p:q"})", "a: |\n  p:q\nb:\n  - 1\n  - x: \"y\""},
        Case{"json_to_yaml", "[]", "[]"}, Case{"json_to_yaml", "{}", "{}"},
        Case{"json_to_yaml", R"({"k": []})", "k: []"},
        Case{"json_to_yaml", R"({"k": {}, "n": null, "t": true, "f": 2.5})", "f: 2.5\nk: {}\nn: null\nt: true"},
        Case{"json_to_yaml", R"("a#b")", "|\na#b"}, Case{"json_to_yaml", R"("")", "\"\""},
        Case{"json_to_yaml", R"("say \"hi\" \\ ok")", "\"say \\\"hi\\\" \\ ok\""},
        Case{"json_to_yaml", R"({"s": "one\ntwo:\n"})", "s: |\n  one\n  two:"},
        Case{"json_to_yaml", R"([1.5e-7, 1e30, 3.0, -4, 100000000000000000000])",
             "- 1.5e-7\n- 1e30\n- 3.0\n- -4\n- 1e20"},
        Case{"json_to_yaml", R"({"a": {"b": {"c": [1, [2, 3], {"d": "e#"}]}}})",
             "a:\n  b:\n    c:\n      - 1\n      - - 2\n        - 3\n      - d: |\n          e#"},
        Case{"json_to_yaml", R"([[1, 2], [3]])", "- - 1\n  - 2\n- - 3"},
        // Keys are written as they are, never quoted; the cut of leading
        // whitespace in front of an array item reaches into its first key.
        Case{"json_to_yaml", R"({"a b": 1, "x:y": "q\"", "": 0})", ": 0\na b: 1\nx:y: \"q\\\"\""},
        Case{"json_to_yaml", R"([{" k": 1, " j": 2}])", "- j: 2\n   k: 1"},
        Case{"json_to_yaml", R"([{"  ": 1}])", "- : 1"}, Case{"json_to_yaml", R"({"a": {" b": 1}})", "a:\n   b: 1"},
        Case{"json_to_yaml", R"("trailing spaces   ")", "\"trailing spaces   \""},
        Case{"json_to_yaml", R"("ends in block:   ")", "|\nends in block:"}));

// Decoding trims Unicode whitespace at both ends only; a line feed inside is an invalid symbol,
// reported by its byte value 10. Five characters leave one symbol over, too few bits for a byte,
// and "Zm9vYg" lacks its "==". In "Zh==" the second symbol has value 33, binary 100001, whose low
// four bits belong to no byte and must be zero; "Zg==" would pass. The URL-safe alphabet with "-"
// and "_" is refused.
INSTANTIATE_TEST_SUITE_P(
    Base64, CatalogueCase,
    ::testing::Values(Case{"encode_base64", "h\u00E9llo", "aMOpbGxv"},
                      Case{"decode_base64", " \n\taMOpbGxv\r\n\u3000", "h\u00E9llo"}, Case{"decode_base64", "", ""},
                      Case{"decode_base64", " \n ", ""},
                      failing("decode_base64", "Zm9v\nYmFy", "Invalid Base64: Invalid symbol 10, offset 4."),
                      failing("decode_base64", "//79", "Decoded content is not valid UTF-8"),
                      failing("decode_base64", "Zm9vY", "Invalid Base64: Invalid input length: 5"),
                      failing("decode_base64", "Zm9vYg", "Invalid Base64: Invalid padding"),
                      failing("decode_base64", "Zh==", "Invalid Base64: Invalid last symbol 104, offset 1."),
                      failing("decode_base64", "a-_b", "Invalid Base64: Invalid symbol 45, offset 1."),
                      // Offsets count from the trimmed text.
                      failing("decode_base64", "  Zm=v", "Invalid Base64: Invalid symbol 61, offset 2.")));

INSTANTIATE_TEST_SUITE_P(
    PercentEncoding, CatalogueCase,
    ::testing::Values(
        Case{"encode_url", "a b&c=d/\u00E9~-._", "a%20b%26c%3Dd%2F%C3%A9~-._"},
        Case{"decode_url", "a%20b%26c%3dd%2F%C3%A9", "a b&c=d/\u00E9"}, Case{"decode_url", "100%", "100%"},
        Case{"decode_url", "%zz%4+a+b", "%zz%4+a+b"},
        failing("decode_url", "%FF", "Invalid URL encoding: invalid utf-8 sequence of 1 bytes from index 0"),
        failing("decode_url", "ab%C3", "Invalid URL encoding: incomplete utf-8 byte sequence from index 2"),
        failing("decode_url", "%E2%82%28", "Invalid URL encoding: invalid utf-8 sequence of 2 bytes from index 0"),
        failing("decode_url", "ok%ED%A0%80", "Invalid URL encoding: invalid utf-8 sequence of 1 bytes from index 2")));

// Encoding escapes every "&", even one that already begins an entity, so encoding twice changes
// the text twice. Decoding knows a short list of entities: &#39; is on it, but other numeric
// references, upper-case names and names without a semicolon stay as written. "&amp;" is replaced
// before "&lt;", which is why "&amp;lt;" ends as "<", yet "&amp;amp;" loses only one layer because
// that step does not read its own output again.
INSTANTIATE_TEST_SUITE_P(
    Html, CatalogueCase,
    ::testing::Values(Case{"html_encode", "<a href=\"x\">'&'</a>",
                           "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"},
                      Case{"html_encode", "&lt;", "&amp;lt;"}, Case{"html_decode", "&lt;b&gt;", "<b>"},
                      Case{"html_decode", "&amp;lt;", "<"},  // decoded twice, in the order of the steps
                      Case{"html_decode", "&amp;amp;", "&amp;"}, Case{"html_decode", "&quot;&#39;&nbsp;|", "\"' |"},
                      Case{"html_decode", "&copy; &#60; &#x3C; &LT; &amp", "&copy; &#60; &#x3C; &LT; &amp"}));

INSTANTIATE_TEST_SUITE_P(
    Escapes, CatalogueCase,
    ::testing::Values(Case{"escape_string", "say \"hi\"\\\n\r\t'", "say \\\"hi\\\"\\\\\\n\\r\\t'"},
                      Case{"escape_string", std::string("\0\x1B\x7F", 3) + "\u0085\u00A0\u00E9",
                           "\\u0000\\u001b\\u007f\\u0085\u00A0\u00E9"},
                      Case{"unescape_string", "\\u0041\\u00e9\\u20AC", "A\u00E9\u20AC"},
                      Case{"unescape_string", "\\uZZ", "\\uZZ"}, Case{"unescape_string", "end\\", "end\\"},
                      Case{"unescape_string", "\\n\\r\\t\\\"\\'\\\\", "\n\r\t\"'\\"},
                      Case{"unescape_string", "\\0|\\u0000", std::string("\0|\0", 3)},
                      Case{"unescape_string", "\\x\\a\\", "\\x\\a\\"}, Case{"unescape_string", "\\u+041", "A"},
                      Case{"unescape_string", "\\u-041\\u++41", "\\u-041\\u++41"},
                      // Surrogate halves are not scalar values: each stays as written.
                      Case{"unescape_string", "\\ud83d\\ude00", "\\ud83d\\ude00"},
                      Case{"unescape_string", "\\u12", "\\u12"},
                      Case{"unescape_string", "\\u00\\n", "\\u00\\n"},  // taken characters are not escapes
                      Case{"unescape_string", "\\u\u00E9\u00E9\u00E9\u00E9", "\\u\u00E9\u00E9\u00E9\u00E9"},
                      Case{"unescape_string", "\\\u00E9", "\\\u00E9"}));

// The digest is written as lower-case hex, two digits a byte, so the 16 bytes of MD5 make 32
// characters.
INSTANTIATE_TEST_SUITE_P(Digests, CatalogueCase,
                         ::testing::Values(Case{"md5_hash", "h\u00E9llo", "be50e8478cf24ff3595bc7307fb91b50"}));

// The four JSON operations agree wherever they should.
TEST(JsonOperations, SortKeysEqualsFormat) {
  // The last input combines two rules: the second "a" replaces the first, and the object it holds
  // must still be sorted. The array [3,2,1] must keep its order.
  for (std::string_view content :
       {R"({"b":{"d":1,"c":2},"a":[{"z":0,"y":1}]})", "[3,2,1]", "\"s\"", R"({"a":1,"a":{"c":0,"b":0}})"}) {
    EXPECT_EQ(apply_transformation(content, "sort_json_keys"), apply_transformation(content, "format_json")) << content;
  }
}

TEST(DigestOperations, PublishedVectors) {
  // The first of each pair is the key of a list in the vector data, the second the operation that
  // has to reproduce it.
  for (auto [key, name] :
       {std::pair{"md5", "md5_hash"}, std::pair{"sha1", "sha1_hash"}, std::pair{"sha256", "sha256_hash"}}) {
    const json::Array& pairs = testing::vector_pairs(key);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(pairs.empty()) << key;
    for (const json::Value& pair : pairs) {
      // Each vector is an array of the input text and its expected hex digest.
      EXPECT_EQ(apply_transformation(pair.as_array()[0].as_string(), name), pair.as_array()[1].as_string())
          << name << " of " << pair.as_array()[0].as_string();
    }
  }
}

TEST(Base64Operations, PublishedVectorsBothWays) {
  const json::Array& pairs = testing::vector_pairs("base64");
  // The exact count makes a lost vector fail here instead of silently narrowing the test.
  ASSERT_EQ(pairs.size(), 7u);
  for (const json::Value& pair : pairs) {
    const std::string& plain = pair.as_array()[0].as_string();
    const std::string& encoded = pair.as_array()[1].as_string();
    EXPECT_EQ(apply_transformation(plain, "encode_base64"), encoded);
    // The result is a std::expected, which equals a string only when it holds a value, so an error
    // fails this line too.
    EXPECT_EQ(apply_transformation(encoded, "decode_base64"), plain);
  }
}

}  // namespace
}  // namespace quillory::transform

namespace quillory::transform {
namespace {

// Values built in code keep their member order; sort_value orders them at every
// depth, stably, and leaves array order alone.
TEST(SortValue, OrdersBuiltObjectsAtEveryDepth) {
  // Members are out of order at three places: at the top, in the object inside the array, and in
  // the object under "a". The array's own order, object first and then 3, must survive.
  json::Value built = json::Object{
      {"b", json::Array{json::Object{{"y", 1}, {"x", 2}}, 3}},
      {"a", json::Object{{"d", nullptr}, {"c", true}}},
  };
  json::Value expected = json::Object{
      {"a", json::Object{{"c", true}, {"d", nullptr}}},
      {"b", json::Array{json::Object{{"x", 2}, {"y", 1}}, 3}},
  };
  EXPECT_EQ(sort_value(built), expected);
  // Writing the unsorted value gives a text with "b" still before "a". Parsing and sorting that
  // text must end in the same bytes as sorting the value directly and printing it indented.
  std::string text = json::write(built);
  EXPECT_EQ(apply_transformation(text, "sort_json_keys"), json::write_pretty(sort_value(built)));
}

}  // namespace
}  // namespace quillory::transform
