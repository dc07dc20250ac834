/*
 * Connects the main loop with a Wayland connection that runs on its own loop thread. Pastes and
 * clipboard calls post their work to that thread, and results come back through a mailbox drained
 * by an idle source on the main loop. The posted tasks reach the session's objects by plain
 * pointer or reference, which holds only because the destructor stops the connection before
 * freeing them. A paste also waits for its target to become active before typing.
 */
#include "shell/wayland/session.h"

#include <glib.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>

#include "shell/wayland/connection.h"
#include "shell/wayland/data_control.h"
#include "shell/wayland/selection_watcher.h"
#include "shell/wayland/selection_writer.h"
#include "shell/wayland/toplevels.h"
#include "shell/wayland/virtual_keyboard.h"

namespace quillory::shell::wayland {
namespace {

// Hands work from the loop's thread to the main loop, in the order posted,
// and drops it once the session is gone.
class Mailbox : public std::enable_shared_from_this<Mailbox> {
 public:
  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      // One idle source serves a whole batch: three posts before the main loop gets to run lead to
      // one `run` with three tasks.
      if (scheduled_) return;
      scheduled_ = true;
    }
    // An idle source, not g_main_context_invoke: that would run the task on
    // this thread whenever the main context happens to be free.
    auto* self = new std::shared_ptr<Mailbox>(shared_from_this());
    // The source keeps the mailbox alive through its own shared pointer, so it may fire after the
    // session is gone; `run` then finds `open_` false and does nothing.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
          (*static_cast<std::shared_ptr<Mailbox>*>(data))->run();
          return G_SOURCE_REMOVE;
        },
        self, +[](gpointer data) { delete static_cast<std::shared_ptr<Mailbox>*>(data); });
  }
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    tasks_.clear();
  }

 private:
  void run() {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex_);
      // Cleared before the tasks run, so that a post made by a task gets a new source. The tasks
      // run outside the lock, as such a post would otherwise lock the mutex twice.
      scheduled_ = false;
      if (!open_) return;
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
  }
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
  bool open_ = true;
};

}  // namespace

struct Session::State {
  std::unique_ptr<Connection> connection;
  std::unique_ptr<SelectionWatcher> watcher;
  std::unique_ptr<SelectionWriter> writer;
  std::unique_ptr<DataControl> data_control;
  std::unique_ptr<Toplevels> toplevels;
  std::unique_ptr<VirtualKeyboard> keyboard;
  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
};

Session::Session() : state_(std::make_unique<State>()) {}

// Returns nullptr without a connection or without data-control; a missing virtual keyboard only
// turns pasting off. The objects are built around a local `connection` that moves into the state
// near the end.
std::unique_ptr<Session> Session::open(std::string our_app_id) {
  std::unique_ptr<Connection> connection = Connection::open();
  if (connection == nullptr) return nullptr;
  std::unique_ptr<Session> session(new Session());
  State& state = *session->state_;
  state.watcher = std::make_unique<SelectionWatcher>(*connection);
  state.writer = std::make_unique<SelectionWriter>(*connection);
  SelectionWatcher* watcher = state.watcher.get();
  SelectionWriter* writer = state.writer.get();
  state.data_control = DataControl::create(
      *connection,
      {
          .selection = [watcher](std::shared_ptr<Offer> offer) { watcher->on_selection(std::move(offer)); },
          .send = [writer](DataControl::SourceId source, const std::string& mime,
                           int fd) { writer->on_send(source, mime, fd); },
          .cancelled = [writer](DataControl::SourceId source) { writer->on_cancelled(source); },
      });
  // `session` was declared after `connection` and so is destroyed first, while the connection its
  // parts refer to still exists.
  if (state.data_control == nullptr) return nullptr;
  // The control's callbacks need the writer and the writer needs the control, so the writer gets
  // its half afterwards.
  state.writer->attach(state.data_control.get());
  state.toplevels = std::make_unique<Toplevels>(*connection, std::move(our_app_id));
  // Made at the start, not at the first paste: a keyboard that appears on the
  // seat reaches clients as a new capability, and keys typed before a client
  // has bound it would be lost.
  if (connection->globals().toplevels != nullptr) state.keyboard = VirtualKeyboard::create(*connection);
  // A reader that closes its end early must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  state.connection = std::move(connection);
  // Started last, when the objects its callbacks reach are in place.
  state.connection->start([] {});
  return session;
}

// The mailbox closes first so that waiting results are dropped, then the loop stops so that no
// task touches what is freed next. The connection goes last because the others were built on it.
// It is still null here when `open` gave up early.
Session::~Session() {
  state_->mailbox->close();
  if (state_->connection) state_->connection->stop();
  state_->keyboard.reset();
  state_->toplevels.reset();
  state_->data_control.reset();
  state_->writer.reset();
  state_->watcher.reset();
  state_->connection.reset();
}

commands::FrontmostAppQuery Session::frontmost_app_query() {
  // The query keeps a plain pointer and must not be called after the session is gone.
  Toplevels* toplevels = state_->toplevels.get();
  return [toplevels]() -> std::optional<std::string> { return toplevels->frontmost(); };
}

std::optional<std::string> Session::paste_target() const { return state_->toplevels->paste_target(); }

namespace {

// How long the paste target may take to become active after being asked to.
constexpr auto kActivationTimeLimit = std::chrono::milliseconds(1000);
constexpr auto kActivationCheck = std::chrono::milliseconds(10);

// Polls with a timer instead of sleeping, so the loop can go on handling events between checks. At
// 10 ms a check and a limit of 1000 ms there are about 100 checks at most, and a target found
// active counts even if the deadline has just passed.
void when_active(Connection& connection, Toplevels& toplevels, std::chrono::steady_clock::time_point deadline,
                 std::function<void(bool)> then) {
  if (toplevels.paste_target_active()) return then(true);
  if (std::chrono::steady_clock::now() >= deadline) return then(false);
  connection.at(std::chrono::steady_clock::now() + kActivationCheck,
                [&connection, &toplevels, deadline, then = std::move(then)]() mutable {
                  when_active(connection, toplevels, deadline, std::move(then));
                });
}

}  // namespace

bool Session::can_paste() const {
  return state_->keyboard != nullptr && state_->connection->globals().toplevels != nullptr;
}

// `done` gets an error without a keyboard or when the target stays inactive, nullopt when there is
// no target to activate, and the target once the chord has been typed. It runs on the main loop.
void Session::paste(KeyChord chord, PasteDone done) {
  State& state = *state_;
  std::shared_ptr<Mailbox> mailbox = state.mailbox;
  auto reply = [mailbox, done = std::move(done)](Result<std::optional<std::string>> outcome) mutable {
    mailbox->post([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
  };
  state.connection->post([&state, chord, reply = std::move(reply)]() mutable {
    Connection& connection = *state.connection;
    Toplevels& toplevels = *state.toplevels;
    if (!state.keyboard) return reply(fail(std::string("This compositor offers no virtual keyboard to paste with")));
    // Our window has just hidden: the target is the toplevel in front before it.
    std::optional<std::string> target = toplevels.previous();
    if (!target || !toplevels.activate_paste_target()) return reply(std::optional<std::string>{});
    when_active(connection, toplevels, std::chrono::steady_clock::now() + kActivationTimeLimit,
                [&state, chord, target, reply = std::move(reply)](bool active) mutable {
                  if (!active) return reply(fail("The window of " + *target + " did not take the focus back"));
                  state.keyboard->type(chord);
                  reply(target);
                });
  });
}

void WaylandClipboard::read_text(ReadDone done) {
  Session::State& state = *session_.state_;
  std::shared_ptr<Mailbox> mailbox = state.mailbox;
  SelectionWatcher* watcher = state.watcher.get();
  state.connection->post([watcher, mailbox, done = std::move(done)]() mutable {
    watcher->read_current([mailbox, done = std::move(done)](Result<ClipboardText> read) mutable {
      mailbox->post([done = std::move(done), read = std::move(read)]() mutable { done(std::move(read)); });
    });
  });
}

Result<void> WaylandClipboard::write_text(std::string_view text) {
  Session::State& state = *session_.state_;
  SelectionWriter* writer = state.writer.get();
  // The text is copied because the view may no longer be valid when the task runs. Success here
  // means only that the write was queued.
  state.connection->post([writer, text = std::string(text)]() mutable { writer->set_text(std::move(text)); });
  return {};
}

bool WaylandClipboard::watch(Changed changed) {
  Session::State& state = *session_.state_;
  std::shared_ptr<Mailbox> mailbox = state.mailbox;
  SelectionWatcher* watcher = state.watcher.get();
  state.connection->post([watcher, mailbox, changed = std::move(changed)]() mutable {
    // Set in the same task as the first read, so no selection can slip between the two. `changed`
    // is copied rather than moved because the handler runs again for each change.
    watcher->set_changed([mailbox, changed](Result<ClipboardText> read) {
      // As on X11, a watched read that timed out is dropped without a word.
      if (!read && read.error() == kClipboardTimedOut) return;
      mailbox->post([changed, read = std::move(read)]() mutable { changed(std::move(read)); });
    });
    // What the clipboard holds now counts as the first change.
    watcher->read_current([mailbox, changed](Result<ClipboardText> read) {
      mailbox->post([changed, read = std::move(read)]() mutable { changed(std::move(read)); });
    });
  });
  return true;
}

void WaylandClipboard::set_size_limit(std::size_t bytes) {
  ClipboardService::set_size_limit(bytes);
  Session::State& state = *session_.state_;
  SelectionWatcher* watcher = state.watcher.get();
  // Posted so that the watcher's limit changes on the thread that reads it. A read already under
  // way keeps the limit it began with.
  state.connection->post([watcher, bytes] { watcher->set_size_limit(bytes); });
}

}  // namespace quillory::shell::wayland
