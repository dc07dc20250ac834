// Opens addresses with the desktop's default handler (GIO).
#pragma once

#include <string>
#include <vector>

#include "shell/services.h"

namespace quillory::shell::gtk {

class GioOpener final : public OpenerService {
 public:
  // `unset` names variables the launched program must not inherit.
  explicit GioOpener(std::vector<std::string> unset) : unset_(std::move(unset)) {}
  [[nodiscard]] Result<void> open(std::string_view uri) override;

 private:
  std::vector<std::string> unset_;
};

}  // namespace quillory::shell::gtk
