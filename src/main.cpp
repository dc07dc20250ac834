// Entry: no arguments (or only --automation) start the desktop app; a verb
// runs the command line on the same command table.
#include <string_view>
#include <vector>

#include "cli/cli.h"
#ifdef QUILLORY_WITH_SHELL
#include "shell/app.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (quillory::cli::is_cli_invocation(args)) return quillory::cli::run(args);
#ifdef QUILLORY_WITH_SHELL
  return quillory::shell::run_app({.automation = !args.empty()});
#else
  return quillory::cli::run(std::vector<std::string_view>{"--help"});
#endif
}
