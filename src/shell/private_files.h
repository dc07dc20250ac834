// The app's own files are the user's alone. The app runs with the file mode
// creation mask 077, so what it and its web engine's processes write (local
// storage, caches, the tray's image) is created 0600 and 0700; the programs it
// launches for the user get the session's own mask back.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace quillory::shell {

// Sets the mask to 077 and remembers the one the session gave.
void keep_new_files_private();

// The mask the session gave (the current one before keep_new_files_private).
mode_t session_umask();

// Lends the session's mask for as long as it lives, to launch a program with.
// Only the main thread creates files and processes, so the lending is never
// seen by another.
class SessionUmask {
 public:
  SessionUmask();
  ~SessionUmask();
  SessionUmask(const SessionUmask&) = delete;
  SessionUmask& operator=(const SessionUmask&) = delete;

 private:
  mode_t kept_;
};

// Creates the folder (and its parents) when missing, and takes every group and
// other permission off it and off what it holds, folders and files kept by an
// earlier version included: 0700 and 0600. Symbolic links are not followed.
void make_private_folder(const std::filesystem::path& folder);

}  // namespace quillory::shell
