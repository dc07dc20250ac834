// The public conformance data kept in tests/data/ (each suite with its
// PROVENANCE.md). A file that cannot be read fails the calling test with a
// message naming it, so a missing copy never passes as an empty suite.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quillory::testing {

inline std::filesystem::path test_data_path(std::string_view relative) {
  return std::filesystem::path(QUILLORY_TEST_DATA) / relative;
}

// The file's bytes; empty, with the test failed, when it cannot be read.
inline std::string read_test_data(std::string_view relative) {
  const std::filesystem::path path = test_data_path(relative);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "missing test data file " << path.string();
    return {};
  }
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The regular files of a data folder, sorted; none, with the test failed,
// when the folder is missing.
inline std::vector<std::filesystem::path> test_data_files(std::string_view relative) {
  const std::filesystem::path dir = test_data_path(relative);
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  if (error) ADD_FAILURE() << "missing test data folder " << dir.string();
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace quillory::testing
