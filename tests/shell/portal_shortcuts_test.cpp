// Global shortcuts through the desktop portal, over a private D-Bus daemon
// (GTestDBus) with a stand-in portal of the test's own on its own connection
// and thread (the client asks it synchronously whether it is there): it
// answers CreateSession and BindShortcuts as xdg-desktop-portal does (a
// Request object whose Response signal carries the result) and sends
// Activated when told.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/wayland/portal_shortcuts.h"

namespace quillory::shell::wayland {
namespace {

// Callbacks on the default main context, the client's among them, run only while something
// iterates it, so the tests wait here and not in a sleep. The condition is tested before the
// clock, and the iteration does not block, so the three second limit holds even when no event
// arrives.
bool spin_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

// For checking that something does not happen: there is no event to wait for, so the loop runs for
// 200 ms to let an unwanted press arrive. That is well under the limit of spin_until, whose result
// can be ignored.
void settle() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  spin_until([&] { return std::chrono::steady_clock::now() > until; });
}

// Started at first use and shared by the tests in this process. Both the test thread and the
// portal's thread come through here, and a local static is initialized once even then.
GTestDBus* bus() {
  static GTestDBus* daemon = [] {
    GTestDBus* started = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(started);
    return started;
  }();
  return daemon;
}

// Opens a new connection at each call, so that client and portal have separate unique names on the
// bus, as two processes would. The caller owns the reference.
GDBusConnection* connect() {
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      g_test_dbus_get_bus_address(bus()),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  EXPECT_NE(connection, nullptr) << (error ? error->message : "");
  g_clear_error(&error);
  return connection;
}

// GDBus checks incoming arguments against these signatures before it calls method(), which can
// therefore unpack them without checking. Both methods end in an a{sv} of options, and method()
// relies on that too.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
    <signal name="Activated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
    </signal>
  </interface>
</node>)xml";

constexpr const char* kPath = "/org/freedesktop/portal/desktop";

// The constructor starts a thread with its own main context and returns once the bus name is
// owned. After that the test thread reads what the portal recorded through getters that copy under
// `mutex_`, since method() may be writing at the same moment.
class StandInPortal {
 public:
  StandInPortal() {
    thread_ = std::thread([this] { serve(); });
    // A client created before the name is owned would find no portal, so the tests must not get
    // past this point earlier.
    EXPECT_TRUE(spin_until([this] { return owned(); }));
  }
  ~StandInPortal() {
    // The quit runs in the portal's own context, once. The join has to follow before the members
    // go, because serve() still uses them while it cleans up.
    g_main_context_invoke(
        context_,
        +[](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
  }
  StandInPortal(const StandInPortal&) = delete;
  StandInPortal& operator=(const StandInPortal&) = delete;

  // The signal has no destination, so it reaches any subscriber on the bus, and the client has to
  // compare the session itself. The flush puts the message on its way before the test begins to
  // wait.
  void activate(const std::string& in_session, const std::string& id) {
    g_dbus_connection_emit_signal(connection_, nullptr, kPath, "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                  g_variant_new("(ost@a{sv})", in_session.c_str(), id.c_str(), guint64{1234},
                                                g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                  nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

  bool owned() {
    std::lock_guard lock(mutex_);
    return owned_;
  }
  std::string session() {
    std::lock_guard lock(mutex_);
    return session_;
  }
  std::string bound_session() {
    std::lock_guard lock(mutex_);
    return bound_session_;
  }
  // Each BindShortcuts so far: id → preferred_trigger.
  std::vector<std::map<std::string, std::string>> binds() {
    std::lock_guard lock(mutex_);
    return binds_;
  }

 private:
  static void method(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* member,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<StandInPortal*>(data);
    std::lock_guard lock(self->mutex_);
    const std::string name(member);
    // The options come last in both methods, whatever precedes them. This is a new reference, and
    // `token` points into it, so it is released only after the request path is built.
    GVariant* options = g_variant_get_child_value(parameters, g_variant_n_children(parameters) - 1);
    const gchar* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    // The path follows from the caller's bus name and token: ":1.42" loses its colon and becomes
    // "1_42", giving .../request/1_42/token. A client can work it out beforehand and subscribe
    // before it calls, so a quick Response is not missed.
    std::string caller(sender + 1);
    std::replace(caller.begin(), caller.end(), '.', '_');
    const std::string request = std::string(kPath) + "/request/" + caller + "/" + token;
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    if (name == "CreateSession") {
      self->session_ = std::string(kPath) + "/session/" + caller + "/quillory";
      g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(self->session_.c_str()));
    } else {
      const gchar* bound = nullptr;
      GVariantIter* shortcuts = nullptr;
      g_variant_get(parameters, "(&oa(sa{sv})&s@a{sv})", &bound, &shortcuts, nullptr, nullptr);
      self->bound_session_ = bound;
      std::map<std::string, std::string> seen;
      const gchar* id = nullptr;
      GVariant* details = nullptr;
      // g_variant_iter_next hands over a reference to `details` each round, hence the unref.
      // `trigger` points into `details`, so it is copied into the map first.
      while (g_variant_iter_next(shortcuts, "(&s@a{sv})", &id, &details)) {
        const gchar* trigger = "";
        g_variant_lookup(details, "preferred_trigger", "&s", &trigger);
        seen[id] = trigger;
        g_variant_unref(details);
      }
      g_variant_iter_free(shortcuts);
      // A call with no shortcuts is recorded as well, as an empty map. That is how a test sees the
      // last shortcut being taken away.
      self->binds_.push_back(seen);
    }
    g_variant_unref(options);
    // The reply with the request path goes out before the Response on the same connection, so they
    // arrive in that order. The Response is addressed to the caller alone, and its code 0 means
    // success.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    g_dbus_connection_emit_signal(connection, sender, request.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", 0u, &results), nullptr);
  }
  // The interface declares a single property, so the name need not be looked at.
  static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                            gpointer) {
    return g_variant_new_uint32(1);
  }

  void serve() {
    context_ = g_main_context_new();
    // Has to come before the object is registered and the name requested: GDBus delivers their
    // callbacks to the context that is the thread's default at that time. Without it they would
    // land in the default context, which the test thread runs.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    connection_ = connect();
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable{&StandInPortal::method, &StandInPortal::property, nullptr, {}};
    guint object =
        g_dbus_connection_register_object(connection_, kPath, node->interfaces[0], &vtable, this, nullptr, nullptr);
    guint owner = g_bus_own_name_on_connection(
        connection_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, gpointer self) {
          // Setting the flag under the lock also publishes `context_`, `loop_` and `connection_`,
          // which were written earlier, to a thread that then sees it true.
          auto* portal = static_cast<StandInPortal*>(self);
          std::lock_guard lock(portal->mutex_);
          portal->owned_ = true;
        },
        nullptr, this, nullptr);
    g_main_loop_run(loop_);
    // Reached once the destructor has quit the loop. The name and object go while the connection
    // is still open, and the context is popped before its last reference is dropped.
    g_bus_unown_name(owner);
    g_dbus_connection_unregister_object(connection_, object);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  std::thread thread_;
  GMainContext* context_ = nullptr;  // set before owned_, read after
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::mutex mutex_;
  bool owned_ = false;
  std::string session_;
  std::string bound_session_;
  std::vector<std::map<std::string, std::string>> binds_;
};

// Ctrl and Primary both become CTRL, Super becomes LOGO, and a letter key is lower-cased while
// names such as F1 and Insert stay. There is no trigger for Hyper, for modifiers without a key,
// for an empty text or for an unclosed bracket.
TEST(PortalTrigger, NamesKeysAsTheShortcutsSpecificationDoes) {
  const struct {
    const char* accelerator;
    std::optional<std::string> trigger;
  } cases[] = {
      {"<Ctrl><Alt>V", "CTRL+ALT+v"}, {"<Ctrl><Shift>V", "CTRL+SHIFT+v"}, {"<Super>space", "LOGO+space"},
      {"<Alt>F1", "ALT+F1"},          {"<Primary>K", "CTRL+k"},           {"Insert", "Insert"},
      {"<Hyper>V", std::nullopt},     {"<Ctrl>", std::nullopt},           {"", std::nullopt},
      {"<Ctrl", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(portal_trigger(c.accelerator), c.trigger) << c.accelerator;
}

TEST(PortalShortcuts, AbsentWithoutAPortalOnTheBus) {
  GDBusConnection* client = connect();
  EXPECT_EQ(PortalShortcuts::create(client), nullptr);
  g_object_unref(client);
}

TEST(PortalShortcuts, BindsThroughASessionAndHearsOnlyItsOwnPresses) {
  StandInPortal portal;
  GDBusConnection* client = connect();
  std::unique_ptr<PortalShortcuts> shortcuts = PortalShortcuts::create(client);
  ASSERT_NE(shortcuts, nullptr);
  int presses = 0;
  ASSERT_TRUE(shortcuts->bind("<Ctrl><Alt>V", [&] { ++presses; }));
  // The binding reaches the portal only after a session was created and its Response came back,
  // which takes several turns of the main loop. `bind` returning true does not mean that it has
  // happened.
  ASSERT_TRUE(spin_until([&] { return !portal.binds().empty(); }));
  const std::string session = portal.session();
  EXPECT_EQ(portal.bound_session(), session);
  // The accelerator itself serves as the shortcut's id, and the portal's spelling goes along as
  // the preferred trigger.
  EXPECT_EQ(portal.binds().back(), (std::map<std::string, std::string>{{"<Ctrl><Alt>V", "CTRL+ALT+v"}}));

  portal.activate(session, "<Ctrl><Alt>V");
  ASSERT_TRUE(spin_until([&] { return presses == 1; }));
  portal.activate(session + "_other", "<Ctrl><Alt>V");  // another app's session
  portal.activate(session, "<Ctrl><Alt>Q");             // a shortcut it never bound
  settle();
  EXPECT_EQ(presses, 1);

  shortcuts->unbind("<Ctrl><Alt>V");
  // Unbinding sends the whole remaining list again and not a removal. With one shortcut bound, the
  // second call is therefore empty.
  ASSERT_TRUE(spin_until([&] { return portal.binds().size() == 2; }));
  EXPECT_TRUE(portal.binds().back().empty());
  portal.activate(session, "<Ctrl><Alt>V");
  settle();
  EXPECT_EQ(presses, 1);
  // Ends the client object while `presses`, the connection and the portal still exist: its
  // callback refers to `presses`, which is declared later and would otherwise go first.
  shortcuts.reset();
  g_object_unref(client);
}

}  // namespace
}  // namespace quillory::shell::wayland
