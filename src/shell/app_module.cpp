/*
 * Finds the app's shared object, opens it with dlopen and calls its entries by name. Both public
 * functions share one cached load result, made by whichever needs it first, so a failed load is
 * remembered and not retried. That failure becomes a message and exit code for the app, but just
 * an absent name for the query.
 */
#include "shell/app_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "shell/trace.h"

namespace quillory::shell {
namespace {

// The module sits beside the executable in a build (symbolic links
// resolved), and in PREFIX/lib/quillory/app/ beside PREFIX/bin/ once installed.
std::string module_path() {
  std::string exe(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
  // readlink cuts silently, so a length of 4096 may be a truncated path and counts as failure. The
  // bare file name has no slash, which makes dlopen use the library search path.
  if (length <= 0 || static_cast<std::size_t>(length) >= exe.size()) return std::string(kAppModuleFile);
  exe.resize(static_cast<std::size_t>(length));
  const std::string folder = exe.substr(0, exe.rfind('/') + 1);
  std::string beside = folder + std::string(kAppModuleFile);
  if (::access(beside.c_str(), F_OK) == 0) return beside;
  return folder + std::string(kInstalledModuleDir) + std::string(kAppModuleFile);
}

struct Module {
  void* handle = nullptr;
  std::string error;
};

// Loaded once and never unloaded (GTK cannot be).
const Module& app_module() {
  static const Module module = [] {
    std::string path = module_path();
    // RTLD_NOW makes an unresolved function fail here, with a reason to report, rather than at a
    // later call.
    Module loaded{::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), {}};
    if (loaded.handle == nullptr) {
      const char* reason = ::dlerror();
      loaded.error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
    }
    return loaded;
  }();
  return module;
}

// `error` is written only when the result is null.
template <typename Entry>
Entry find_entry(const Module& module, const char* name, std::string& error) {
  if (module.handle == nullptr) {
    error = module.error;
    return nullptr;
  }
  void* symbol = ::dlsym(module.handle, name);
  if (symbol == nullptr) error = std::string(kAppModuleFile) + " has no entry " + name;
  return reinterpret_cast<Entry>(symbol);
}

}  // namespace

int run_app_module(const AppOptions& options) {
  std::string error;
  auto run = find_entry<RunAppEntry>(app_module(), kRunAppEntry, error);
  if (options.trace_startup) trace_mark("module-loaded");
  if (run == nullptr) {
    std::fprintf(stderr, "quillory: running the application failed: %s\n", error.c_str());
    return 101;
  }
  return run(&options);
}

commands::FrontmostAppQuery module_frontmost_app_query() {
  // Creating the query loads nothing; the module is opened when the lambda runs.
  return []() -> std::optional<std::string> {
    std::string error;
    auto query = find_entry<FrontmostAppEntry>(app_module(), kFrontmostAppEntry, error);
    if (query == nullptr) return std::nullopt;
    std::optional<std::string> name;
    query(&name);
    return name;
  };
}

}  // namespace quillory::shell
