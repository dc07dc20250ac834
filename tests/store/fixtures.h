// Entries as the page sends them, and a scratch folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/json/json.h"

namespace quillory::store {

inline json::Value entry(std::string id, std::string content, bool pinned = false) {
  return json::Object{{"id", id},
                      {"content", content},
                      {"contentType", "text"},
                      {"preview", content.substr(0, 20)},
                      {"isSecret", false},
                      {"isPinned", pinned},
                      {"isFavorite", false},
                      {"createdAt", "2026-12-18T07:00:00.000Z"},
                      {"accessedAt", "2026-12-18T07:05:00.000Z"},
                      {"accessCount", 1}};
}

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (std::filesystem::temp_directory_path() / "quillory-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

}  // namespace quillory::store
