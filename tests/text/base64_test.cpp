#include <gtest/gtest.h>

#include <random>

#include "core/text/base64.h"
#include "text/vectors.h"

namespace quillory::text {
namespace {

TEST(Base64, PublishedVectors) {
  const json::Array& pairs = testing::vector_pairs("base64");
  ASSERT_EQ(pairs.size(), 7u);
  for (const json::Value& pair : pairs) {
    const std::string& plain = pair.as_array()[0].as_string();
    const std::string& encoded = pair.as_array()[1].as_string();
    EXPECT_EQ(base64_encode(plain), encoded);
    EXPECT_EQ(base64_decode(encoded), plain);
  }
}

TEST(Base64, EveryByteAndLengthRoundTrips) {
  std::mt19937 random(7);
  for (std::size_t length = 0; length < 200; ++length) {
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    std::string encoded = base64_encode(bytes);
    ASSERT_EQ(encoded.size(), (length + 2) / 3 * 4);
    ASSERT_EQ(base64_decode(encoded), bytes) << length;
  }
}

struct Fault {
  std::string text;
  std::string error;
};

// Strict decoding. The order of the checks matters: the quads before the last
// are read first and their first non-symbol is named (padding there counts as
// a non-symbol); a text one symbol too long is named by its length unless its
// last byte is a non-symbol, which is then named first; the last quad names
// misplaced padding as a symbol fault, then a lone symbol as a length fault,
// then missing or surplus padding, then surplus bits in the last symbol.
const Fault kFaults[] = {
    {"Zm9v\nYmFy", "Invalid symbol 10, offset 4."},
    {"Zm9vYmFy\n", "Invalid symbol 10, offset 8."},  // stray last byte before length
    {"!m9vY", "Invalid symbol 33, offset 0."},       // length 5, last byte a symbol: body first
    {"Zm9vY", "Invalid input length: 5"},
    {"Z", "Invalid input length: 1"},
    {"Zm9vYmFyZ", "Invalid input length: 9"},
    {"Zm9vY!", "Invalid symbol 33, offset 5."},
    {"Zm9v=", "Invalid symbol 61, offset 4."},  // padding as the only symbol of a quad
    {"Zg===", "Invalid symbol 61, offset 2."},  // padding inside an earlier quad
    {"Zm9v====", "Invalid symbol 61, offset 4."},
    {"Zm9vZ===", "Invalid symbol 61, offset 5."},
    {"Zg=a", "Invalid symbol 61, offset 2."},      // symbol after padding names the first pad
    {"Zm==Zm9v", "Invalid symbol 61, offset 2."},  // padding in the middle
    {"Zg", "Invalid padding"},
    {"Zg=", "Invalid padding"},
    {"Zm9", "Invalid padding"},
    {"Zm9vZm9", "Invalid padding"},
    {"Zh==", "Invalid last symbol 104, offset 1."},  // surplus bits set
    {"Zm9=", "Invalid last symbol 57, offset 2."},
    {"Zm9vYmF5", ""},                          // a full quad has no surplus bits: fine
    {"Zm-v", "Invalid symbol 45, offset 2."},  // URL-safe alphabet
    {"Zm_v", "Invalid symbol 95, offset 2."},
    {"Zm9v Zm9v", "Invalid symbol 32, offset 4."},
    {" Zm9v", "Invalid symbol 32, offset 0."},  // length 5 with a symbol last: body first
    {"\xC3\xA9\xC3\xA9", "Invalid symbol 195, offset 0."},
};

TEST(Base64, StrictDecodingFaults) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.text);
    auto decoded = base64_decode(f.text);
    if (f.error.empty()) {
      EXPECT_TRUE(decoded.has_value());
    } else {
      ASSERT_FALSE(decoded.has_value());
      EXPECT_EQ(decoded.error(), f.error);
    }
  }
}

}  // namespace
}  // namespace quillory::text
