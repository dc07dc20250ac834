// Saving through the bridge: a stand-in dialog picks the place, the real
// writer puts the file there. The GTK dialog itself is driven by e2e/.
#include "shell/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "shell/bridge.h"

namespace quillory::shell {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quillory-save-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern and returns a pointer to that same buffer, so the
    // path is copied into path_ before pattern goes out of scope.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  // Sorted because directory_iterator gives entries in no fixed order. The tests compare the whole
  // list, so a temporary file left behind by the writer would show up here.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(path_)) found.push_back(e.path().filename().string());
    std::ranges::sort(found);
    return found;
  }

 private:
  fs::path path_;
};

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SaveStartFolder, TheLastFileSavedsFolderWhileItExistsElseHome) {
  TempFolder saved;
  const fs::path home = "/home/someone";
  struct Case {
    std::optional<fs::path> last;
    fs::path start;
  };
  // A remembered file counts only through its parent folder, and the file itself need not exist:
  // backup.json is never created in the first folder, yet that folder is chosen.
  const Case cases[] = {
      {std::nullopt, home},
      {saved.path() / "backup.json", saved.path()},
      {saved.path() / "gone" / "backup.json", home},  // the folder was removed since
      {fs::path("backup.json"), home},                // no folder at all: never the working directory
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save_start_folder(c.last, home), c.start) << (c.last ? c.last->string() : "none");
  }
}

TEST(WriteFileAtomically, WritesNewAndReplacesOldFilesLeavingNothingBeside) {
  TempFolder folder;
  const fs::path file = folder.path() / "backup.json";
  // The length is passed because the text holds a NUL byte, where construction from a bare literal
  // would stop. The 1,048,576 z's after it make the content far larger than a typical stream
  // buffer.
  const std::string content = std::string("[\"é\\n\",\0\"x\"]", 12) + std::string(1 << 20, 'z');
  ASSERT_TRUE(write_file_atomically(file, content));
  EXPECT_EQ(read(file), content);
  // The second text is much shorter than the first, so any leftover tail of the old content would
  // make the comparison below fail.
  ASSERT_TRUE(write_file_atomically(file, "second"));
  EXPECT_EQ(read(file), "second");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"backup.json"});
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Checked after the replacement, so the file that took the old one's place must be readable and
  // writable by the user alone as well.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(WriteFileAtomically, FailsCleanlyAndKeepsWhatWasThere) {
  TempFolder folder;
  const fs::path missing = folder.path() / "no-such-folder" / "b.json";
  Result<void> written = write_file_atomically(missing, "x");
  ASSERT_FALSE(written);
  // The message names the path the caller asked for, not a temporary one, followed by the system's
  // text for the error.
  EXPECT_EQ(written.error(), "Cannot save " + missing.string() + ": No such file or directory");

  // A folder in the way: the rename fails and the temporary file goes.
  const fs::path taken = folder.path() / "taken";
  // A file cannot be renamed over a directory. The inner folder shows afterwards that the one in
  // the way kept its contents, and names() shows that no temporary file stayed beside it.
  fs::create_directory(taken);
  fs::create_directory(taken / "inside");
  written = write_file_atomically(taken, "x");
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().starts_with("Cannot save " + taken.string() + ": ")) << written.error();
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"taken"});
}

// Answers inside ask() itself, so a save finishes without a main loop. An empty answer plays the
// user cancelling; suggested keeps the name the service passed on.
class ChosenPlace final : public SaveDialog {
 public:
  std::optional<fs::path> answer;
  std::string suggested;
  void ask(std::string_view suggested_name, Chosen done) override {
    suggested = suggested_name;
    done(answer);
  }
};

class SaveService : public ::testing::Test {
 protected:
  // The callback writes to a local by reference, so the reply has to come before handle() returns.
  // This holds because ChosenPlace answers at once; a missing reply fails the test and yields an
  // error answer instead of reading an empty optional.
  Answer call(std::string_view message) {
    std::optional<Answer> answer;
    bridge_.handle(message, [&answer](Answer a) { answer = std::move(a); });
    EXPECT_TRUE(answer.has_value()) << message;
    return answer.value_or(Answer::error("(no answer)"));
  }

  TempFolder folder_;
  ChosenPlace dialog_;
  commands::CommandTable commands_;
  // The order of these members matters: the service table takes the address of dialog_, and the
  // bridge is built from commands_ and services_, so each must be declared before its user.
  ServiceTable services_ = make_service_table({.save_dialog = &dialog_, .ready = {}});
  // This callback drops both the work and the Reply it is given. A message sent that way would get
  // no answer, so the tests also show that shell:file.save is answered without it.
  Bridge bridge_{commands_, services_, [](std::function<Answer()>, Reply) {}};
};

TEST_F(SaveService, AnswersThePathWrittenOrNullWhenCancelled) {
  const char* save =
      R"({"cmd":"shell:file.save","args":{"suggestedName":"clipboard-backup-2024-05-01.csv","content":"a,\"b\"\n"}})";
  // Cancelling is a success with JSON null, not an error, and nothing is written. A page can thus
  // tell it from a failed save, which has ok false and a message.
  Answer cancelled = call(save);
  EXPECT_TRUE(cancelled.ok);
  EXPECT_EQ(cancelled.text, "null");
  EXPECT_EQ(dialog_.suggested, "clipboard-backup-2024-05-01.csv");
  EXPECT_TRUE(folder_.names().empty());

  dialog_.answer = folder_.path() / "mine.csv";
  Answer saved = call(save);
  EXPECT_TRUE(saved.ok) << saved.text;
  // The path comes back as a JSON string, quoted and escaped, so it is compared with json::write's
  // output and not with the bare path.
  EXPECT_EQ(saved.text, json::write(dialog_.answer->string()));
  EXPECT_EQ(read(*dialog_.answer), "a,\"b\"\n");

  dialog_.answer = folder_.path() / "gone" / "mine.csv";
  Answer failed = call(save);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.text, "Cannot save " + dialog_.answer->string() + ": No such file or directory");
}

TEST_F(SaveService, NeedsANameAndAContent) {
  // The dialog would answer at once if asked, but the missing key is reported by name before any
  // save can take place.
  Answer answer = call(R"({"cmd":"shell:file.save","args":{"suggestedName":"x.json"}})");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Invalid argument content for command shell:file.save: missing required key content");
}

}  // namespace
}  // namespace quillory::shell
