// The verbs that drive the running app over the session bus (GIO only: the
// command line never loads GTK).
#pragma once

#include <span>
#include <string_view>

namespace quillory::cli::remote {

// True for show, hide, toggle, quit, history and paste.
bool is_remote_verb(std::string_view verb);

// Runs one of them; 0 done, 1 no running app or the app's refusal, 2 usage.
int run_verb(std::string_view verb, std::span<const std::string_view> rest);

// A start of the app while one runs: asks the running one to show its window
// (org.freedesktop.Application.Activate). False when none answered.
bool activate_running_app();

}  // namespace quillory::cli::remote
