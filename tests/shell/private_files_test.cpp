/*
 * Checks on a real temporary folder that existing trees are tightened to the user alone, that a
 * missing folder is created at 0700, and that new files come out at 0600 except while a
 * SessionUmask is alive. The fixture gives each test a fresh root; a test sets loose modes there,
 * calls the shell function, then reads the modes back through mode_of. The umask belongs to the
 * whole process, so the test that changes it saves it first and puts it back last.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "shell/private_files.h"

namespace quillory::shell {
namespace {

namespace fs = std::filesystem;

// Uses lstat so that a link would report itself, not its target. The mask 07777 drops the file
// type but keeps setuid, setgid and sticky, so a comparison with 0700 also shows that none of
// those is set.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillory-private-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // The mode is set after the write because the umask filters the mode at creation: under 022, a
  // requested 0666 would end up as 0644.
  void write(const fs::path& path, mode_t mode) {
    std::ofstream(path) << "kept";
    ::chmod(path.c_str(), mode);
  }
  fs::path root_;
};

TEST_F(PrivateFiles, AFolderAndAllItHoldsBecomeTheUsersAlone) {
  const fs::path data = root_ / "data" / "com.quillory.desktop";
  fs::create_directories(data / "storage" / "deep");
  for (const fs::path& folder : {data, data / "storage", data / "storage" / "deep"}) ::chmod(folder.c_str(), 0755);
  write(data / "storage" / "localstorage.sqlite3", 0644);
  write(data / "storage" / "deep" / "wal", 0666);
  write(data / "already", 0600);
  // A link leads out of the folder: what it names is not ours to change.
  write(root_ / "outside", 0644);
  fs::create_symlink(root_ / "outside", data / "link");

  make_private_folder(data);

  struct Expected {
    fs::path path;
    mode_t mode;
  };
  for (const Expected& e : std::initializer_list<Expected>{
           {data, 0700},
           {data / "storage", 0700},
           {data / "storage" / "deep", 0700},
           {data / "storage" / "localstorage.sqlite3", 0600},
           {data / "storage" / "deep" / "wal", 0600},
           {data / "already", 0600},
           {root_ / "outside", 0644},
       }) {
    EXPECT_EQ(mode_of(e.path), e.mode) << e.path;
  }
}

TEST_F(PrivateFiles, AMissingFolderIsCreatedPrivate) {
  const fs::path data = root_ / "new" / "com.quillory.desktop";
  make_private_folder(data);
  EXPECT_EQ(mode_of(data), 0700u);
}

TEST_F(PrivateFiles, NewFilesArePrivateAndLaunchesGetTheSessionsMask) {
  const mode_t before = ::umask(022);
  // Must follow the umask(022) above: session_umask is expected to report the mask that was in
  // force before this call.
  keep_new_files_private();
  EXPECT_EQ(session_umask(), 022u);
  std::ofstream(root_ / "created") << "x";
  EXPECT_EQ(mode_of(root_ / "created"), 0600u);
  {
    // A stream asks for 0666. With the session's 022 lent back that gives 0644; once this object
    // is gone, the same request gives 0600 again.
    SessionUmask lent;
    std::ofstream(root_ / "launched") << "x";
    EXPECT_EQ(mode_of(root_ / "launched"), 0644u);
  }
  std::ofstream(root_ / "after") << "x";
  EXPECT_EQ(mode_of(root_ / "after"), 0600u);
  ::umask(before);
}

}  // namespace
}  // namespace quillory::shell
