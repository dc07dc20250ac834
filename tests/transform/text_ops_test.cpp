/*
 * Checks the text operations as rows of operation name, input and expected output: trimming and
 * reversal, case mapping, naming conventions, line handling, counts and extraction. Every suite
 * instantiates the shared CatalogueCase with its own rows, and every row here expects a result,
 * not an error. Much of what the rows pin down is the unit an operation works in, since bytes,
 * Unicode characters, words and lines give different answers for the same text.
 */
#include "transform/cases.h"

namespace quillory::transform {
namespace {

// Long enough for two full lines of 80 characters and a rest of 40.
const std::string k200 = std::string(200, 'x');

// Trimming goes by Unicode White_Space, so no-break and ideographic spaces go too, while the
// double space inside stays. Reversal treats a carriage return and line feed as two characters,
// which therefore swap places.
INSTANTIATE_TEST_SUITE_P(TrimAndReverse, CatalogueCase,
                         ::testing::Values(Case{"trim", "\u00A0\u3000 hello  world \t\r\n\u3000", "hello  world"},
                                           Case{"trim", "\u200Bx\u200B",
                                                "\u200Bx\u200B"},  // zero-width space is not White_Space
                                           Case{"trim", " \n ", ""}, Case{"reverse", "abc", "cba"},
                                           Case{"reverse", "a\u00F1b\u20AC", "\u20ACb\u00F1a"},
                                           // Scalar values, not grapheme clusters: accents and flags come apart.
                                           Case{"reverse", "e\u0301", "\u0301e"},
                                           Case{"reverse", "\U0001F1E9\U0001F1EA", "\U0001F1EA\U0001F1E9"},
                                           Case{"reverse", "a\r\nb", "b\n\ra"}));

INSTANTIATE_TEST_SUITE_P(
    CaseMapping, CatalogueCase,
    ::testing::Values(Case{"to_uppercase", "stra\u00DFe", "STRASSE"},
                      Case{"to_uppercase", "\uFB01x \u01C6", "FIX \u01C4"},
                      Case{"to_uppercase", "\u00E9t\u00E9 123", "\u00C9T\u00C9 123"},
                      Case{"to_lowercase", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},  // final sigma
                      Case{"to_lowercase", "\u03A3\u0391\u03A3 \u03A3", "\u03C3\u03B1\u03C2 \u03C3"},
                      Case{"to_lowercase", "\u0130STANBUL", "i\u0307stanbul"}, Case{"to_lowercase", "HeLLo", "hello"},
                      Case{"to_title_case", "hello wORLD\nand   again", "Hello World And Again"},
                      Case{"to_title_case", "  \u00DFtra\u00DFE\u3000\u00E9LAN \t", "SStra\u00DFe \u00C9lan"},
                      Case{"to_title_case", "\u03A3\u039F\u03A3", "\u03A3\u03BF\u03C3"},  // no context per letter
                      Case{"to_title_case", "   ", ""}));

// In snake and kebab case a separator is put before every capital except at the very start, and
// whitespace, hyphens and underscores turn into the separator themselves. "Hello World" thus gets
// two: one from the space and one before the W. Camel case splits at the separators, lowers the
// first piece and capitalizes the later ones. The leading space in " hello world" makes the first
// piece empty, so "hello" counts as a later one and gives "HelloWorld". "helloWorld" has no
// separator and is lowered as a single piece.
INSTANTIATE_TEST_SUITE_P(
    Conventions, CatalogueCase,
    ::testing::Values(
        Case{"to_snake_case", "HelloWorld", "hello_world"}, Case{"to_snake_case", "helloWorld", "hello_world"},
        Case{"to_snake_case", "hello-world", "hello_world"}, Case{"to_snake_case", "Hello World", "hello__world"},
        Case{"to_snake_case", " Hello", "__hello"}, Case{"to_snake_case", "HTTPServer", "h_t_t_p_server"},
        Case{"to_snake_case", "already_snake 2x!", "already_snake_2x!"},
        Case{"to_snake_case", "\u00C0B\u3000c", "\u00E0_b_c"},
        Case{"to_snake_case", "a\u0130", "a_i"},  // only the first character of the mapping
        Case{"to_kebab_case", "snake_case_name", "snake-case-name"}, Case{"to_kebab_case", "HelloWorld", "hello-world"},
        Case{"to_kebab_case", "Hello World", "hello--world"}, Case{"to_kebab_case", "a-b", "a-b"},
        Case{"to_camel_case", "hello_world", "helloWorld"}, Case{"to_camel_case", "Hello-World", "helloWorld"},
        Case{"to_camel_case", "hello__world", "helloWorld"}, Case{"to_camel_case", "hello world_", "helloWorld"},
        Case{"to_camel_case", " hello world", "HelloWorld"}, Case{"to_camel_case", "helloWorld", "helloworld"},
        Case{"to_camel_case", "HELLO_WORLD", "helloWorld"}, Case{"to_camel_case", "a_\u00DFb", "aSSb"},
        // The first piece is lowered as a whole (final sigma), later ones letter by letter.
        Case{"to_camel_case", "\u039F\u0394\u039F\u03A3_\u039F\u0394\u039F\u03A3",
             "\u03BF\u03B4\u03BF\u03C2\u039F\u03B4\u03BF\u03C3"}));

INSTANTIATE_TEST_SUITE_P(
    Lines, CatalogueCase,
    ::testing::Values(
        Case{"sort_lines", "b\nB\na", "B\na\nb"}, Case{"sort_lines", "b\r\na\r\n", "a\nb"},
        Case{"sort_lines", "ab\na\n\nb", "\na\nab\nb"}, Case{"sort_lines", "\u00E9\nz\nZ", "Z\nz\n\u00E9"},
        Case{"sort_lines", "x\ry\na", "a\nx\ry"},  // a lone carriage return is a character
        Case{"sort_lines", std::string("a\0b\na\nab\na\0", 11), std::string("a\na\0\na\0b\nab", 11)},
        Case{"sort_lines", "abcdefghZ\nabcdefghA\nabcdefgh\nabcdefgh", "abcdefgh\nabcdefgh\nabcdefghA\nabcdefghZ"},
        Case{"wrap_lines", k200, k200.substr(0, 80) + "\n" + k200.substr(80, 80) + "\n" + k200.substr(160)},
        Case{"wrap_lines", "abc\n", "abc"},
        Case{"wrap_lines", std::string(80, 'y') + "\n\n" + std::string(81, 'z'),
             std::string(80, 'y') + "\n\n" + std::string(80, 'z') + "\nz"},
        Case{"wrap_lines", "word " + std::string(78, 'w') + " end",  // cuts ignore word boundaries
             "word " + std::string(75, 'w') + "\n" + "www end"},
        [] {
          std::string e80, e1 = "\u00E9";
          for (int i = 0; i < 80; ++i) e80 += e1;
          return Case{"wrap_lines", e80 + e1, e80 + "\n" + e1};  // counted in characters
        }(),
        Case{"remove_whitespace", "a b\tc\r\n\u3000d\u00A0e\u2028", "abcde"},
        Case{"remove_empty_lines", "a\n\n  \n\u3000\t\n b \r\n", "a\n b "},
        Case{"remove_duplicate_lines", "a\nb\na\n\n\n", "a\nb\n"},
        Case{"remove_duplicate_lines", "a\na \na\r\nA", "a\na \nA"},
        Case{"remove_duplicate_lines", "x\n\ny\n\nx", "x\n\ny"}));

INSTANTIATE_TEST_SUITE_P(Counts, CatalogueCase,
                         ::testing::Values(Case{"count_chars", "h\u00E9llo", "6"},
                                           Case{"count_chars", "\U0001F600", "4"},
                                           Case{"count_words", "   \u3000\n", "0"},
                                           Case{"count_words", " one  two\u00A0three\nfour ", "4"},
                                           Case{"count_words", "a-b c_d", "2"}, Case{"count_lines", "\n", "1"},
                                           Case{"count_lines", "a\nb", "2"}, Case{"count_lines", "a\n\nb", "3"},
                                           Case{"count_lines", "a\n", "1"}, Case{"count_lines", "a\r", "1"},
                                           Case{"count_lines", "\n\n", "2"}));

INSTANTIATE_TEST_SUITE_P(
    Extraction, CatalogueCase,
    ::testing::Values(Case{"extract_urls", "see https://a.com/x, and http://b.org/p?q=1.",
                           "https://a.com/x,\nhttp://b.org/p?q=1."},
                      Case{"extract_urls", "HTTP://SHOUT.COM and Https://x.y", ""},
                      Case{"extract_urls", "<https://a.com/in>brackets</a>", "https://a.com/in"},
                      Case{"extract_urls", "(https://a.com/x)\"", "https://a.com/x)\""},
                      Case{"extract_urls", "https://a.com\u3000https://b.com\u00A0c", "https://a.com\nhttps://b.com"},
                      Case{"extract_urls", "https:// nothing", ""},
                      Case{"extract_urls", "xhttps://a.b https://a.b", "https://a.b\nhttps://a.b"},
                      Case{"extract_urls", "https://\u00FCber.de/\u00E9", "https://\u00FCber.de/\u00E9"},
                      Case{"extract_emails", "write to a.b+c@ex-ample.com. Thanks", "a.b+c@ex-ample.com"},
                      Case{"extract_emails", "x@y.c and x@y.c1", ""},
                      Case{"extract_emails", "a@b.co.uk, c@d.io; a@b.co.uk", "a@b.co.uk\nc@d.io\na@b.co.uk"},
                      Case{"extract_emails", "j\u00F6rg@ex.com", "rg@ex.com"},
                      Case{"extract_emails", "me@m\u00FCnchen.de", ""},
                      Case{"extract_emails", "first.last@sub.domain.example.org", "first.last@sub.domain.example.org"},
                      Case{"extract_emails", "no at sign here", ""}));

}  // namespace
}  // namespace quillory::transform
