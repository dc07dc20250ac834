// The bridge's message handling with the real command table, on any message
// text a page could send: exactly one answer, given before handle() returns
// (sync commands, services and every refusal), a value answer is valid JSON,
// and a refusal says why. Async commands are checked but not run: they would
// reach the model server.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/commands/commands.h"
#include "fuzz/check.h"
#include "shell/autostart.h"
#include "shell/bridge.h"
#include "shell/clipboard.h"
#include "shell/services.h"
#include "shell/shortcut.h"

using namespace quillory;
using namespace quillory::shell;

namespace {

class QuietWindow final : public WindowService {
 public:
  void show() override { visible_ = true; }
  void hide() override { visible_ = false; }
  void set_focus() override {}
  void center() override {}
  bool is_visible() const override { return visible_; }
  std::optional<std::string> paste_target() const override { return std::nullopt; }
  void set_close_hides(bool) override {}

 private:
  bool visible_ = true;
};

class NoOpener final : public OpenerService {
 public:
  Result<void> open(std::string_view) override { return {}; }
};

class MemoryClipboard final : public ClipboardService {
 public:
  void read_text(ReadDone done) override { done(ClipboardText{text_, false}); }
  Result<void> write_text(std::string_view text) override {
    text_ = text;
    return {};
  }

 private:
  std::string text_;
};

class NoShortcuts final : public ShortcutService {
 public:
  Result<void> bind(std::string_view, std::function<void()>) override { return {}; }
  void unbind(std::string_view) override {}
};

class MemoryAutostart final : public AutostartService {
 public:
  Result<bool> enabled() override { return on_; }
  Result<void> set_enabled(bool enabled) override {
    on_ = enabled;
    return {};
  }

 private:
  bool on_ = false;
};

// Pastes nowhere: what is fuzzed is the key's check and the answer.
class NoPaste final : public PasteService {
 public:
  void paste_into_target(PasteKey key, Done done) override {
    done(PasteOutcome{.pasted = key != PasteKey::Auto, .key = key, .target = "\xff target"});
  }
};

class NoEvents final : public EventSink {
 public:
  void emit(std::string_view, const json::Value&) override {}
};

struct Fixture {
  QuietWindow window;
  NoOpener opener;
  MemoryClipboard clipboard;
  NoShortcuts shortcuts;
  MemoryAutostart autostart;
  NoPaste paste;
  NoEvents events;
  ServiceTable services = make_service_table({.window = &window,
                                              .opener = &opener,
                                              .clipboard = &clipboard,
                                              .shortcuts = &shortcuts,
                                              .autostart = &autostart,
                                              .paste = &paste,
                                              .events = &events,
                                              .ready = [] {}});
  Bridge bridge{commands::command_table(), services,
                [](std::function<Answer()>, Reply reply) { reply(Answer::error("not run")); }};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  int answers = 0;
  std::optional<Answer> answer;
  fixture.bridge.handle(fuzz::as_text(data, size), [&](Answer a) {
    ++answers;
    answer = std::move(a);
  });
  FUZZ_CHECK(answers == 1);
  if (answer->ok) {
    FUZZ_CHECK(json::parse(answer->text).has_value());
  } else {
    FUZZ_CHECK(!answer->text.empty());
  }
  return 0;
}
