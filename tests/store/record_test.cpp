#include "store/record.h"

#include <gtest/gtest.h>

#include "store/fixtures.h"

#include <cstring>

namespace quillory::store {
namespace {

TEST(Record, RoundTripKeepsEveryMemberAndShowsOnlyIdAndTimes) {
  const StoreKey key = *StoreKey::random();
  json::Value full = entry("e1", "alpha beta gamma", true);
  full.as_object().push_back({"metadata", json::Object{{"lines", 1}, {"note", "ünïcödé"}}});
  full.as_object().push_back({"sourceApp", "Xterm"});
  full.as_object().push_back({"summary", "a short summary"});
  const json::Value cases[] = {entry("e0", ""), entry("e1", "alpha beta gamma"), full,
                               entry("e2", std::string(100'000, 'x'))};
  for (const json::Value& original : cases) {
    Result<Row> row = seal_entry(key, original, 7);
    ASSERT_TRUE(row) << row.error();
    EXPECT_EQ(row->id, original.find("id")->as_string());
    EXPECT_EQ(row->seq, 7);
    EXPECT_EQ(row->created_at, "2026-12-18T07:00:00.000Z");
    EXPECT_EQ(row->accessed_at, "2026-12-18T07:05:00.000Z");
    const std::string& content = original.find("content")->as_string();
    if (!content.empty()) {
      EXPECT_EQ(row->blob.find(content), std::string::npos);
    }
    EXPECT_EQ(row->blob.find("isPinned"), std::string::npos);

    Result<json::Value> back = open_row(key, *row);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(json::write(json::Value(json::sorted(back->as_object()))),
              json::write(json::Value(json::sorted(original.as_object()))));
  }
}

TEST(Record, EachWriteHasItsOwnNonce) {
  const StoreKey key = *StoreKey::random();
  Result<Row> first = seal_entry(key, entry("e1", "same text"), 1);
  Result<Row> second = seal_entry(key, entry("e1", "same text"), 1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->blob, second->blob);
}

TEST(Record, RefusesSecretsAndWhatIsNoEntry) {
  const StoreKey key = *StoreKey::random();
  json::Value secret = entry("s1", "ghp_abcdefghijklmnopqrstuvwxyz0123456789");
  secret.as_object()[4].value = true;  // isSecret
  json::Value no_flag = entry("n1", "text");
  no_flag.as_object().erase(no_flag.as_object().begin() + 4);
  json::Value no_id = entry("", "text");
  const struct {
    const char* name;
    json::Value value;
    std::string message;
  } cases[] = {
      {"a secret", secret, std::string(kSecretsNeverKept)},
      {"no isSecret member", no_flag, std::string(kSecretsNeverKept)},
      {"an empty id", no_id, "Not an entry: id, createdAt and accessedAt must be strings"},
      {"not an object", json::Value("text"), "Not an entry: not an object"},
  };
  for (const auto& c : cases) {
    Result<Row> row = seal_entry(key, c.value, 1);
    ASSERT_FALSE(row) << c.name;
    EXPECT_EQ(row.error(), c.message) << c.name;
  }
}

TEST(Record, AssociatedDataRefusesARowThatIsNotItsOwn) {
  const StoreKey key = *StoreKey::random();
  const StoreKey other_key = *StoreKey::random();
  Row a = *seal_entry(key, entry("a", "first text"), 1);
  Row b = *seal_entry(key, entry("b", "second text"), 2);
  Row swapped = a;
  swapped.blob = b.blob;  // b's sealed members under a's id
  Row flipped = a;
  flipped.blob[flipped.blob.size() / 2] ^= 0x01;
  Row cut = a;
  cut.blob.resize(10);
  const struct {
    const char* name;
    const StoreKey& key;
    Row row;
  } cases[] = {{"a blob moved to another row", key, swapped},
               {"one flipped bit", key, flipped},
               {"cut short", key, cut},
               {"another key", other_key, a}};
  for (const auto& c : cases) EXPECT_FALSE(open_row(c.key, c.row)) << c.name;
  EXPECT_TRUE(open_row(key, a));
}

TEST(Record, KeyTextRoundTrip) {
  const StoreKey key = *StoreKey::random();
  Result<StoreKey> back = StoreKey::from_text(key.to_text());
  ASSERT_TRUE(back);
  EXPECT_EQ(std::memcmp(key.bytes(), back->bytes(), StoreKey::kSize), 0);
  for (const char* text : {"", "not base64!", "AAAA"}) EXPECT_FALSE(StoreKey::from_text(text)) << text;
}

}  // namespace
}  // namespace quillory::store
