/*
 * Sends JSON messages through a Bridge and checks the answer each one gets. Sync commands and
 * shell services answer before handle() returns, while async commands run on a worker pool and
 * their answers arrive when the test runs its main loop. The fixture registers small commands that
 * echo, fail, throw or wait at a gate, and gives the services a window and an opener that record
 * what reaches them. The last tests leave the bridge aside and check how page events are named and
 * written as JSON.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "shell/bridge.h"
#include "shell/test_main_loop.h"
#include "shell/worker_pool.h"

namespace quillory::shell {
namespace {

using commands::ArgKind;
using commands::Args;
using commands::CommandTable;
using commands::Mode;
using test_support::MainLoop;

// A latch that opens once and stays open. The flag is kept under the mutex, so a call that reaches
// wait() after open() passes straight through instead of missing the notification.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    // The predicate makes a spurious wakeup go back to waiting.
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Keeps one string of calls, so a single comparison checks both which calls were made and their
// order. The queries is_visible() and paste_target() leave no trace in it.
class RecordingWindow final : public WindowService {
 public:
  void show() override {
    calls += "show;";
    visible = true;
  }
  void hide() override {
    calls += "hide;";
    visible = false;
  }
  void set_focus() override { calls += "focus;"; }
  void center() override { calls += "center;"; }
  bool is_visible() const override { return visible; }
  std::optional<std::string> paste_target() const override { return target; }
  void set_close_hides(bool hides) override { calls += hides ? "close hides;" : "close quits;"; }
  std::string calls;
  // Follows show() and hide(), which lets a test see through the bridge that a call took effect.
  bool visible = true;
  // What paste_target() reports, uncleaned; empty means there is no application to paste into.
  std::optional<std::string> target;
};

class RecordingOpener final : public OpenerService {
 public:
  Result<void> open(std::string_view uri) override {
    // Recorded before the failure below, so a list of opened addresses also holds those the opener
    // was asked for and could not open.
    opened.emplace_back(uri);
    if (uri.find("unreachable") != std::string_view::npos) return fail("Failed to open: no handler");
    return {};
  }
  std::vector<std::string> opened;
};

// bridge_ is constructed before the constructor's body fills table_ and services_, so the tests
// rely on the bridge looking at these members and not at earlier copies. Members are destroyed in
// reverse order, which ends pool_ before the gates its tasks may be waiting at.
class BridgeTest : public testing::Test {
 protected:
  BridgeTest() {
    table_.add({"echo", Mode::Sync, {{"content", ArgKind::String}}, [](const Args& args) -> Result<json::Value> {
                  return json::Value(args.string("content"));
                }});
    // Its error must reach the page word for word, with no command name added.
    table_.add({"refuse", Mode::Sync, {}, [](const Args&) -> Result<json::Value> {
                  return fail("Invalid JSON: EOF while parsing a value at line 1 column 0");
                }});
    // An exception must not escape handle(); it becomes an error answer that names the command and
    // carries what().
    table_.add(
        {"throws", Mode::Sync, {}, [](const Args&) -> Result<json::Value> { throw std::runtime_error("boom"); }});
    // The bytes FF and FE occur nowhere in well-formed UTF-8.
    table_.add({"bad_utf8", Mode::Sync, {}, [](const Args&) -> Result<json::Value> {
                  return json::Value(std::string("\xff\xfe"));
                }});
    // Waits at its gate, so tests can finish calls in an order of their choosing.
    table_.add({"slow", Mode::Async, {{"content", ArgKind::String}}, [this](const Args& args) -> Result<json::Value> {
                  (args.string("content") == "first" ? first_gate_ : second_gate_).wait();
                  return json::Value(args.string("content"));
                }});
    // The hooks only count or store, so a test can tell whether a service reached them. The stage
    // is copied into a string because a view may not outlive the call.
    services_ = make_service_table({.window = &window_,
                                    .opener = &opener_,
                                    .ready = [this] { ++ready_; },
                                    .startup_stage = [this](std::string_view stage) { stages_.emplace_back(stage); }});
  }

  // Sends one message and returns the answer given before handle() returned.
  std::optional<Answer> send(std::optional<std::string_view> message) {
    // The callback refers to this local, so send() is only for messages that are answered before
    // handle() returns; a later answer would write to a variable that is gone.
    std::optional<Answer> answer;
    bridge_.handle(message, [&answer](Answer a) {
      EXPECT_FALSE(answer.has_value()) << "answered twice";
      answer = std::move(a);
    });
    return answer;
  }

  // With no answer the test is marked as failed and an error answer stands in, so the caller's
  // checks can go on without reading an empty optional.
  Answer send_now(std::string_view message) {
    std::optional<Answer> answer = send(message);
    EXPECT_TRUE(answer.has_value()) << message;
    return answer.value_or(Answer::error("no answer"));
  }

  CommandTable table_;
  RecordingWindow window_;
  RecordingOpener opener_;
  int ready_ = 0;
  std::vector<std::string> stages_;
  ServiceTable services_;
  // The call whose content is "first" waits here, and one with other content waits at
  // second_gate_. A test that starts a slow call has to open its gate, or the worker stays
  // blocked.
  Gate first_gate_;
  Gate second_gate_;
  // Both slow calls have to be running at once: if the second had to queue behind the first, it
  // could not be the first to answer.
  WorkerPool pool_{2};
  MainLoop loop_;
  Bridge bridge_{table_, services_, loop_.runner(pool_)};
};

TEST_F(BridgeTest, RejectsMalformedMessages) {
  struct Case {
    std::optional<std::string_view> message;
    const char* error;
  };
  // A null args is refused, although leaving args out counts as passing none: echo then complains
  // of its missing key instead.
  for (const Case& c : std::initializer_list<Case>{
           {std::nullopt, "Invalid bridge message: expected an object {cmd, args}"},
           {"\"echo\"", "Invalid bridge message: expected an object {cmd, args}"},
           {"[\"echo\", {}]", "Invalid bridge message: expected an object {cmd, args}"},
           {"null", "Invalid bridge message: expected an object {cmd, args}"},
           {"{}", "Invalid bridge message: cmd must be a string"},
           {R"({"cmd": 7, "args": {}})", "Invalid bridge message: cmd must be a string"},
           {R"({"cmd": null})", "Invalid bridge message: cmd must be a string"},
           {R"({"cmd": "echo", "args": "x"})", "Invalid arguments for command echo: expected a JSON object"},
           {R"({"cmd": "echo", "args": null})", "Invalid arguments for command echo: expected a JSON object"},
           {R"({"cmd": "shell:window.show", "args": []})",
            "Invalid arguments for command shell:window.show: expected a JSON object"},
       }) {
    std::optional<Answer> answer = send(c.message);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->text, c.error) << c.message.value_or("(none)");
  }
  // Only the start is compared here, as the rest depends on how the parser words its complaint.
  Answer unparsable = send_now("{\"cmd\": ");
  EXPECT_FALSE(unparsable.ok);
  EXPECT_TRUE(unparsable.text.starts_with("Invalid bridge message: ")) << unparsable.text;
}

// Unknown extra keys are ignored, a missing key and a wrong type have separate messages, and
// command names are case-sensitive. A command's own error is passed on as it is, while an
// exception is wrapped in "Command throws failed: ".
TEST_F(BridgeTest, SyncCommandsAnswerBeforeReturning) {
  struct Case {
    const char* message;
    bool ok;
    const char* text;
  };
  // The text of a successful answer is JSON, so a string comes back with its quotes and with inner
  // quotes escaped; the slash in </script> stays as it is.
  for (const Case& c : std::initializer_list<Case>{
           {R"({"cmd": "echo", "args": {"content": "a\"b</script>"}})", true, R"("a\"b</script>")"},
           {R"({"cmd": "echo", "args": {"content": "x", "extra": 1}})", true, R"("x")"},
           {R"({"cmd": "echo", "args": {}})", false,
            "Invalid argument content for command echo: missing required key content"},
           {R"({"cmd": "echo"})", false, "Invalid argument content for command echo: missing required key content"},
           {R"({"cmd": "echo", "args": {"content": 5}})", false,
            "Invalid argument content for command echo: expected a string"},
           {R"({"cmd": "Echo", "args": {"content": "x"}})", false, "Command Echo not found"},
           {R"({"cmd": "nope", "args": {}})", false, "Command nope not found"},
           {R"({"cmd": "refuse", "args": {}})", false, "Invalid JSON: EOF while parsing a value at line 1 column 0"},
           {R"({"cmd": "throws", "args": {}})", false, "Command throws failed: boom"},
       }) {
    Answer answer = send_now(c.message);
    EXPECT_EQ(answer.ok, c.ok) << c.message;
    EXPECT_EQ(answer.text, c.text) << c.message;
  }
}

TEST_F(BridgeTest, RealCommandTableServesGenerateId) {
  // A second bridge over the app's own command table, sharing the fixture's services and pool.
  Bridge real(commands::command_table(), services_, loop_.runner(pool_));
  std::optional<Answer> answer;
  real.handle(R"({"cmd": "generate_id", "args": {}})", [&](Answer a) { answer = std::move(a); });
  ASSERT_TRUE(answer && answer->ok);
  // Parsing takes the JSON quotes off first; counted on the raw text, an id of 21 characters would
  // come to 23.
  auto id = json::parse(answer->text);
  ASSERT_TRUE(id && id->is_string());
  EXPECT_EQ(id->as_string().size(), 21u);
}

// The calls start as first, second and are let go the other way round, so answers given in
// starting order would fail.
TEST_F(BridgeTest, AsyncCommandsAnswerLaterInTheOrderTheyFinish) {
  std::vector<std::string> answers;
  auto record = [&answers](Answer a) { answers.push_back(a.text); };
  bridge_.handle(R"({"cmd": "slow", "args": {"content": "first"}})", record);
  bridge_.handle(R"({"cmd": "slow", "args": {"content": "second"}})", record);
  // Both gates are still shut and the loop has not run, so handle() must have returned without
  // waiting.
  EXPECT_TRUE(answers.empty());
  second_gate_.open();
  // Delivers the one answer that can be ready. Opening the other gate only after this is what
  // fixes the order of the two.
  loop_.run(1);
  first_gate_.open();
  loop_.run(1);
  EXPECT_EQ(answers, (std::vector<std::string>{R"("second")", R"("first")"}));
}

// The wrong type is reported without a gate being opened or the loop being run, which shows that
// the check happens inside handle() and not on a worker.
TEST_F(BridgeTest, AsyncArgumentsAreCheckedBeforeTheTaskStarts) {
  Answer answer = send_now(R"({"cmd": "slow", "args": {"content": []}})");
  EXPECT_EQ(answer.text, "Invalid argument content for command slow: expected a string");
}

TEST_F(BridgeTest, InvalidUtf8InAnAnswerIsStillOneAnswer) {
  // The GTK transport turns text the page cannot parse into a rejection; here
  // it is enough that exactly one answer comes back.
  std::optional<Answer> answer = send(R"({"cmd": "bad_utf8", "args": {}})");
  // send() already fails on a second answer, so this covers the other half: that there is one at
  // all. Whether it is a success is left open.
  ASSERT_TRUE(answer.has_value());
}

TEST_F(BridgeTest, WindowServices) {
  struct Case {
    const char* cmd;
    const char* result;
  };
  // The order of the rows matters: isVisible is asked before and after hide, so the second answer
  // has to be false.
  for (const Case& c : std::initializer_list<Case>{
           {"shell:window.isVisible", "true"},
           {"shell:window.hide", "null"},
           {"shell:window.isVisible", "false"},
           {"shell:window.show", "null"},
           {"shell:window.setFocus", "null"},
           {"shell:window.center", "null"},
       }) {
    Answer answer = send_now(std::string(R"({"cmd": ")") + c.cmd + R"(", "args": {}})");
    EXPECT_TRUE(answer.ok) << c.cmd;
    EXPECT_EQ(answer.text, c.result) << c.cmd;
  }
  EXPECT_EQ(send_now(R"({"cmd": "shell:window.closeToTray", "args": {"enabled": true}})").text, "null");
  EXPECT_EQ(send_now(R"({"cmd": "shell:window.closeToTray", "args": {"enabled": false}})").text, "null");
  EXPECT_EQ(send_now(R"({"cmd": "shell:window.closeToTray", "args": {"enabled": "yes"}})").text,
            "Invalid argument enabled for command shell:window.closeToTray: expected a boolean");
  // The refused "yes" left nothing here: a badly typed argument never gets as far as the window.
  EXPECT_EQ(window_.calls, "hide;show;focus;center;close hides;close quits;");
}

// The name is cleaned as get_frontmost_app cleans it; nothing left is null.
TEST_F(BridgeTest, PasteTargetAnswersTheCleanedNameOrNull) {
  // White space around the name is trimmed, an ill-formed byte becomes U+FFFD, and a name that is
  // only white space counts as no name, like an empty target.
  for (auto [target, result] : std::initializer_list<std::pair<std::optional<std::string>, const char*>>{
           {"Slack", R"("Slack")"},
           {" telegram-desktop\n", R"("telegram-desktop")"},
           {"a\xFF", "\"a\uFFFD\""},
           {" ", "null"},
           {std::nullopt, "null"},
       }) {
    window_.target = target;
    Answer answer = send_now(R"({"cmd": "shell:window.pasteTarget", "args": {}})");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, result) << target.value_or("(none)");
  }
}

// The shell: prefix picks the service table and there is no falling back between the two:
// shell:echo does not find the command echo, and window.show does not find the service.
TEST_F(BridgeTest, ServiceNamesAreExactAndSeparateFromCommands) {
  EXPECT_EQ(send_now(R"({"cmd": "shell:window.Show"})").text, "Command shell:window.Show not found");
  EXPECT_EQ(send_now(R"({"cmd": "shell:echo", "args": {"content": "x"}})").text, "Command shell:echo not found");
  EXPECT_EQ(send_now(R"({"cmd": "window.show"})").text, "Command window.show not found");
  // None of the near misses above reached the window.
  EXPECT_EQ(window_.calls, "");
}

// The scheme decides first, from a short list of allowed ones. An address with an allowed scheme
// is still refused if it holds white space, a control character or a character that reorders text,
// as its display could then mislead. Refusals quote the address, and a long one is cut off with an
// ellipsis.
TEST_F(BridgeTest, OpenerOpensOnlyWebMailAndPhoneAddresses) {
  struct Case {
    const char* url;
    bool ok;
    const char* text;
  };
  for (
      const Case& c : std::initializer_list<Case>{
          {"https://example.com/a?b=1", true, "null"},
          {"mailto:a@example.com", true, "null"},
          {"tel:+15551234567", true, "null"},
          {"https://unreachable.example/", false, "Failed to open: no handler"},
          {"file:///etc/passwd", false,
           R"(Refusing to open "file:///etc/passwd": only http, https, mailto and tel addresses are opened)"},
          {"quillory://app/index.html", false,
           R"(Refusing to open "quillory://app/index.html": only http, https, mailto and tel addresses are opened)"},
          {"x-terminal:run", false,
           R"(Refusing to open "x-terminal:run": only http, https, mailto and tel addresses are opened)"},
          {"https://example.com/a b", false,
           R"(Refusing to open "https://example.com/a b": it holds white space or a control character)"},
          {"https://example.com/\u202Egpj.exe", false,
           "Refusing to open \"https://example.com/\u202Egpj.exe\": it holds a character that reorders text "
           "(U+202A to U+202E, U+2066 to U+2069)"},
          {"file:///aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false,
           R"(Refusing to open "file:///aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…": only http, https, mailto and tel addresses are opened)"},
      }) {
    // Built as a value and written out, so the writer escapes whatever the address holds.
    json::Value message = json::Object{{"cmd", "shell:opener.open"}, {"args", json::Object{{"url", c.url}}}};
    Answer answer = send_now(json::write(message));
    EXPECT_EQ(answer.ok, c.ok) << c.url;
    EXPECT_EQ(answer.text, c.text) << c.url;
  }
  // The unreachable address is listed because it passed the checks and failed in the opener; the
  // refused ones never got there.
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{"https://example.com/a?b=1", "mailto:a@example.com",
                                                      "tel:+15551234567", "https://unreachable.example/"}));
  EXPECT_EQ(send_now(R"({"cmd": "shell:opener.open", "args": {}})").text,
            "Invalid argument url for command shell:opener.open: missing required key url");
}

TEST_F(BridgeTest, ReadyServiceCallsItsHook) {
  EXPECT_EQ(send_now(R"({"cmd": "shell:ready"})").text, "null");
  EXPECT_EQ(ready_, 1);
}

TEST_F(BridgeTest, StartupServicePassesTheStage) {
  EXPECT_EQ(send_now(R"({"cmd": "shell:startup", "args": {"stage": "first-paint"}})").text, "null");
  // A stage that is not a string is turned down before the hook, so stages_ below holds just the
  // first one.
  EXPECT_FALSE(send_now(R"({"cmd": "shell:startup", "args": {"stage": 1}})").ok);
  EXPECT_EQ(stages_, std::vector<std::string>{"first-paint"});
}

// The text tries to break out of a script. Its quote and line break must come out escaped, while
// </script> and U+2028 (the bytes E2 80 A8) are left as they are, which JSON allows. The event
// name gets the prefix quillory:, and a null detail is the text null.
TEST(PageEvent, DetailIsWrittenAsJson) {
  json::Value detail = json::Object{{"text", "\"});alert(1);//</script>\xe2\x80\xa8\n"}, {"n", 2}};
  Result<PageEvent> event = page_event("shortcut", detail);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->name, "quillory:shortcut");
  EXPECT_EQ(event->detail, "{\"text\":\"\\\"});alert(1);//</script>\xe2\x80\xa8\\n\",\"n\":2}");
  EXPECT_EQ(page_event("clipboard.changed", nullptr).value().detail, "null");
}

// Names that are empty or hold quotes, spaces or letters outside ASCII are refused; the dot in
// clipboard.changed above is accepted.
TEST(PageEvent, NamesAreRestricted) {
  for (const char* name : {"", "a\"b", "a b", "x\");alert(1)//", "ünicode"}) {
    EXPECT_FALSE(page_event(name, nullptr).has_value()) << name;
  }
}

}  // namespace
}  // namespace quillory::shell
