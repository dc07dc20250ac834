// The desktop app: one window with the embedded UI in a web view, the command
// bridge and the shell services. Returns the process exit code.
#pragma once

namespace quillory::shell {

struct AppOptions {
  // Accept a WebDriver session (end-to-end tests); off unless asked for.
  bool automation = false;
  // Print the start-up marks (QUILLORY_TRACE_STARTUP=1).
  bool trace_startup = false;
};

int run_app(const AppOptions& options);

}  // namespace quillory::shell
