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

// Answers reads within the call itself, which is what lets call() in the fixture return the answer
// directly.
class MemoryClipboard final : public ClipboardService {
 public:
  // Empty stands for a clipboard without text, which reads as the kNoClipboardText failure.
  std::optional<ClipboardText> held;
  void read_text(ReadDone done) override {
    if (held) return done(*held);
    done(fail(std::string(kNoClipboardText)));
  }
  Result<void> write_text(std::string_view text) override {
    // A write replaces the concealed mark too, so text written by the page starts out as not
    // concealed.
    held = ClipboardText{std::string(text), false};
    return {};
  }
  // Kept from watch(); a test calls it to play the part of another application copying something.
  Changed changed;
  bool watch(Changed on_change) override {
    changed = std::move(on_change);
    return true;
  }
};

// Our window and the application a paste from it lands in.
class PasteTarget final : public WindowService {
 public:
  std::optional<std::string> target;
  void show() override {}
  void hide() override {}
  void set_focus() override {}
  void center() override {}
  bool is_visible() const override { return true; }
  void set_close_hides(bool) override {}
  std::optional<std::string> paste_target() const override { return target; }
};

// Holds one grab and ignores which accelerator it is for. Binding always succeeds here, so a
// refusal of a second registration has to come from the service in front of it.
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

// The current state and the change callback are separate: setting now sends no event, and calling
// changed leaves now as it was.
class Lock final : public SessionLockWatch {
 public:
  // Counts subscriptions, to show that asking again does not subscribe again.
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
    // Name and detail are joined into one string, so a failed comparison prints the whole event.
    seen.push_back(std::string(name) + " " + json::write(detail));
  }
};

// Puts the real service table and bridge in front of the fakes above. The services hold pointers
// to the fakes, which are declared first and therefore outlive them.
class DesktopServices : public ::testing::Test {
 protected:
  // Works only for messages that are answered before handle() returns, as the callback writes to a
  // local variable.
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
  PasteTarget window_;
  OneGrab grab_;
  Switch autostart_;
  Lock lock_;
  Events events_;
  commands::CommandTable commands_;
  ServiceTable services_ = make_service_table({.window = &window_,
                                               .clipboard = &clipboard_,
                                               .shortcuts = &grab_,
                                               .autostart = &autostart_,
                                               .session_lock = &lock_,
                                               .events = &events_,
                                               .ready = {}});
  // The runner drops its task, so an async command would never answer. That does no harm here:
  // commands_ stays empty and the services under test answer directly.
  Bridge bridge_{commands_, services_, [](std::function<Answer()>, Reply) {}};
};

TEST_F(DesktopServices, ClipboardTextRoundTrip) {
  expect(call(R"({"cmd":"shell:clipboard.readText"})"), false, "The clipboard holds no text");
  expect(call(R"({"cmd":"shell:clipboard.writeText","args":{"text":"héllo \u2028"}})"), true, "null");
  expect(call(R"({"cmd":"shell:clipboard.readText"})"), true, "{\"text\":\"héllo \u2028\",\"concealed\":false}");
  // Set on the fake directly, because a write from the page clears the mark.
  clipboard_.held->concealed = true;
  expect(call(R"({"cmd":"shell:clipboard.readText"})"), true, "{\"text\":\"héllo \u2028\",\"concealed\":true}");
  expect(call(R"({"cmd":"shell:clipboard.writeText","args":{}})"), false,
         "Invalid argument text for command shell:clipboard.writeText: missing required key text");
}

ClipboardText copied(std::string text, std::optional<std::string> owner = std::nullopt, bool own = false) {
  ClipboardText read;
  read.text = std::move(text);
  read.owner_app = std::move(owner);
  read.own = own;
  return read;
}

// The text stays empty: a refused read carries the reason and the size in its place.
ClipboardText refused(ClipboardRefusal why, std::uint64_t size) {
  ClipboardText read;
  read.refused = why;
  read.size = size;
  return read;
}

TEST_F(DesktopServices, ClipboardChangesReachThePageAsRead) {
  // This request is what subscribes to the clipboard; without it there would be no callback to
  // call below.
  expect(call(R"({"cmd":"shell:clipboard.watching"})"), true, "true");
  ASSERT_TRUE(clipboard_.changed);
  ClipboardText concealed = copied("hunter2", "KeePassXC");
  concealed.concealed = true;
  struct Case {
    Result<ClipboardText> read;
    std::optional<std::string> paste_target;
    std::string detail;
  };
  // Source is the cleaned owner, else the paste target, else left out: " " cleans to nothing and
  // the third row has no target either. The size and the limit go only with too-large, where
  // 52428800 is 50 x 1024 x 1024 and 10485760 is the default of 10 x 1024 x 1024.
  const Case cases[] = {
      // The owner names the source, cleaned as application names are.
      {copied("first", " Gedit\n"), "XTerm", R"({"text":"first","source":"Gedit"})"},
      // An owner without a name: the window the user copied in.
      {copied("second"), "XTerm", R"({"text":"second","source":"XTerm"})"},
      {copied("third", " "), std::nullopt, R"({"text":"third"})"},
      // The app's own text has no source, whatever is in front.
      {copied("ours", "Quillory", true), "XTerm", R"({"text":"ours"})"},
      // A concealed text never leaves the shell; a clipboard without text is an empty detail.
      {concealed, "XTerm", R"({"concealed":true})"},
      {fail(std::string(kNoClipboardText)), "XTerm", R"({})"},
      {refused(ClipboardRefusal::TooLarge, 52428800), "XTerm",
       R"({"refused":"too-large","size":52428800,"limit":10485760})"},
      {refused(ClipboardRefusal::NulBytes, 3), "XTerm", R"({"refused":"nul"})"},
  };
  for (const Case& c : cases) {
    // Starting each row with an empty list makes the comparison below also check that one change
    // sends exactly one event.
    events_.seen.clear();
    window_.target = c.paste_target;
    clipboard_.changed(c.read);
    EXPECT_EQ(events_.seen, std::vector<std::string>{"clipboard-changed " + c.detail});
  }
}

// A megabyte is 1024 x 1024 bytes here, so 50 becomes 52428800. The limit starts at 10, and a
// refused value leaves the last accepted one in force.
TEST_F(DesktopServices, ThePageSetsTheClipboardsSizeLimit) {
  EXPECT_EQ(clipboard_.size_limit(), 10u * 1024 * 1024);
  expect(call(R"({"cmd":"shell:clipboard.setLimit","args":{"megabytes":50}})"), true, "null");
  EXPECT_EQ(clipboard_.size_limit(), 50u * 1024 * 1024);
  // Values just outside the range at both ends, a negative one and a fraction below 1. They are
  // put in without quotes so that they arrive as numbers and fail on range, not on type.
  for (std::string_view bad : {"0", "101", "-1", "0.5"}) {
    expect(call(R"({"cmd":"shell:clipboard.setLimit","args":{"megabytes":)" + std::string(bad) + "}}"), false,
           "The clipboard's size limit must be from 1 to 100 MB");
  }
  expect(call(R"({"cmd":"shell:clipboard.setLimit","args":{"megabytes":"5"}})"), false,
         "Invalid argument megabytes for command shell:clipboard.setLimit: expected a number");
  EXPECT_EQ(clipboard_.size_limit(), 50u * 1024 * 1024);
}

TEST(ClipboardText, IsCheckedBeforeThePageGetsIt) {
  struct Case {
    std::string bytes;
    std::size_t limit;
    std::optional<ClipboardRefusal> refused;
    std::string text;
  };
  using namespace std::string_literals;
  // Strings with a NUL inside need the s suffix, since a plain literal would end at the first one.
  // The limit is inclusive: 5 bytes pass a limit of 5 and 6 do not. Of two trailing NULs one is
  // dropped as a terminator and the other still refuses the text. Each ill-formed byte of FF FE
  // gives its own U+FFFD.
  const Case cases[] = {
      {"plain", 5, std::nullopt, "plain"},
      {"plain!", 5, ClipboardRefusal::TooLarge, ""},
      // One trailing NUL is a terminator some owners add; any other NUL refuses the text.
      {"ends\0"s, 10, std::nullopt, "ends"},
      {"a\0b"s, 10, ClipboardRefusal::NulBytes, ""},
      {"two\0\0"s, 10, ClipboardRefusal::NulBytes, ""},
      {"\0"s, 10, std::nullopt, ""},
      // Ill-formed UTF-8 is shown as U+FFFD, never passed on raw.
      {"\xff\xfe", 10, std::nullopt, "\uFFFD\uFFFD"},
      {"caf\xc3\xa9", 10, std::nullopt, "caf\xc3\xa9"},
  };
  for (const Case& c : cases) {
    ClipboardText checked = checked_clipboard_text(c.bytes, c.limit);
    EXPECT_EQ(checked.refused, c.refused) << c.bytes;
    EXPECT_EQ(checked.text, c.text) << c.bytes;
    if (c.refused == ClipboardRefusal::TooLarge) {
      // The size is that of the whole text, 6 for "plain!", so the page can say how far over the
      // limit it was.
      EXPECT_EQ(checked.size, c.bytes.size());
    }
  }
}

// Nothing is watched until the page asks. Each ask reads locked() afresh, but only the first one
// subscribes.
TEST_F(DesktopServices, TheSessionLockIsFollowedFromThePagesFirstAsk) {
  EXPECT_EQ(lock_.watches, 0);
  expect(call(R"({"cmd":"shell:session.locked"})"), true, "false");
  lock_.now = true;
  expect(call(R"({"cmd":"shell:session.locked"})"), true, "true");
  EXPECT_EQ(lock_.watches, 1);
  ASSERT_TRUE(lock_.changed);
  lock_.changed(true);
  // The fake's now is still true, so the false in the second event must come from the callback's
  // argument.
  lock_.changed(false);
  EXPECT_EQ(events_.seen,
            (std::vector<std::string>{R"(session-lock {"locked":true})", R"(session-lock {"locked":false})"}));
}

// A press is sent to the page with the accelerator as it was registered. A second registration is
// refused while the first one stands, and unregistering releases the grab.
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
  // unbind() set the callback to null, so the release got through to the platform side.
  EXPECT_FALSE(grab_.pressed);
}

TEST_F(DesktopServices, LaunchAtLoginTakesABoolean) {
  expect(call(R"({"cmd":"shell:autostart.get"})"), true, "false");
  expect(call(R"({"cmd":"shell:autostart.set","args":{"enabled":true}})"), true, "null");
  expect(call(R"({"cmd":"shell:autostart.get"})"), true, "true");
  // The string "false" is not converted to a boolean; the check at the end shows that the setting
  // stayed on.
  expect(call(R"({"cmd":"shell:autostart.set","args":{"enabled":"false"}})"), false,
         "Invalid argument enabled for command shell:autostart.set: expected a boolean");
  EXPECT_TRUE(autostart_.on);
}

}  // namespace
}  // namespace quillory::shell
