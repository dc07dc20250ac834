// The paste key a target gets, and "shell:window.pasteInto" as the page sees
// it. The X11 paste itself (focus hand-over, XTest) runs against real windows
// in e2e/tests/pasteAfterChoosing.test.mjs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/paste.h"
#include "shell/services.h"

namespace quillory::shell {
namespace {

// Parsing is exact: another case, a trailing space, a different separator or a shortened name
// gives nullopt and is not quietly taken for auto.
TEST(PasteKey, NamesRoundTripAndNothingElseParses) {
  for (PasteKey key : {PasteKey::Auto, PasteKey::CtrlV, PasteKey::CtrlShiftV, PasteKey::ShiftInsert}) {
    EXPECT_EQ(parse_paste_key(paste_key_name(key)), key) << paste_key_name(key);
  }
  for (const char* name : {"", "Ctrl+V", "ctrl+v ", "ctrl-v", "shift+ins", "super+v"}) {
    EXPECT_EQ(parse_paste_key(name), std::nullopt) << name;
  }
}

// WM_CLASS parts as the terminals set them, and names that only look close.
TEST(PasteKey, TerminalsAreToldByEitherPartOfTheirClass) {
  struct Case {
    const char* name;
    bool terminal;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"xterm", true},
           {"XTerm", true},
           {"URxvt", true},
           {"urxvt", true},
           {"gnome-terminal-server", true},
           {"Gnome-terminal", true},
           {"konsole", true},
           {"Xfce4-terminal", true},
           {"kitty", true},
           {"Alacritty", true},
           {"org.wezfurlong.wezterm", true},
           {"Tilix", true},
           {"Terminator", true},
           {"foot", true},
           {"st-256color", true},
           {"st", true},
           {"Code", false},  // its integrated terminal cannot be told apart
           {"Gedit", false},
           {"Slack", false},
           {"Steam", false},
           {"stalonetray", false},
           {"footnote", false},
           {"kitty.desktop.x", false},
           {"", false},
       }) {
    EXPECT_EQ(is_terminal(c.name), c.terminal) << c.name;
  }
}

// Only Auto looks at the names: a terminal among them gives Ctrl+Shift+V, and anything else, even
// no names at all, gives Ctrl+V. An explicit setting is sent as it is, so CtrlV stays CtrlV for
// xterm.
TEST(PasteKey, TheSettingOverridesWhatTheTargetWouldTake) {
  struct Case {
    PasteKey setting;
    std::initializer_list<std::string_view> names;
    PasteKey sent;
  };
  for (const Case& c : std::initializer_list<Case>{
           {PasteKey::Auto, {"xterm", "XTerm"}, PasteKey::CtrlShiftV},
           {PasteKey::Auto, {"gnome-terminal-server", "Gnome-terminal"}, PasteKey::CtrlShiftV},
           {PasteKey::Auto, {"gedit", "Gedit"}, PasteKey::CtrlV},
           {PasteKey::Auto, {"code", "Code"}, PasteKey::CtrlV},
           {PasteKey::Auto, {}, PasteKey::CtrlV},
           {PasteKey::CtrlV, {"xterm", "XTerm"}, PasteKey::CtrlV},
           {PasteKey::ShiftInsert, {"xterm", "XTerm"}, PasteKey::ShiftInsert},
           {PasteKey::CtrlShiftV, {"gedit", "Gedit"}, PasteKey::CtrlShiftV},
       }) {
    EXPECT_EQ(resolve_paste_key(c.setting, c.names), c.sent) << paste_key_name(c.setting);
  }
}

// Answers what it is told to, and records the keys it was asked for.
class ScriptedPaste final : public PasteService {
 public:
  Result<PasteOutcome> next;
  std::vector<PasteKey> asked;
  // Calls back before returning, which lets the test below read the answer as soon as the
  // service's run() is over.
  void paste_into_target(PasteKey key, Done done) override {
    asked.push_back(key);
    done(next);
  }
};

TEST(PasteService, AnswersWhatWasPastedAndRefusesUnknownKeys) {
  ScriptedPaste paste;
  // The paste service is the only one supplied, since the test looks up nothing else in the table.
  ServiceTable table = make_service_table({.paste = &paste, .ready = {}});
  const Service* service = table.find("shell:window.pasteInto");
  ASSERT_NE(service, nullptr);
  auto call = [&](std::string key) {
    std::optional<Answer> answer;
    const json::Object args{{"key", std::move(key)}};
    service->run(commands::Args(args), [&](Answer a) { answer = std::move(a); });
    EXPECT_TRUE(answer.has_value());
    // EXPECT_TRUE does not stop the test, so a missing answer is replaced by an error instead of
    // being read from an empty optional.
    return answer.value_or(Answer::error("no answer"));
  };
  struct Case {
    Result<PasteOutcome> outcome;
    const char* key;
    bool ok;
    const char* text;
  };
  // The key reported is the one the outcome carries, not the one asked for: "auto" comes back as
  // "ctrl+shift+v". The target is trimmed (" gedit\n" becomes "gedit") and left out when unknown.
  // With nothing pasted, both fields go. A failure's message reaches the page unchanged.
  for (const Case& c : std::initializer_list<Case>{
           {PasteOutcome{.pasted = true, .key = PasteKey::CtrlShiftV, .target = "XTerm"}, "auto", true,
            R"({"pasted":true,"key":"ctrl+shift+v","target":"XTerm"})"},
           {PasteOutcome{.pasted = true, .key = PasteKey::ShiftInsert, .target = " gedit\n"}, "shift+insert", true,
            R"({"pasted":true,"key":"shift+insert","target":"gedit"})"},
           {PasteOutcome{.pasted = true, .key = PasteKey::CtrlV, .target = std::nullopt}, "ctrl+v", true,
            R"({"pasted":true,"key":"ctrl+v"})"},
           {PasteOutcome{}, "auto", true, R"({"pasted":false})"},
           {fail("The window to paste into did not take the focus: nothing was pasted"), "auto", false,
            "The window to paste into did not take the focus: nothing was pasted"},
       }) {
    paste.next = c.outcome;
    Answer answer = call(c.key);
    EXPECT_EQ(answer.ok, c.ok) << c.text;
    EXPECT_EQ(answer.text, c.text);
  }
  // Each of the five rows above reached the paste service, so the count is 5 here and must still
  // be 5 after the unknown key.
  const std::size_t asked = paste.asked.size();
  Answer refused = call("ctrl+alt+v");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, R"(Unknown paste key "ctrl+alt+v": expected auto, ctrl+v, ctrl+shift+v or shift+insert)");
  EXPECT_EQ(paste.asked.size(), asked) << "an unknown key reaches no window";
}

}  // namespace
}  // namespace quillory::shell
