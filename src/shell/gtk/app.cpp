// run_app on Linux: GTK 3 and WebKitGTK 4.1.
#include "shell/app.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/commands/commands.h"
#include "core/commands/platform.h"
#include "core/detect/detect.h"
#include "shell/assets.h"
#include "shell/bridge.h"
#include "shell/gtk/app_instance.h"
#include "shell/gtk/bridge_transport.h"
#include "shell/gtk/caret_blink.h"
#include "shell/gtk/clipboard.h"
#include "shell/gtk/environment.h"
#include "shell/gtk/frontmost_app.h"
#include "shell/gtk/keyring.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/opener.h"
#include "shell/gtk/paste.h"
#include "shell/gtk/save_dialog.h"
#include "shell/gtk/session_lock.h"
#include "shell/gtk/shortcut.h"
#include "shell/gtk/tray.h"
#include "shell/gtk/view_events.h"
#include "shell/gtk/web_view.h"
#include "shell/identity.h"
#include "shell/kept_history.h"
#include "shell/page_requests.h"
#include "shell/private_files.h"
#include "shell/services.h"
#include "shell/trace.h"
#include "shell/wayland/paste.h"
#include "shell/wayland/session.h"
#include "shell/wayland/shortcuts.h"
#include "shell/worker_pool.h"

namespace quillory::shell {
namespace {

constexpr int kFailureExit = 101;
// AI calls block on the model server for up to their time limit: the pool
// grows instead of queueing one slow generation behind another.
constexpr WorkerPoolLimits kWorkerLimits{.min_threads = 2, .max_threads = 32, .idle_timeout = std::chrono::seconds(30)};
// The probes' own lane: 32 hung generations fill the pool above, and a probe
// queued behind them would wait for their time limits.
constexpr WorkerPoolLimits kProbeLimits{.min_threads = 0, .max_threads = 8, .idle_timeout = std::chrono::seconds(30)};

int fail_to_run(std::string_view cause) {
  std::fprintf(stderr, "quillory: running the application failed: %.*s\n", static_cast<int>(cause.size()),
               cause.data());
  return kFailureExit;
}

std::string executable_path() {
  gchar* path = g_file_read_link("/proc/self/exe", nullptr);
  std::string result = path != nullptr ? path : "";
  g_free(path);
  return result;
}

bool env_flag(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr && std::string_view(value) == "1";
}

// What the first screen does not need (the tray) is set up once the page has
// painted, so that its D-Bus traffic stays off the start path; after
// kDeferredSetupDelayMs at the latest, for a page that never reports.
constexpr guint kDeferredSetupDelayMs = 10000;

class DeferredSetup {
 public:
  explicit DeferredSetup(std::function<void()> run) : run_(std::move(run)) {
    timer_ = g_timeout_add(kDeferredSetupDelayMs, &DeferredSetup::on_timeout, this);
  }
  ~DeferredSetup() {
    if (timer_ != 0) g_source_remove(timer_);
  }
  DeferredSetup(const DeferredSetup&) = delete;
  DeferredSetup& operator=(const DeferredSetup&) = delete;

  // Runs the set-up once; later calls do nothing.
  void run_now() {
    if (timer_ != 0) {
      g_source_remove(timer_);
      timer_ = 0;
    }
    if (auto run = std::exchange(run_, nullptr)) run();
  }

 private:
  static gboolean on_timeout(gpointer self) {
    auto* setup = static_cast<DeferredSetup*>(self);
    setup->timer_ = 0;
    setup->run_now();
    return G_SOURCE_REMOVE;
  }
  std::function<void()> run_;
  guint timer_ = 0;
};

// How long a question to the page (the command line's history, paste) may wait.
constexpr guint kPageAnswerMs = 3000;

// Asks the page and gives up after kPageAnswerMs: a page that is still
// loading, or was replaced after a crash, never hears the question.
void ask_page(PageRequests& requests, std::string_view method, json::Object params, PageRequests::Done done) {
  struct Waiting {
    PageRequests* requests;
    std::string id;
  };
  auto* waiting = new Waiting{&requests, {}};
  waiting->id = requests.ask(method, std::move(params), std::move(done));
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kPageAnswerMs,
      [](gpointer data) -> gboolean {
        auto* w = static_cast<Waiting*>(data);
        w->requests->expire(w->id, "The window did not answer");
        return G_SOURCE_REMOVE;
      },
      waiting, [](gpointer data) { delete static_cast<Waiting*>(data); });
}

// Where the kept history lives: the app's data folder, beside the web view's.
std::filesystem::path kept_history_file() {
  return std::filesystem::path(g_get_user_data_dir()) / std::string(kIdentifier) / "history" / "history.db";
}

}  // namespace

int run_app(const AppOptions& options) {
  const bool trace = options.trace_startup;
  keep_new_files_private();
  g_set_prgname(std::string(kProgramName).c_str());
  g_set_application_name(std::string(kProductName).c_str());
  std::vector<std::string> levers = gtk::apply_web_engine_levers();
  gtk::drop_stale_session_bus();

  // One app per session: a second start shows the first one's window and ends.
  gtk::AppInstance::Claim claim = gtk::AppInstance::Claim::NoBus;
  std::string claim_error;
  std::unique_ptr<gtk::AppInstance> instance = gtk::AppInstance::claim(claim, claim_error);
  if (claim == gtk::AppInstance::Claim::AnotherRuns) return 0;
  if (claim == gtk::AppInstance::Claim::Failed) {
    std::fprintf(stderr, "quillory: Quillory is already running but did not answer: %s\n", claim_error.c_str());
    return 1;
  }

  std::vector<std::pair<std::string, std::string>> restored;
  const gtk::DisplayMode display_mode = gtk::choose_display_mode();
  if (!gtk::init_gtk(display_mode, levers, restored)) {
    return fail_to_run(
        "cannot open a display (DISPLAY names no usable X11 display; under Wayland, XWayland provides one)");
  }
  if (trace) trace_mark("gtk-ready");
  // On Wayland the clipboard and the toplevels come through a connection of
  // our own; without it (a compositor that went away) GTK's clipboard serves.
  std::unique_ptr<wayland::Session> wayland_session;
  if (display_mode == gtk::DisplayMode::Wayland) wayland_session = wayland::Session::open(std::string(kProgramName));

  WorkerPool pool(kWorkerLimits);
  WorkerPool probe_pool(kProbeLimits);
  GtkWindow* window = gtk::create_main_window();
  gtk::MainWindow main_window(window);
  gtk::XTestPaste xtest_paste(main_window);
  std::optional<wayland::VirtualKeyboardPaste> wayland_paste;
  if (wayland_session) wayland_paste.emplace(*wayland_session, main_window);
  PasteService& paste = wayland_paste ? static_cast<PasteService&>(*wayland_paste) : xtest_paste;
  gtk::GioOpener opener(levers, restored);
  gtk::GtkClipboardService gtk_clipboard;
  ClipboardService& clipboard = wayland_session ? wayland_session->clipboard() : gtk_clipboard;
  if (wayland_session) {
    main_window.set_paste_target_source([&session = *wayland_session] { return session.paste_target(); });
  }
  gtk::DbusSessionLock session_lock;
  gtk::KeybinderShortcuts keybinder([&main_window](std::uint32_t time) { main_window.note_user_time(time); });
  // In a Wayland session the desktop portal binds the keys where it can; on
  // XWayland keybinder serves otherwise, on Wayland nothing can.
  wayland::CompositorShortcuts compositor_shortcuts(display_mode == gtk::DisplayMode::XWayland ? &keybinder : nullptr);
  ShortcutService& shortcuts = wayland_session || display_mode == gtk::DisplayMode::XWayland
                                   ? static_cast<ShortcutService&>(compositor_shortcuts)
                                   : keybinder;
  XdgAutostart autostart(autostart_entry_path(g_getenv("XDG_CONFIG_HOME"), g_get_home_dir()), executable_path());
  gtk::ViewEvents events;
  gtk::GtkSaveDialog save_dialog(window);
  gtk::SecretServiceKeyring keyring;
  KeptHistory kept_history(kept_history_file(), keyring, gtk::post_to_main);
  // A store on disk means the user keeps the history: its key and rows are
  // read while WebKit starts, so the page's first ask finds them ready.
  kept_history.prefetch();
  const commands::CommandTable command_table = commands::make_command_table(
      {.frontmost_app = wayland_session ? wayland_session->frontmost_app_query() : gtk::gdk_frontmost_app_query()});

  // The tray's quit takes the road of closing the window. Menu events queued
  // behind a quit must not reach the destroyed window (the main loop ends with
  // the window, so the flag outlives every call of the handler).
  bool window_alive = true;
  g_signal_connect(window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer alive) { *static_cast<bool*>(alive) = false; }), &window_alive);
  std::unique_ptr<gtk::Tray> tray;
  std::optional<std::string> setup_error;  // ends the app, as a start that cannot run
  DeferredSetup deferred([&] {
    if (!window_alive) return;
    Result<std::unique_ptr<gtk::Tray>> created = gtk::Tray::create({
        .show =
            [&main_window, &window_alive](std::uint32_t event_time) {
              if (window_alive) main_window.activate(event_time);
            },
        .quit =
            [window, &window_alive] {
              if (window_alive) gtk_widget_destroy(GTK_WIDGET(window));
            },
    });
    if (trace) trace_mark("tray-ready");
    if (created) {
      tray = std::move(*created);
      return;
    }
    setup_error = created.error();
    gtk_widget_destroy(GTK_WIDGET(window));
  });

  ServiceTable services = make_service_table({
      .window = &main_window,
      .opener = &opener,
      .clipboard = &clipboard,
      .shortcuts = &shortcuts,
      .autostart = &autostart,
      .save_dialog = &save_dialog,
      .session_lock = &session_lock,
      .paste = &paste,
      .history = &kept_history,
      .events = &events,
      .display_mode = gtk::display_mode_name(display_mode),
      // Each load of the page reports once (again after a web process restart).
      .ready =
          [trace] {
            if (trace) trace_mark("ready");
          },
      .startup_stage =
          [trace, &deferred, &pool](std::string_view stage) {
            if (trace) trace_mark(stage);
            if (stage == "first-paint") {
              deferred.run_now();
              // The detectors build their tables (the secret scanner's database,
              // the patterns) on first use: built here, on a worker, once the
              // window shows, they do not delay the first copy.
              pool.submit([] { (void)detect::detect_content("Quillory"); });
            }
          },
  });
  PageRequests page_requests(&events);
  add_page_request_services(services, page_requests);
  Bridge bridge(command_table, services, gtk::main_loop_runner(pool), gtk::main_loop_runner(probe_pool));

  if (instance) {
    instance->set_actions({
        .show =
            [&main_window, &window_alive](std::uint32_t event_time) {
              if (window_alive) main_window.activate(event_time);
            },
        .hide =
            [&main_window, &window_alive] {
              if (window_alive) main_window.hide();
            },
        // What the toggle shortcut does: hide a shown window; show, focus
        // and centre a hidden one.
        .toggle =
            [&main_window, &window_alive](std::uint32_t event_time) {
              if (!window_alive) return;
              if (main_window.is_visible()) {
                main_window.hide();
                return;
              }
              main_window.activate(event_time);
              main_window.center();
            },
        .quit =
            [window, &window_alive] {
              if (window_alive) gtk_widget_destroy(GTK_WIDGET(window));
            },
        .history =
            [&page_requests](std::uint32_t count, PageRequests::Done done) {
              ask_page(page_requests, "history", json::Object{{"count", static_cast<std::uint64_t>(count)}},
                       std::move(done));
            },
        .paste =
            [&page_requests](std::uint32_t index, PageRequests::Done done) {
              ask_page(page_requests, "paste", json::Object{{"index", static_cast<std::uint64_t>(index)}},
                       std::move(done));
            },
    });
  }

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  gtk::connect_bridge(manager, bridge);
  WebKitWebView* view = gtk::create_web_view(
      {.automation = options.automation, .trace_startup = trace, .console_to_stdout = env_flag("QUILLORY_WEB_CONSOLE")},
      manager);
  gtk::install_navigation_policy(view, opener);
  gtk::CaretBlink caret_blink(GTK_WIDGET(view));
  events.attach(view);

  // Closing the window, or the page or WebDriver closing the view, ends the app.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, std::string(kStartUri).c_str());
  if (trace) trace_mark("load-started");
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_window_present(window);

  gtk_main();
  const int exit_code = setup_error ? fail_to_run(*setup_error) : 0;
  // The last changes the page sent reach the disk before anything else ends.
  kept_history.flush();

  // An AI call still waiting on the model server must not keep the process alive.
  const bool probes_ended = probe_pool.stop(std::chrono::milliseconds(100));
  if (!pool.stop(std::chrono::milliseconds(200)) || !probes_ended) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(exit_code);
  }
  return exit_code;
}

}  // namespace quillory::shell
