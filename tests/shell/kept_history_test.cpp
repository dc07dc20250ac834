// The kept history service over a keyring that answers at once: the order of
// changes, what an unavailable keyring leaves, and what never touches it.
#include "shell/kept_history.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "core/json/json.h"
#include "shell/reply.h"

namespace quillory::shell {
namespace {

// The desktop's keyring reduced to what the service asks of it.
class InstantKeyring final : public Keyring {
 public:
  // Checked before the stored key, so a locked keyring fails a lookup even when a key was made
  // earlier.
  bool unlocked = true;
  std::string stored;       // the key's text once made
  // Filled before the hold check: a lookup that is parked and later released is recorded twice.
  std::vector<bool> asked;  // the create flag of each lookup
  Done held;                // with `hold`, the lookup waits until answer()
  bool hold = false;

  void find_key(bool create, Done done) override {
    asked.push_back(create);
    if (hold) {
      // The result handed in is ignored. The lookup runs again from the top, so it sees `unlocked`
      // and `stored` as they stand at release. `hold` has to be cleared first, or the second call
      // would park itself again.
      held = [this, create, done](Result<store::StoreKey>) {
        hold = false;
        find_key(create, done);
      };
      return;
    }
    if (!unlocked) return done(fail(std::string(kNoUnlockedKeyring)));
    // An empty `stored` means no key exists. A lookup without `create` then fails with kNoKeyYet;
    // one with it makes a random key, which later lookups get whatever their flag.
    if (stored.empty()) {
      if (!create) return done(fail(std::string(kNoKeyYet)));
      stored = store::StoreKey::random()->to_text();
    }
    done(store::StoreKey::from_text(stored));
  }
};

json::Value entry(const std::string& id, bool secret = false) {
  return json::Object{{"id", id},
                      {"content", "text of " + id},
                      {"contentType", "text"},
                      {"preview", id},
                      {"isSecret", secret},
                      {"isPinned", false},
                      {"isFavorite", false},
                      {"createdAt", "2026-12-18T07:00:00.000Z"},
                      {"accessedAt", "2026-12-18T07:00:00.000Z"},
                      {"accessCount", 1}};
}

std::string put(const std::string& id, int seq, bool secret = false) {
  return json::write(json::Object{{"op", "put"}, {"entry", entry(id, secret)}, {"seq", seq}});
}
// The size is 1 while only the bracket is there, so the first change gets no comma: two changes
// give [x,y] and an empty list gives [].
std::string changes(std::initializer_list<std::string> list) {
  std::string out = "[";
  for (const std::string& change : list) out += (out.size() > 1 ? "," : "") + change;
  return out + "]";
}

class KeptHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer rather than a
    // temporary's c_str().
    std::string name = (std::filesystem::temp_directory_path() / "quillory-kept-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path file() const { return folder_ / "data" / "history" / "history.db"; }

  // The answer of one open, as the page receives it.
  json::Value open(KeptHistory& history) {
    // Blocking on the future works because `inline_` runs the callback on whichever thread posts
    // it. If it were queued for this thread, get() would wait forever.
    std::promise<Answer> answered;
    history.open([&](Answer answer) { answered.set_value(std::move(answer)); });
    Answer answer = answered.get_future().get();
    EXPECT_TRUE(answer.ok);
    return *json::parse(answer.text);
  }
  // `entriesJson` is JSON text inside a JSON string, hence the second parse. Call this only on an
  // answer with `kept` true: the refusal holds just `kept` and `reason`.
  static std::vector<std::string> ids(const json::Value& opened) {
    std::vector<std::string> out;
    Result<json::Value> entries = json::parse(opened.find("entriesJson")->as_string());
    for (const json::Value& e : entries->as_array()) out.push_back(e.find("id")->as_string());
    return out;
  }

  std::filesystem::path folder_;
  InstantKeyring keyring_;
  PostToMain inline_ = [](std::function<void()> run) { run(); };
};

// Traced: a(1), b(2) and c(3) go in, b is removed and returns with seq 4, s is dropped as a
// secret, and a is removed. That leaves b(4) and c(3), expected back with the higher seq first.
TEST_F(KeptHistoryTest, ChangesApplyInTheirOrderAndComeBackAtTheNextStart) {
  {
    // The inner scope destroys this service before a second one opens the same file, so what comes
    // back was read from disk and not from memory.
    KeptHistory history(file(), keyring_, inline_);
    json::Value first = open(history);
    EXPECT_EQ(first.find("kept")->as_bool(), true);
    EXPECT_EQ(first.find("location")->as_string(), file().string());
    EXPECT_TRUE(ids(first).empty());
    history.write(changes({put("a", 1), put("b", 2), put("c", 3)}));
    history.write(changes({R"({"op":"remove","ids":["b"]})", put("b", 4)}));  // removed, then back first
    history.write(changes({put("s", 5, true)}));                              // a secret: never written
    history.write(changes({R"({"op":"remove","ids":["a"]})"}));
    history.flush();
  }
  // Masking with perms::all drops the set-id and sticky bits, leaving the nine access bits to
  // compare with 0700.
  EXPECT_EQ(std::filesystem::status(file().parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  KeptHistory history(file(), keyring_, inline_);
  history.prefetch();
  json::Value again = open(history);
  EXPECT_EQ(ids(again), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(again.find("unreadable")->as_uint(), 0u);
  // prefetch() and the open() after it share one lookup: the second start adds a single false.
  EXPECT_EQ(keyring_.asked, (std::vector<bool>{true, false})) << "made once, then only looked up";
}

TEST_F(KeptHistoryTest, WithoutAnUnlockedKeyringNothingIsWritten) {
  keyring_.unlocked = false;
  KeptHistory history(file(), keyring_, inline_);
  json::Value answer = open(history);
  EXPECT_EQ(json::write(answer), R"({"kept":false,"reason":"Not kept: no unlocked keyring"})");
  history.write(changes({put("a", 1)}));
  history.flush();
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(KeptHistoryTest, NoStoreMeansTheKeyringIsNeverAsked) {
  KeptHistory history(file(), keyring_, inline_);
  history.prefetch();
  history.write(changes({put("a", 1)}));
  history.flush();
  EXPECT_TRUE(keyring_.asked.empty());
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(KeptHistoryTest, ForgetDeletesTheStoreAndAFreshOneStartsEmpty) {
  KeptHistory history(file(), keyring_, inline_);
  open(history);
  history.write(changes({put("a", 1), put("b", 2)}));
  std::promise<Answer> forgotten;
  history.forget([&](Answer answer) { forgotten.set_value(std::move(answer)); });
  Answer answer = forgotten.get_future().get();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "null");
  // SQLite keeps its write-ahead log and shared memory beside the database. The += joins the
  // suffix without a separator, giving history.db-wal and not a file inside a folder.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file()) += suffix)) << suffix;
  }
  history.write(changes({put("c", 3)}));  // no store open: dropped
  EXPECT_TRUE(ids(open(history)).empty());
}

TEST_F(KeptHistoryTest, TurnedOffWhileTheKeyIsOnItsWayOpensNothing) {
  keyring_.hold = true;
  KeptHistory history(file(), keyring_, inline_);
  std::promise<Answer> answered;
  history.open([&](Answer answer) { answered.set_value(std::move(answer)); });
  std::promise<Answer> forgotten;
  history.forget([&](Answer answer) { forgotten.set_value(std::move(answer)); });
  forgotten.get_future().wait();
  // The failure passed here is discarded by the parked callback, which looks the key up again and
  // succeeds, as the keyring is unlocked. The reason "turned off" therefore has to come from
  // forget() and not from the keyring.
  keyring_.held(fail(std::string()));
  EXPECT_EQ(answered.get_future().get().text, R"({"kept":false,"reason":"Not kept: turned off"})");
  history.flush();
  EXPECT_FALSE(std::filesystem::exists(file()));
}

}  // namespace
}  // namespace quillory::shell
