// Opens addresses with the desktop's default handler (GIO).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/services.h"

namespace quillory::shell::gtk {

class GioOpener final : public OpenerService {
 public:
  // `unset` names variables the launched program must not inherit;
  // `restore` gives it the user's own values of variables the app changed.
  explicit GioOpener(std::vector<std::string> unset, std::vector<std::pair<std::string, std::string>> restore = {})
      : unset_(std::move(unset)), restore_(std::move(restore)) {}
  [[nodiscard]] Result<void> open(std::string_view uri) override;

 private:
  std::vector<std::string> unset_;
  std::vector<std::pair<std::string, std::string>> restore_;
};

}  // namespace quillory::shell::gtk
