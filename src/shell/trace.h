// Start-up marks for the benchmark: with QUILLORY_TRACE_STARTUP=1 each stage
// prints "quillory-trace: STAGE MICROSECONDS" (wall clock, the clock `date`
// reads) on standard error. Free of GLib: the executable prints the first marks
// before it loads the app.
#pragma once

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quillory::shell {

inline bool startup_trace_enabled() {
  const char* value = std::getenv("QUILLORY_TRACE_STARTUP");
  return value != nullptr && std::string_view(value) == "1";
}

inline void trace_mark(std::string_view stage) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long long micros = static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  std::fprintf(stderr, "quillory-trace: %.*s %lld\n", static_cast<int>(stage.size()), stage.data(), micros);
  std::fflush(stderr);
}

}  // namespace quillory::shell
