/*
 * Builds values from C++ literals and checks how they are classed, compared, searched and sorted.
 * The tests share no state. Where a key repeats, lookup and sorting must agree that the last
 * member counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/json/json.h"

namespace quillory::json {
namespace {

TEST(JsonValue, NonNegativeSignedIntegersAreKeptUnsigned) {
  // Equality tells number kinds apart, so a built 7 must be stored as the parser stores it or the
  // two would differ.
  EXPECT_TRUE(Value(std::int64_t{7}).is_uint());
  EXPECT_TRUE(Value(0).is_uint());
  EXPECT_TRUE(Value(-7).is_int());
  EXPECT_EQ(Value(7), *parse("7"));
  EXPECT_EQ(Value(-7), *parse("-7"));
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_EQ(Value(-7).to_double(), -7.0);
  EXPECT_EQ(Value(std::uint64_t{3}).to_double(), 3.0);
}

TEST(JsonValue, FindTakesTheLastMatch) {
  const Value object(Object{{"a", 1}, {"b", 2}, {"a", 3}});
  ASSERT_NE(object.find("a"), nullptr);
  EXPECT_EQ(*object.find("a"), Value(3));
  EXPECT_EQ(object.find("c"), nullptr);
  // A value that is not an object has no members to find, which is no error.
  EXPECT_EQ(Value("a").find("a"), nullptr);
}

TEST(JsonValue, SortedOrdersByBytesAndKeepsTheLastDuplicate) {
  // Bytes compare as unsigned: "A" (0x41), "a" (0x61), then 0xC3.
  const Object members = {{"b", 1}, {"\xC3\xA9", 2}, {"a", 3}, {"b", 4}, {"A", 5}};
  const Object expected = {{"A", 5}, {"a", 3}, {"b", 4}, {"\xC3\xA9", 2}};
  EXPECT_EQ(sorted(members), expected);
  EXPECT_EQ(sorted({}), Object{});

  // Beyond a handful of members another sort runs: same rule.
  Object many;
  // Counting down makes the smallest i the last one stored under each of the 300 keys.
  for (int i = 999; i >= 0; --i) many.push_back({"k" + std::to_string(i % 300), i});
  const Object result = sorted(many);
  ASSERT_EQ(result.size(), 300u);
  for (std::size_t i = 1; i < result.size(); ++i) EXPECT_LT(result[i - 1].key, result[i].key);
  EXPECT_EQ(*Value(result).find("k7"), Value(7));  // 907, 607, 307, then 7 last
}

}  // namespace
}  // namespace quillory::json
