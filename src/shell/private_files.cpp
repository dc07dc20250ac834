/*
 * Keeps the process's umask at 077 while remembering the session's own, and strips group and other
 * permissions from a folder tree. With a session mask of 022, keep_new_files_private stores 022
 * and sets 077; a SessionUmask then sets 022 and puts 077 back when it ends.
 */
#include "shell/private_files.h"

#include <sys/stat.h>

#include <optional>
#include <system_error>

namespace quillory::shell {
namespace {

std::optional<mode_t> given_mask;  // once keep_new_files_private set ours

void narrow(const std::filesystem::path& path, std::filesystem::file_status status) {
  // Changing permissions through a link would alter its target, which may lie outside the folder.
  if (std::filesystem::is_symlink(status)) return;
  constexpr auto shared = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
  if ((status.permissions() & shared) == std::filesystem::perms::none) return;
  std::error_code ignored;
  std::filesystem::permissions(path, shared, std::filesystem::perm_options::remove, ignored);
}

}  // namespace

void keep_new_files_private() {
  const mode_t previous = ::umask(077);
  // Only the first call records the mask; a later one would read back our own 077.
  if (!given_mask) given_mask = previous;
}

mode_t session_umask() {
  if (given_mask) return *given_mask;
  // umask can only be read by setting it, so the old value is put back at once.
  const mode_t current = ::umask(0);
  ::umask(current);
  return current;
}

SessionUmask::SessionUmask() : kept_(::umask(session_umask())) {}
SessionUmask::~SessionUmask() { ::umask(kept_); }

void make_private_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The walk below yields only the folder's contents, so the folder itself is narrowed here.
  narrow(folder, std::filesystem::symlink_status(folder, error));
  std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
  for (auto end = std::filesystem::recursive_directory_iterator(); !error && walk != end; walk.increment(error)) {
    narrow(walk->path(), walk->symlink_status(error));
  }
}

}  // namespace quillory::shell
