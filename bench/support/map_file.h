// Reads a whole file as a fast command-line tool would: mapped in one go
// (MAP_POPULATE), no copy; the mapping lives until the process ends.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>

namespace quillory::bench {

inline bool map_file(const char* path, std::string_view& text) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* data = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) return false;
  text = std::string_view(static_cast<const char*>(data), size);
  return true;
}

}  // namespace quillory::bench
