// Saving a file where the user chooses: the platform asks for the place (a
// native save dialog), then the file is written whole or not at all.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "core/result.h"

namespace quillory::shell {

class ServiceTable;

class SaveDialog {
 public:
  // The chosen path, or nullopt when the user cancelled.
  using Chosen = std::function<void(std::optional<std::filesystem::path>)>;
  virtual ~SaveDialog() = default;
  // Asks where to save, offering `suggested_name`. `done`
  // runs exactly once, on the main thread, possibly after ask returns.
  virtual void ask(std::string_view suggested_name, Chosen done) = 0;
};

// Where a save dialog starts: the folder of the last file saved while it still
// is one, else the home folder (never the process's working directory).
[[nodiscard]] std::filesystem::path save_start_folder(const std::optional<std::filesystem::path>& last_saved,
                                                      const std::filesystem::path& home);

// Writes `content` to a temporary file beside `path` and renames it over
// `path`: a reader (or a crash mid-write) never sees half a file, and an
// existing file stays as it was when writing fails. The file is readable by
// its owner only, since a backup may hold secrets.
[[nodiscard]] Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view content);

// "shell:file.save {suggestedName, content}": asks where, writes there, and
// answers the path written, or null when the user cancelled.
void add_file_services(ServiceTable& table, SaveDialog* dialog);

}  // namespace quillory::shell
