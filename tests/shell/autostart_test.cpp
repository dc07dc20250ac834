/*
 * Checks how the shell makes itself start at login: a program path becomes an escaped Exec value,
 * that goes into the text of a desktop entry, and XdgAutostart writes or removes the entry as a
 * file. The first tests call the plain functions with fixed strings and touch no files. The
 * fixture tests work in a scratch folder named after the running test and deleted before and after
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "shell/autostart.h"

namespace quillory::shell {
namespace {

namespace fs = std::filesystem;

// Two layers of escaping apply in turn. Inside double quotes a quote, dollar, backtick or
// backslash gets a backslash; the result is then escaped as a string value, which doubles that
// backslash. So a"b becomes a\"b and then a\\"b. A percent sign is doubled, as a single one would
// start a field code, and that alone calls for no quotes.
TEST(DesktopExecArgument, QuotesAndEscapesAsDesktopEntriesRequire) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/quillory", "/usr/bin/quillory"},
      {"/opt/My Apps/quillory", R"("/opt/My Apps/quillory")"},
      {"/opt/a\"b/quillory", R"("/opt/a\\"b/quillory")"},
      {"/opt/$HOME/q", R"("/opt/\\$HOME/q")"},
      {"/opt/back`tick/q", R"("/opt/back\\`tick/q")"},
      // A backslash is escaped inside the quotes, then again as a string value.
      {"/opt/a\\b/q", R"("/opt/a\\\\b/q")"},
      {"/opt/100%/q", "/opt/100%%/q"},
      {"/opt/it's/q", R"("/opt/it's/q")"},
      {"/opt/semi;colon/q", R"("/opt/semi;colon/q")"},
      {"/opt/new\nline/q", R"("/opt/new\nline/q")"},
      {"/opt/caf\xC3\xA9/q", "/opt/caf\xC3\xA9/q"},
  };
  for (const auto& c : cases) {
    Result<std::string> exec = desktop_exec_argument(c.path);
    ASSERT_TRUE(exec.has_value()) << c.path;
    EXPECT_EQ(*exec, c.exec) << c.path;
  }
}

// The lone byte E9 is not well-formed UTF-8, so the path is refused, and the message shows U+FFFD
// in its place.
TEST(DesktopExecArgument, RefusesPathsAnEntryCannotHold) {
  EXPECT_EQ(desktop_exec_argument("").error(), "An empty program path cannot start at login");
  EXPECT_EQ(desktop_exec_argument("/opt/caf\xE9/q").error(),
            "The program path /opt/caf\xEF\xBF\xBD/q cannot be written into a desktop entry");
}

TEST(AutostartEntry, NamesTheProgramToStart) {
  EXPECT_EQ(*autostart_entry("/opt/My Apps/quillory"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.5\n"
            "Name=Quillory\n"
            "Comment=The clipboard that understands what you copy\n"
            "Exec=\"/opt/My Apps/quillory\"\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

// Only an absolute config home counts: null, empty and relative values fall back to .config under
// the home folder. With neither given the path is empty, which XdgAutostart reports as having no
// home folder.
TEST(AutostartEntryPath, FollowsXdgConfigHome) {
  EXPECT_EQ(autostart_entry_path("/cfg", "/home/u"), fs::path("/cfg/autostart/quillory.desktop"));
  EXPECT_EQ(autostart_entry_path(nullptr, "/home/u"), fs::path("/home/u/.config/autostart/quillory.desktop"));
  EXPECT_EQ(autostart_entry_path("", "/home/u"), fs::path("/home/u/.config/autostart/quillory.desktop"));
  EXPECT_EQ(autostart_entry_path("relative", "/home/u"), fs::path("/home/u/.config/autostart/quillory.desktop"));
  EXPECT_EQ(autostart_entry_path(nullptr, nullptr), fs::path());
}

class XdgAutostartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("quillory-autostart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left files here, and an old entry would make enabled()
    // start out true.
    fs::remove_all(root_);
    // root_ is absolute, so it is taken as the config home and the home folder given here plays no
    // part.
    entry_ = autostart_entry_path(root_.c_str(), "/nonexistent");
  }
  void TearDown() override { fs::remove_all(root_); }

  // A missing file reads as an empty string, so a comparison fails instead of the read.
  std::string read_entry() const {
    std::ifstream file(entry_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path root_;
  fs::path entry_;
};

TEST_F(XdgAutostartTest, WritesAndRemovesTheEntry) {
  XdgAutostart autostart(entry_, "/usr/bin/quillory");
  EXPECT_EQ(autostart.enabled(), Result<bool>(false));
  ASSERT_TRUE(autostart.set_enabled(true).has_value());  // creates the autostart folder too
  EXPECT_EQ(read_entry(), *autostart_entry("/usr/bin/quillory"));
  EXPECT_EQ(autostart.enabled(), Result<bool>(true));
  ASSERT_TRUE(autostart.set_enabled(true).has_value());  // again: same entry, nothing left beside it
  // Counts what is in the autostart folder: a temporary file left by the second write would make
  // it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(entry_.parent_path()), fs::directory_iterator()), 1);
  ASSERT_TRUE(autostart.set_enabled(false).has_value());
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_TRUE(autostart.set_enabled(false).has_value());  // already off
  EXPECT_EQ(autostart.enabled(), Result<bool>(false));
}

TEST_F(XdgAutostartTest, AnEntryTheDesktopHidIsOff) {
  fs::create_directories(entry_.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // enabled() reads it. The spaces around the equals sign must not hide the key.
  std::ofstream(entry_) << "[Desktop Entry]\nType=Application\nExec=quillory\nHidden = true\n";
  EXPECT_EQ(XdgAutostart(entry_, "/usr/bin/quillory").enabled(), Result<bool>(false));
  // Opening the stream again truncates the file. Hidden now stands in an action's group, so it
  // says nothing about the entry itself.
  std::ofstream(entry_) << "[Desktop Entry]\nExec=quillory\n[Desktop Action x]\nHidden=true\n";
  EXPECT_EQ(XdgAutostart(entry_, "/usr/bin/quillory").enabled(), Result<bool>(true));
}

TEST_F(XdgAutostartTest, ReportsWhatCannotBeWritten) {
  // A file where the autostart folder should be.
  fs::create_directories(root_);
  std::ofstream(root_ / "autostart") << "not a folder";
  Result<void> set = XdgAutostart(entry_, "/usr/bin/quillory").set_enabled(true);
  ASSERT_FALSE(set.has_value());
  EXPECT_TRUE(set.error().starts_with("Cannot write the autostart entry " + entry_.string() + ": ")) << set.error();

  // An empty path is what autostart_entry_path() returns when it has neither folder to go by.
  Result<void> no_home = XdgAutostart({}, "/usr/bin/quillory").set_enabled(true);
  EXPECT_EQ(no_home.error(), "No home folder to keep the autostart entry in");
}

// Installed, the entry starts what the menu entry starts and shows its icon;
// a build that was not installed starts its own executable.
TEST_F(XdgAutostartTest, AnInstalledAppStartsAsItsMenuEntryDoes) {
  const fs::path prefix = root_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "applications");
  // The executable itself is never created: the lookup goes by its path and the menu entry under
  // the same prefix.
  const std::string executable = (prefix / "bin" / "quillory").string();
  // The Exec of the quit action comes last, so a reader that ignored groups would start the app
  // with "quit".
  std::ofstream(prefix / "share" / "applications" / "com.quillory.Quillory.desktop")
      << "[Desktop Entry]\nType=Application\nName=Quillory\nExec = " << executable
      << "\nIcon=com.quillory.Quillory\n\n[Desktop Action quit]\nExec=" << executable << " quit\n";

  std::optional<InstalledLauncher> launcher = installed_launcher(executable);
  ASSERT_TRUE(launcher.has_value());
  EXPECT_EQ(launcher->exec, executable);
  EXPECT_EQ(launcher->icon, "com.quillory.Quillory");

  XdgAutostart autostart(entry_, executable);
  ASSERT_TRUE(autostart.set_enabled(true).has_value());
  EXPECT_EQ(read_entry(),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.5\n"
            "Name=Quillory\n"
            "Comment=The clipboard that understands what you copy\n"
            "Exec=" +
                executable +
                "\n"
                "Icon=com.quillory.Quillory\n"
                "Terminal=false\n"
                "X-GNOME-Autostart-enabled=true\n");

  // Not installed: no entry beside it, or not in a bin folder, or an entry without Exec.
  const fs::path build = root_ / "build";
  fs::create_directories(build);
  EXPECT_EQ(installed_launcher(build / "quillory"), std::nullopt);
  // The menu entry is still there under this prefix; only the folder name sbin rules the path out.
  EXPECT_EQ(installed_launcher(prefix / "sbin" / "quillory"), std::nullopt);
  std::ofstream(prefix / "share" / "applications" / "com.quillory.Quillory.desktop") << "[Desktop Entry]\nIcon=x\n";
  EXPECT_EQ(installed_launcher(executable), std::nullopt);
  ASSERT_TRUE(XdgAutostart(entry_, executable).set_enabled(true).has_value());
  // The menu entry still names an icon, but without an Exec none of it is used, so the text is the
  // plain one with no Icon line.
  EXPECT_EQ(read_entry(), *autostart_entry(executable));
}

}  // namespace
}  // namespace quillory::shell
