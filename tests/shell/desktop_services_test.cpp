// The clipboard, shortcut and autostart services as the page reaches them
// through the bridge; the platform parts are in-memory stand-ins here and the
// real ones are exercised by e2e/tests/desktop.test.mjs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/bridge.h"

namespace quillory::shell {
namespace {

class MemoryClipboard final : public ClipboardService {
 public:
  std::optional<ClipboardText> held;
  void read_text(ReadDone done) override {
    if (held) return done(*held);
    done(fail(std::string(kNoClipboardText)));
  }
  Result<void> write_text(std::string_view text) override {
    held = ClipboardText{std::string(text), false};
    return {};
  }
  Changed changed;
  bool watch(Changed on_change) override {
    changed = std::move(on_change);
    return true;
  }
};

class OneGrab final : public ShortcutService {
 public:
  std::function<void()> pressed;
  Result<void> bind(std::string_view, std::function<void()> on_press) override {
    pressed = std::move(on_press);
    return {};
  }
  void unbind(std::string_view) override { pressed = nullptr; }
};

class Switch final : public AutostartService {
 public:
  bool on = false;
  Result<bool> enabled() override { return on; }
  Result<void> set_enabled(bool enabled) override {
    on = enabled;
    return {};
  }
};

class Lock final : public SessionLockWatch {
 public:
  int watches = 0;
  bool now = false;
  Changed changed;
  void watch(Changed on_change) override {
    ++watches;
    changed = std::move(on_change);
  }
  bool locked() const override { return now; }
};

class Events final : public EventSink {
 public:
  std::vector<std::string> seen;
  void emit(std::string_view name, const json::Value& detail) override {
    seen.push_back(std::string(name) + " " + json::write(detail));
  }
};

class DesktopServices : public ::testing::Test {
 protected:
  Answer call(std::string_view message) {
    std::optional<Answer> answer;
    bridge_.handle(message, [&answer](Answer a) { answer = std::move(a); });
    EXPECT_TRUE(answer.has_value()) << message;
    return answer.value_or(Answer::error("(no answer)"));
  }
  static void expect(const Answer& answer, bool ok, std::string_view text) {
    EXPECT_EQ(answer.ok, ok) << answer.text;
    EXPECT_EQ(answer.text, text);
  }

  MemoryClipboard clipboard_;
  OneGrab grab_;
  Switch autostart_;
  Lock lock_;
  Events events_;
  commands::CommandTable commands_;
  ServiceTable services_ = make_service_table({.clipboard = &clipboard_,
                                               .shortcuts = &grab_,
                                               .autostart = &autostart_,
                                               .session_lock = &lock_,
                                               .events = &events_,
                                               .ready = {}});
  Bridge bridge_{commands_, services_, [](std::function<Answer()>, Reply) {}};
};

TEST_F(DesktopServices, ClipboardTextRoundTrip) {
  expect(call(R"({"cmd":"shell:clipboard.readText"})"), false, "The clipboard holds no text");
  expect(call(R"({"cmd":"shell:clipboard.writeText","args":{"text":"héllo \u2028"}})"), true, "null");
  expect(call(R"({"cmd":"shell:clipboard.readText"})"), true, "{\"text\":\"héllo \u2028\",\"concealed\":false}");
  clipboard_.held->concealed = true;
  expect(call(R"({"cmd":"shell:clipboard.readText"})"), true, "{\"text\":\"héllo \u2028\",\"concealed\":true}");
  expect(call(R"({"cmd":"shell:clipboard.writeText","args":{}})"), false,
         "Invalid argument text for command shell:clipboard.writeText: missing required key text");
}

TEST_F(DesktopServices, ClipboardChangesReachThePageAsRead) {
  expect(call(R"({"cmd":"shell:clipboard.watching"})"), true, "true");
  ASSERT_TRUE(clipboard_.changed);
  // A concealed text never leaves the shell; a clipboard without text is an empty detail.
  clipboard_.changed(ClipboardText{"first", false});
  clipboard_.changed(ClipboardText{"hunter2", true});
  clipboard_.changed(fail(std::string(kNoClipboardText)));
  clipboard_.changed(ClipboardText{"second", false});
  EXPECT_EQ(events_.seen, (std::vector<std::string>{
                              R"(clipboard-changed {"text":"first"})",
                              R"(clipboard-changed {"concealed":true})",
                              R"(clipboard-changed {})",
                              R"(clipboard-changed {"text":"second"})",
                          }));
}

TEST_F(DesktopServices, TheSessionLockIsFollowedFromThePagesFirstAsk) {
  EXPECT_EQ(lock_.watches, 0);
  expect(call(R"({"cmd":"shell:session.locked"})"), true, "false");
  lock_.now = true;
  expect(call(R"({"cmd":"shell:session.locked"})"), true, "true");
  EXPECT_EQ(lock_.watches, 1);
  ASSERT_TRUE(lock_.changed);
  lock_.changed(true);
  lock_.changed(false);
  EXPECT_EQ(events_.seen,
            (std::vector<std::string>{R"(session-lock {"locked":true})", R"(session-lock {"locked":false})"}));
}

TEST_F(DesktopServices, ShortcutPressesReachThePage) {
  expect(call(R"({"cmd":"shell:shortcut.register","args":{"accelerator":"CommandOrControl+Shift+V"}})"), true, "null");
  ASSERT_TRUE(grab_.pressed);
  grab_.pressed();
  EXPECT_EQ(events_.seen,
            (std::vector<std::string>{R"(shortcut {"accelerator":"CommandOrControl+Shift+V","state":"Pressed"})"}));
  expect(call(R"({"cmd":"shell:shortcut.register","args":{"accelerator":"CommandOrControl+Shift+V"}})"), false,
         R"(Shortcut "CommandOrControl+Shift+V" is already registered)");
  expect(call(R"({"cmd":"shell:shortcut.unregister","args":{"accelerator":"CommandOrControl+Shift+V"}})"), true,
         "null");
  EXPECT_FALSE(grab_.pressed);
}

TEST_F(DesktopServices, LaunchAtLoginTakesABoolean) {
  expect(call(R"({"cmd":"shell:autostart.get"})"), true, "false");
  expect(call(R"({"cmd":"shell:autostart.set","args":{"enabled":true}})"), true, "null");
  expect(call(R"({"cmd":"shell:autostart.get"})"), true, "true");
  expect(call(R"({"cmd":"shell:autostart.set","args":{"enabled":"false"}})"), false,
         "Invalid argument enabled for command shell:autostart.set: expected a boolean");
  EXPECT_TRUE(autostart_.on);
}

}  // namespace
}  // namespace quillory::shell
