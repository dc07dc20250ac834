// Entry: no arguments (or only --automation, or the D-Bus activation's
// --gapplication-service) start the desktop app, or show the window of the one
// already running; a verb runs the command line on the same command table. The
// app is a module loaded on that path alone, so the command line maps no GUI
// library.
#include <string_view>
#include <vector>

#include "cli/cli.h"
#ifdef QUILLORY_WITH_SHELL
#include "cli/remote.h"
#include "core/commands/platform.h"
#include "shell/app_module.h"
#include "shell/trace.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (quillory::cli::is_cli_invocation(args)) {
#ifdef QUILLORY_WITH_SHELL
    // The display is opened only when a command asks for the frontmost application.
    auto table =
        quillory::commands::make_command_table({.frontmost_app = quillory::shell::module_frontmost_app_query()});
    return quillory::cli::run(args, table);
#else
    return quillory::cli::run(args);
#endif
  }
#ifdef QUILLORY_WITH_SHELL
  // A second start only shows the first one's window: asked here, before GTK
  // and WebKit are loaded, it answers at once. (The app claims the session's
  // name itself too, for two starts at the same moment.)
  if (quillory::cli::remote::activate_running_app()) return 0;
  const bool trace = quillory::shell::startup_trace_enabled();
  if (trace) quillory::shell::trace_mark("main");
  const bool automation = !args.empty() && args[0] == "--automation";
  return quillory::shell::run_app_module({.automation = automation, .trace_startup = trace});
#else
  return quillory::cli::run(std::vector<std::string_view>{"--help"});
#endif
}
