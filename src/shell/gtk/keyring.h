// The kept history's key in the Secret Service (libsecret): one item of the
// app's own schema in the default collection. Nothing here ever prompts: a
// locked collection counts as no keyring.
#pragma once

#include "shell/keyring.h"

namespace quillory::shell::gtk {

class SecretServiceKeyring final : public Keyring {
 public:
  void find_key(bool create, Done done) override;
};

}  // namespace quillory::shell::gtk
