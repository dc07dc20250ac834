// The command line maps no GUI library: GTK, WebKit and X11 belong to the
// app's module, which only the app's start (and the one command that asks the
// desktop, get_frontmost_app) loads. Each run's own /proc/self/maps is copied
// at exit by a preloaded library.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::array kGuiLibraries = {"libgtk-3", "libgdk-3", "libgdk_pixbuf", "libwebkit2gtk",  "libjavascriptcoregtk",
                                      "libsoup",  "libX11",   "libxcb",        "quillory-app.so"};

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Outcome {
  int exit_code;
  std::string maps;
};

// Runs the binary without a display; `input` is a file it may be given.
// `wrapper` runs before it (a private session bus).
Outcome run_with_maps(const std::vector<std::string>& args, const fs::path& dir, const std::string& wrapper = "") {
  const fs::path maps = dir / "maps";
  fs::remove(maps);
  std::string command = wrapper +
                        " env -u DISPLAY -u WAYLAND_DISPLAY LD_PRELOAD=" + shell_quote(QUILLORY_MAPS_AT_EXIT) +
                        " QUILLORY_MAPS_OUT=" + shell_quote(maps.string()) + " " + shell_quote(QUILLORY_BINARY);
  for (const std::string& arg : args) command += " " + shell_quote(arg);
  command += " </dev/null >/dev/null 2>&1";
  int status = std::system(command.c_str());
  std::ifstream file(maps);
  std::ostringstream text;
  text << file.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

std::vector<std::string> gui_libraries_in(const std::string& maps) {
  std::vector<std::string> found;
  for (const char* name : kGuiLibraries) {
    if (maps.find(name) != std::string::npos) found.emplace_back(name);
  }
  return found;
}

class CliLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillory-maps-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "input") << "  {\"a\": 1}  \n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CliLibraries, VerbsMapNoGuiLibrary) {
  const std::string input = (dir_ / "input").string();
  const std::vector<std::vector<std::string>> cases = {
      {"--version"},
      {"transform", "trim", input},
      {"detect", input},
      {"call", "generate_id"},
      {"call", "detect_content", R"({"content": "https://example.com"})"},
      {"commands", "--json"},
  };
  for (const auto& args : cases) {
    Outcome run = run_with_maps(args, dir_);
    EXPECT_EQ(run.exit_code, 0) << args[0];
    ASSERT_NE(run.maps.find("libc.so"), std::string::npos) << args[0] << ": the maps were not copied";
    EXPECT_EQ(gui_libraries_in(run.maps), std::vector<std::string>{}) << args[0];
  }
}

// The verbs that drive the running app reach it over a session bus (GIO) and
// load no GUI library either; with no app on the bus they exit 1.
TEST_F(CliLibraries, VerbsForTheRunningAppMapNoGuiLibrary) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"toggle"}, {"history", "--json", "3"}, {"paste", "2"}}) {
    Outcome run = run_with_maps(args, dir_, "dbus-run-session --");
    EXPECT_EQ(run.exit_code, 1) << args[0];
    ASSERT_NE(run.maps.find("libgio-2.0"), std::string::npos) << args[0] << ": GIO was not loaded\n" << run.maps;
    EXPECT_EQ(gui_libraries_in(run.maps), std::vector<std::string>{}) << args[0];
  }
}

// The one command that asks the desktop loads the module; without a display it
// answers null. This also shows that the check above sees such libraries.
TEST_F(CliLibraries, FrontmostAppLoadsTheAppModule) {
  Outcome run = run_with_maps({"call", "get_frontmost_app"}, dir_);
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> found = gui_libraries_in(run.maps);
  EXPECT_NE(std::find(found.begin(), found.end(), "libgtk-3"), found.end()) << run.maps;
  EXPECT_NE(std::find(found.begin(), found.end(), "quillory-app.so"), found.end());
}

}  // namespace
