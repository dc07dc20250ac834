/*
 * Saves text to a place the user picks, replacing the target only once the new content is
 * complete. The bridge service asks the dialog for a path and passes it to write_file_atomically,
 * which fills a temporary file, syncs it, closes it and renames it; a failure at one of these
 * steps removes the temporary file and reports the system's error.
 */
#include "shell/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/services.h"

namespace quillory::shell {
namespace {

std::string cannot_save(const std::filesystem::path& path, int error) {
  return "Cannot save " + path.string() + ": " + std::strerror(error);
}

// Writes all of `content`, retrying short writes and interruptions.
bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    // write may take only part: if 4 of 10 bytes go out, the next round sends the remaining 6.
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::filesystem::path save_start_folder(const std::optional<std::filesystem::path>& last_saved,
                                        const std::filesystem::path& home) {
  if (last_saved) {
    std::filesystem::path folder = last_saved->parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and falls through to home. The error-code overload
    // makes a folder that cannot be examined count as missing instead of throwing.
    if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder;
  }
  return home;
}

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view content) {
  if (path.empty() || !path.has_filename()) return fail("Cannot save " + path.string() + ": not a file name");
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The temporary file sits in the target's folder because rename cannot cross file systems.
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the X's inside temp, so temp names the real file from here on. It creates the
  // file with mode 0600, which the target takes over through the rename.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(cannot_save(path, errno));
  // Synced before the rename, so that the new name does not reach the disk ahead of its data.
  bool written = write_all(fd, content) && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno; a close error counts only if no earlier step
  // failed.
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    if (written) error = errno;
    ::unlink(temp.c_str());
    return fail(cannot_save(path, error));
  }
  return {};
}

void add_file_services(ServiceTable& table, SaveDialog* dialog) {
  // Without a dialog the service is not registered at all.
  if (dialog == nullptr) return;
  table.add("shell:file.save", {{"suggestedName", commands::ArgKind::String}, {"content", commands::ArgKind::String}},
            [=](const commands::Args& args, Reply reply) {
              dialog->ask(args.string("suggestedName"),
                          [reply, content = args.string("content")](std::optional<std::filesystem::path> chosen) {
                            if (!chosen) return reply(Answer::value(nullptr));
                            Result<void> saved = write_file_atomically(*chosen, content);
                            reply(saved ? Answer::value(chosen->string()) : Answer::error(saved.error()));
                          });
            });
}

}  // namespace quillory::shell
