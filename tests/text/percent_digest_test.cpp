/*
 * Holds percent_encode and percent_decode to literal byte strings, and hex_digest to tables that
 * vector_pairs reads from a data file. The percent cases cover raw bytes such as NUL and FF as
 * well as text. The digest tests check how many rows a list has before comparing them, so a
 * missing or shortened list fails instead of passing as an empty loop.
 */
#include <gtest/gtest.h>

#include "core/text/digest.h"
#include "core/text/percent.h"
#include "text/vectors.h"

namespace quillory::text {
namespace {

TEST(Percent, EncodesAllButTheUnreservedBytes) {
  EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percent_encode("a b&c/?=+%"), "a%20b%26c%2F%3F%3D%2B%25");
  EXPECT_EQ(percent_encode("\xC3\xA9\n\xFF"), "%C3%A9%0A%FF");
  EXPECT_EQ(percent_encode(std::string(1, '\0')), "%00");
}

TEST(Percent, DecodesOnlyCompleteEscapes) {
  EXPECT_EQ(percent_decode("%41%4a%4A"), "AJJ");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%zz%4g"), "%zz%4g");
  EXPECT_EQ(percent_decode("a+b"), "a+b");
  // The first % is not followed by two hex digits, so it stays; reading resumes at the second,
  // where %41 gives A.
  EXPECT_EQ(percent_decode("%%41"), "%A");
  // The explicit length 2 keeps the NUL, which would otherwise end the literal.
  EXPECT_EQ(percent_decode("%FF%00"), std::string("\xFF\0", 2));
}

TEST(Digest, PublishedVectors) {
  struct Family {
    std::string_view key;
    DigestKind kind;
    std::size_t count;
  };
  for (const Family& family : {Family{"md5", DigestKind::Md5, 7}, Family{"sha1", DigestKind::Sha1, 4},
                               Family{"sha256", DigestKind::Sha256, 4}}) {
    const json::Array& pairs = testing::vector_pairs(family.key);
    EXPECT_EQ(pairs.size(), family.count) << family.key;
    for (const json::Value& pair : pairs) {
      EXPECT_EQ(hex_digest(family.kind, pair.as_array()[0].as_string()), pair.as_array()[1].as_string())
          << family.key << " of " << pair.as_array()[0].as_string();
    }
  }
}

TEST(Digest, MillionRepetitions) {
  for (auto [key, kind] :
       {std::pair{"sha1_repeated", DigestKind::Sha1}, std::pair{"sha256_repeated", DigestKind::Sha256}}) {
    const json::Array& rows = testing::vector_pairs(key);
    ASSERT_EQ(rows.size(), 1u) << key;
    // A row here is [unit, count, digest]: the hashed message is the unit repeated count times.
    const json::Array& row = rows[0].as_array();
    std::string message;
    for (std::uint64_t i = 0; i < row[1].as_uint(); ++i) message += row[0].as_string();
    EXPECT_EQ(hex_digest(kind, message), row[2].as_string()) << key;
  }
}

}  // namespace
}  // namespace quillory::text
