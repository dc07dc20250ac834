// The session lock as the desktop reports it, over a private D-Bus daemon
// (GTestDBus) that stands for both the session and the system bus. The screen
// saver and logind here are small services of the test on their own
// connections: real peers on a real bus.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/gtk/session_lock.h"

namespace quillory::shell::gtk {
namespace {

// Spins the main context until `done` holds, for at most two seconds.
bool spin_until(const std::function<bool()>& done) {
  // A steady clock keeps the limit right if the wall clock is changed during the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // FALSE makes the iteration return at once when nothing is pending. A blocking one could sleep
    // past the deadline on a quiet bus, since the time is only checked between iterations.
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

// Lets pending messages arrive, then says what the watch reported meanwhile.
void settle() {
  // The 200 ms lie well inside spin_until's two-second limit, so the wait ends through its
  // condition and the result needs no check.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  spin_until([&] { return std::chrono::steady_clock::now() > until; });
}

// GDBus checks incoming calls against this description before the handlers run, so method() and
// property() only see members listed here. The constructor looks up each interface by name, so the
// names must match those from objects().
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.gnome.ScreenSaver">
    <method name="GetActive"><arg type="b" direction="out"/></method>
    <signal name="ActiveChanged"><arg type="b"/></signal>
  </interface>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="GetActive"><arg type="b" direction="out"/></method>
    <signal name="ActiveChanged"><arg type="b"/></signal>
  </interface>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.login1.Session">
    <property name="LockedHint" type="b" access="read"/>
  </interface>
</node>)";

// Shared by GetSessionByPID's reply, the object registered for the session and the signals sent
// from it; a client that follows the reply finds the object that emits the changes.
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";

// One desktop service on a connection of its own: a screen saver (name and
// interface alike) or logind.
class FakeService {
 public:
  // The objects are registered before the name is requested, so a client that sees the name appear
  // can call them at once. The name is granted asynchronously, which is why tests wait on owned()
  // before they go on.
  FakeService(const char* name, bool active) : name_(name), active_(active) {
    GError* error = nullptr;
    // A private connection gives each service its own unique bus name, as a separate process would
    // have. The message bus flag makes GDBus perform the Hello exchange that assigns that name.
    bus_ = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus()),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    EXPECT_NE(bus_, nullptr) << (error ? error->message : "");
    g_clear_error(&error);
    node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable{&FakeService::method, &FakeService::property, nullptr, {}};
    for (const auto& [path, interface] : objects()) {
      GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(node_, interface.c_str());
      ids_.push_back(g_dbus_connection_register_object(bus_, path.c_str(), info, &vtable, this, nullptr, nullptr));
    }
    owner_ = g_bus_own_name_on_connection(bus_, name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                          nullptr);
  }
  // leave() does nothing the second time, so a test may end the service early and still let the
  // destructor run. The node info is released only after the objects that use it are unregistered.
  ~FakeService() {
    leave();
    g_dbus_node_info_unref(node_);
  }
  // The registered objects hold this as their user data, so a copy would leave the handlers
  // pointing at the wrong instance.
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  bool logind() const { return name_ == "org.freedesktop.login1"; }

  // Waits until the bus knows the name as ours.
  bool owned() {
    // The bus itself is asked, again after each turn of the main context. A failed call counts as
    // not owned yet, so it is retried until the time limit.
    return spin_until([&] {
      GVariant* reply = g_dbus_connection_call_sync(
          bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
          g_variant_new("(s)", name_.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      gboolean has = FALSE;
      if (reply != nullptr) {
        g_variant_get(reply, "(b)", &has);
        g_variant_unref(reply);
      }
      return has != FALSE;
    });
  }

  // The state is stored before the signal goes out, so a client that answers the signal by asking
  // again reads the new value.
  void set_active(bool active) {
    active_ = active;
    GError* error = nullptr;
    if (logind()) {
      GVariantBuilder changed;
      g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&changed, "{sv}", "LockedHint", g_variant_new_boolean(active));
      // logind announces a change through the standard properties signal: interface name, changed
      // values, then invalidated names. The null stands for an empty list of the last, and
      // g_variant_new consumes the builder, so it needs no clearing.
      g_dbus_connection_emit_signal(bus_, nullptr, kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                    g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &changed, nullptr),
                                    &error);
    } else {
      g_dbus_connection_emit_signal(bus_, nullptr, objects()[0].first.c_str(), name_.c_str(), "ActiveChanged",
                                    g_variant_new("(b)", active), &error);
    }
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    g_clear_error(&error);
    // Emitting only queues the message; the flush sends it before the caller starts to wait for
    // its effect.
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  }

  // The service ends: its name and objects leave the bus.
  void leave() {
    // g_clear_object below sets bus_ to null, which marks the service as gone. The name and
    // objects are given up first, while the connection they belong to is still open.
    if (bus_ == nullptr) return;
    g_bus_unown_name(owner_);
    for (guint id : ids_) g_dbus_connection_unregister_object(bus_, id);
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_clear_object(&bus_);
  }

  // The daemon starts on first use and is shared by all the tests in the process. Call this before
  // anything opens a bus, since GLib reads the address from the environment when it first
  // connects.
  static GTestDBus* bus() {
    static GTestDBus* daemon = [] {
      GTestDBus* started = g_test_dbus_new(G_TEST_DBUS_NONE);
      g_test_dbus_up(started);
      // The same daemon serves as the system bus, where logind lives.
      g_setenv("DBUS_SYSTEM_BUS_ADDRESS", g_test_dbus_get_bus_address(started), TRUE);
      return started;
    }();
    return daemon;
  }

 private:
  // Pairs of object path and interface, used both to register the objects and to send the screen
  // saver's signal. A screen saver's path comes from its name: org.gnome.ScreenSaver becomes
  // /org/gnome/ScreenSaver.
  std::vector<std::pair<std::string, std::string>> objects() const {
    if (logind()) {
      return {{"/org/freedesktop/login1", "org.freedesktop.login1.Manager"},
              {kSessionPath, "org.freedesktop.login1.Session"}};
    }
    std::string path = "/" + name_;
    for (char& c : path) c = c == '.' ? '/' : c;
    return {{path, name_}};
  }

  static void method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member, GVariant*,
                     GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeService*>(data);
    if (std::string(member) == "GetSessionByPID") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kSessionPath));
    } else {
      // GetActive is the only other method in the introspection data, so no further check of the
      // name is needed.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", self->active_));
    }
  }
  static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                            gpointer data) {
    // LockedHint is the only property described, so its name is not looked at.
    return g_variant_new_boolean(static_cast<FakeService*>(data)->active_);
  }

  std::string name_;
  bool active_;
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  std::vector<guint> ids_;
  guint owner_ = 0;
};

// The first field becomes the suffix of the test's name, where gtest allows only letters, digits
// and underscores; the second is the bus name to own.
struct Case {
  const char* name;
  const char* service;
};

class SessionLock : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { FakeService::bus(); }
};

// Each source alone: the state at the first ask, each change after it, and a
// service that leaves the bus while it said "locked".
TEST_P(SessionLock, FollowsTheService) {
  FakeService service(GetParam().service, true);
  ASSERT_TRUE(service.owned());
  std::vector<bool> seen;
  {
    // The inner scope destroys the lock before settle() runs, so a report that arrives after its
    // end would show up in seen as an extra entry.
    DbusSessionLock lock;
    // The service already says locked, but without a watch the lock has to report unlocked.
    EXPECT_FALSE(lock.locked());
    lock.watch([&seen](bool locked) { seen.push_back(locked); });
    ASSERT_TRUE(spin_until([&] { return lock.locked(); }));
    service.set_active(false);
    ASSERT_TRUE(spin_until([&] { return !lock.locked(); }));
    service.set_active(true);
    ASSERT_TRUE(spin_until([&] { return lock.locked(); }));
    // Only the screen savers are made to leave. Losing the name while locked must count as
    // unlocked, or the application would wait for a signal that cannot come.
    if (!service.logind()) {
      service.leave();
      ASSERT_TRUE(spin_until([&] { return !lock.locked(); }));
    }
  }
  settle();
  // The exact sequence is compared, so a repeated report of an unchanged state fails too. For
  // gnome: true from the first ask, false and true from the two signals, false when the name
  // leaves.
  const std::vector<bool> expected =
      service.logind() ? std::vector<bool>{true, false, true} : std::vector<bool>{true, false, true, false};
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, SessionLock,
                         ::testing::Values(Case{"gnome", "org.gnome.ScreenSaver"},
                                           Case{"freedesktop", "org.freedesktop.ScreenSaver"},
                                           Case{"logind", "org.freedesktop.login1"}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Only the name's owner is heard: another client's ActiveChanged locks nothing.
TEST(SessionLockSpoofing, AnotherClientsSignalIsIgnored) {
  FakeService::bus();
  FakeService saver("org.gnome.ScreenSaver", false);
  ASSERT_TRUE(saver.owned());
  DbusSessionLock lock;
  lock.watch([](bool) {});
  // Gives the watch time to find the saver and read its unlocked state, so that the forged signal
  // meets a lock that is already listening.
  settle();
  GError* error = nullptr;
  GDBusConnection* stranger = g_dbus_connection_new_for_address_sync(
      g_test_dbus_get_bus_address(FakeService::bus()),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(stranger, nullptr);
  // Path, interface and member equal those of the real saver; only the sending connection differs,
  // and that must be enough to ignore it.
  g_dbus_connection_emit_signal(stranger, nullptr, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged",
                                g_variant_new("(b)", TRUE), nullptr);
  g_dbus_connection_flush_sync(stranger, nullptr, nullptr);
  settle();
  EXPECT_FALSE(lock.locked());
  // The owner's own signal must still work. Without this step, a lock that heard nothing at all
  // would pass the check above.
  saver.set_active(true);
  EXPECT_TRUE(spin_until([&] { return lock.locked(); }));
  g_dbus_connection_close_sync(stranger, nullptr, nullptr);
  g_object_unref(stranger);
}

}  // namespace
}  // namespace quillory::shell::gtk
