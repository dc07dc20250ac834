// System-wide keyboard shortcuts. The page names them in its own notation
// ("CommandOrControl+Shift+V"); each backend takes the platform's notation,
// and ShortcutRegistry keeps the two apart.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::shell {

class ShortcutService {
 public:
  virtual ~ShortcutService() = default;
  // `accelerator` is in GTK's notation ("<Ctrl><Shift>V"). `pressed` runs on
  // the main thread for each key press, never for the release. Fails when
  // another client holds the keys.
  [[nodiscard]] virtual Result<void> bind(std::string_view accelerator, std::function<void()> pressed) = 0;
  virtual void unbind(std::string_view accelerator) = 0;
};

// "CommandOrControl+Shift+V" → "<Ctrl><Shift>V". Modifiers come out in one
// fixed order, so two spellings of the same keys give the same text.
[[nodiscard]] Result<std::string> to_gtk_accelerator(std::string_view accelerator);

// The page's shortcuts over one ShortcutService: each key combination at most
// once, pressed events named with the page's own accelerator text.
class ShortcutRegistry {
 public:
  using Pressed = std::function<void(const std::string& accelerator)>;
  ShortcutRegistry(ShortcutService& service, Pressed pressed) : service_(service), pressed_(std::move(pressed)) {}
  ~ShortcutRegistry();
  ShortcutRegistry(const ShortcutRegistry&) = delete;
  ShortcutRegistry& operator=(const ShortcutRegistry&) = delete;

  [[nodiscard]] Result<void> add(std::string_view accelerator);
  [[nodiscard]] Result<void> remove(std::string_view accelerator);

 private:
  ShortcutService& service_;
  Pressed pressed_;
  std::map<std::string, std::string, std::less<>> bound_;  // platform text → page text
};

}  // namespace quillory::shell
