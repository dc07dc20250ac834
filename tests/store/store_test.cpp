#include "store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <vector>

#include "store/fixtures.h"

namespace quillory::store {
namespace {

class Store : public ScratchFolder {
 protected:
  std::filesystem::path file() const { return folder_ / "history.db"; }
  HistoryStore open_store() {
    Result<HistoryStore> store = HistoryStore::open(file(), key_);
    EXPECT_TRUE(store) << (store ? "" : store.error());
    return std::move(*store);
  }
  // Raw SQL beside the store, as another process (or an attacker) would.
  void sql(const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  std::vector<std::string> blobs() {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT blob FROM entries", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      out.emplace_back(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
  }
  // Every byte the store has on disk: the file, its WAL and shared memory.
  std::string on_disk() const {
    std::string all;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::path path = file();
      path += suffix;
      all += file_bytes(path);
    }
    return all;
  }
  std::shared_ptr<const StoreKey> key_ = std::make_shared<const StoreKey>(*StoreKey::random());
};

const char* const kTexts[] = {"correct horse battery staple", "the meeting moved to 3pm", "SELECT * FROM users"};

TEST_F(Store, KeepsEntriesInRecencyOrderAcrossReopening) {
  {
    HistoryStore store = open_store();
    ASSERT_TRUE(store.put(entry("a", kTexts[0]), 1));
    ASSERT_TRUE(store.put(entry("b", kTexts[1], true), 2));
    ASSERT_TRUE(store.put(entry("c", kTexts[2]), 3));
    ASSERT_TRUE(store.put(entry("a", kTexts[0]), 4));  // captured again: first now
  }
  HistoryStore store = open_store();
  Result<Loaded> loaded = store.load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->unreadable, 0u);
  ASSERT_EQ(loaded->entries.size(), 3u);
  const char* order[] = {"a", "c", "b"};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(loaded->entries[i].find("id")->as_string(), order[i]);
  EXPECT_EQ(loaded->entries[2].find("isPinned")->as_bool(), true);
  EXPECT_EQ(loaded->entries[0].find("seq")->as_uint(), 4u);
  for (const char* text : kTexts) EXPECT_EQ(on_disk().find(text), std::string::npos) << text;
}

TEST_F(Store, FilesAreTheOwnersOnly) {
  HistoryStore store = open_store();
  ASSERT_TRUE(store.put(entry("a", kTexts[0]), 1));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path path = file();
    path += suffix;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
}

TEST_F(Store, RowsThatDoNotOpenAreSkippedCountedAndRemoved) {
  const struct {
    const char* name;
    std::string tamper;
    std::size_t unreadable;
    std::vector<std::string> left;
  } cases[] = {
      {"one flipped byte",
       "UPDATE entries SET blob = CAST(substr(blob, 1, 30) AS BLOB) || X'FF' || substr(blob, 32) "
       "WHERE id = 'b'",
       1,
       {"c", "a"}},
      {"two blobs swapped",
       "UPDATE entries SET blob = (SELECT blob FROM entries WHERE id = "
       "CASE entries.id WHEN 'a' THEN 'c' WHEN 'c' THEN 'a' ELSE entries.id END)",
       2,
       {"b"}},
      {"a row added by hand", "INSERT INTO entries VALUES ('x', 9, 't', 't', X'00112233')", 1, {"c", "b", "a"}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file());
    {
      HistoryStore store = open_store();
      ASSERT_TRUE(store.put(entry("a", kTexts[0]), 1));
      ASSERT_TRUE(store.put(entry("b", kTexts[1]), 2));
      ASSERT_TRUE(store.put(entry("c", kTexts[2]), 3));
    }
    sql(c.tamper);
    HistoryStore store = open_store();
    Result<Loaded> loaded = store.load();
    ASSERT_TRUE(loaded) << c.name;
    EXPECT_EQ(loaded->unreadable, c.unreadable) << c.name;
    std::vector<std::string> ids;
    for (const json::Value& e : loaded->entries) ids.push_back(e.find("id")->as_string());
    EXPECT_EQ(ids, c.left) << c.name;
    EXPECT_EQ(*store.count(), c.left.size()) << c.name << ": the unreadable rows are gone";
    EXPECT_EQ(store.load()->unreadable, 0u) << c.name;
  }
}

TEST_F(Store, RemovedRowsLeaveNothingInTheWalOrFreePages) {
  // Long texts, so that rows fill pages of their own and free pages would keep them.
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) texts.push_back("entry-" + std::to_string(i) + "-" + std::string(900, 'k'));
  HistoryStore store = open_store();
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(store.put(entry("id-" + std::to_string(i) + "-zq", texts[i]), i + 1));
  std::vector<std::string> sealed = blobs();
  ASSERT_EQ(sealed.size(), 40u);
  ASSERT_NE(on_disk().find("id-7-zq"), std::string::npos);

  const std::string one[] = {"id-7-zq"};
  ASSERT_TRUE(store.remove(one));
  ASSERT_TRUE(store.scrub(HistoryStore::Scrub::Checkpoint));
  std::string disk = on_disk();
  EXPECT_EQ(disk.find("id-7-zq"), std::string::npos) << "the deleted row's id";
  EXPECT_EQ(file_bytes(std::filesystem::path(file()) += "-wal").size(), 0u);
  ASSERT_EQ(*store.count(), 39u);

  ASSERT_TRUE(store.clear());
  ASSERT_TRUE(store.scrub());
  disk = on_disk();
  EXPECT_EQ(file_bytes(std::filesystem::path(file()) += "-wal").size(), 0u) << "the WAL is truncated";
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(disk.find("id-" + std::to_string(i) + "-zq"), std::string::npos) << i;
    EXPECT_EQ(disk.find(texts[i].substr(0, 12)), std::string::npos) << i;
    // Not even the sealed bytes remain (a later key leak could open them).
    EXPECT_EQ(disk.find(sealed[i].substr(24, 32)), std::string::npos) << i;
  }
  EXPECT_EQ(*store.count(), 0u);
}

TEST_F(Store, DestroyDeletesTheFileWithItsWal) {
  {
    HistoryStore store = open_store();
    ASSERT_TRUE(store.put(entry("a", kTexts[0]), 1));
    ASSERT_TRUE(HistoryStore::destroy(file()));
  }
  ASSERT_TRUE(HistoryStore::destroy(file()));  // twice: nothing to delete is no error
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path path = file();
    path += suffix;
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
}

TEST_F(Store, AnotherKeyReadsNothingAndRemovesEverything) {
  {
    HistoryStore store = open_store();
    ASSERT_TRUE(store.put(entry("a", kTexts[0]), 1));
    ASSERT_TRUE(store.put(entry("b", kTexts[1]), 2));
  }
  key_ = std::make_shared<const StoreKey>(*StoreKey::random());
  HistoryStore store = open_store();
  Result<Loaded> loaded = store.load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->entries.size(), 0u);
  EXPECT_EQ(loaded->unreadable, 2u);
}

}  // namespace
}  // namespace quillory::store
