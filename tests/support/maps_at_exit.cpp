// Preloaded into a short-lived process: at exit, copies the process's own
// /proc/self/maps to the file named by QUILLORY_MAPS_OUT, so a test can see
// every library the process had mapped.
#include <cstdio>
#include <cstdlib>

__attribute__((destructor)) static void copy_maps_at_exit() {
  const char* out_path = std::getenv("QUILLORY_MAPS_OUT");
  if (out_path == nullptr) return;
  std::FILE* in = std::fopen("/proc/self/maps", "rb");
  std::FILE* out = std::fopen(out_path, "wb");
  if (in != nullptr && out != nullptr) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, in)) std::fwrite(buffer, 1, n, out);
  }
  if (in != nullptr) std::fclose(in);
  if (out != nullptr) std::fclose(out);
}
