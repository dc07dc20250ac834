/*
 * Tells a callback when the desktop session becomes locked or unlocked, judged from three D-Bus
 * sources: two screen saver names on the session bus and logind's LockedHint on the system bus.
 * watch() requests both buses asynchronously; once a bus arrives, its sources are subscribed to
 * change signals and asked for their present state. Signals and answers alike end in set_active(),
 * which merges the sources and reports changes of the merged state. Callbacks carry plain pointers
 * to the watch or into its source array, so the destructor has to cancel and unsubscribe before
 * those go away.
 */
#include "shell/gtk/session_lock.h"

#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace quillory::shell::gtk {

namespace {

// Positions in sources_: they must match the order in which the constructor fills the array.
constexpr std::size_t kFreedesktop = 0;
constexpr std::size_t kGnome = 1;
constexpr std::size_t kLogind = 2;
constexpr const char* kLogindName = "org.freedesktop.login1";
constexpr const char* kLogindSession = "org.freedesktop.login1.Session";

}  // namespace

// The GDBus callbacks, with access to the watch's internals.
struct SessionLockCallbacks {
  using Source = DbusSessionLock::Source;

  // The reference that g_bus_get_finish returns passes to the handler called below, which stores
  // it until the destructor drops it.
  static void bus_ready(GObject*, GAsyncResult* result, gpointer data, bool system) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    if (bus == nullptr) {
      // No such bus (no desktop session, a container): nothing reports a lock there.
      g_clear_error(&error);
      return;
    }
    // A cancelled get ends in an error above, so the watch is still alive here.
    auto* self = static_cast<DbusSessionLock*>(data);
    if (system) {
      self->on_system_bus(bus);
    } else {
      self->on_session_bus(bus);
    }
  }

  // The reply of an asynchronous call, or null when it failed: cancelled (the
  // watch is gone), no such service or method, no session of ours.
  static GVariant* reply_of(GObject* bus, GAsyncResult* result) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    g_clear_error(&error);
    return reply;
  }

  // A screen saver's "(b)", from GetActive or ActiveChanged.
  static void take_active(GVariant* tuple, gpointer data) {
    // The signal subscription does not check argument types, so a signal with another signature is
    // dropped here, before g_variant_get would misread it.
    if (!g_variant_is_of_type(tuple, G_VARIANT_TYPE("(b)"))) return;
    gboolean active = FALSE;
    g_variant_get(tuple, "(b)", &active);
    auto* source = static_cast<Source*>(data);
    source->owner->set_active(*source, active != FALSE);
  }

  static void active_answer(GObject* bus, GAsyncResult* result, gpointer data) {
    GVariant* reply = reply_of(bus, result);
    // Return before touching data: after a cancellation the source it points to may be gone. On
    // other failures the source keeps its last state.
    if (reply == nullptr) return;
    take_active(reply, data);
    g_variant_unref(reply);
  }

  static void appeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer data) {
    auto* source = static_cast<Source*>(data);
    // The bus name doubles as the interface name. Without auto-start, asking for the state does
    // not launch a screen saver. This runs again whenever the name gains an owner, so a restarted
    // one is asked afresh.
    g_dbus_connection_call(bus, source->name, source->path, source->name, "GetActive", nullptr, G_VARIANT_TYPE("(b)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, source->owner->cancellable_, active_answer, source);
  }

  // A screen saver that leaves the bus locks nothing any more.
  static void vanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* source = static_cast<Source*>(data);
    source->owner->set_active(*source, false);
  }

  static void active_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                             GVariant* parameters, gpointer data) {
    take_active(parameters, data);
  }

  static void logind_session(GObject* bus, GAsyncResult* result, gpointer data) {
    GVariant* reply = reply_of(bus, result);
    if (reply == nullptr) return;
    const gchar* path = nullptr;
    // "&o" borrows the path from the reply, so the reply must stay referenced until
    // follow_logind_session() has returned.
    g_variant_get(reply, "(&o)", &path);
    static_cast<DbusSessionLock*>(data)->follow_logind_session(path);
    g_variant_unref(reply);
  }

  static void locked_hint(GVariant* value, Source& source) {
    // A missing or non-boolean value leaves the source's state as it was; it does not count as
    // unlocked.
    if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
      source.owner->set_active(source, g_variant_get_boolean(value) != FALSE);
    }
  }

  static void locked_hint_answer(GObject* bus, GAsyncResult* result, gpointer data) {
    GVariant* reply = reply_of(bus, result);
    if (reply == nullptr) return;
    GVariant* value = nullptr;
    // "v" unwraps the variant into a new reference, so the inner value and the reply are released
    // separately.
    g_variant_get(reply, "(v)", &value);
    locked_hint(value, *static_cast<Source*>(data));
    if (value != nullptr) g_variant_unref(value);
    g_variant_unref(reply);
  }

  static void properties_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    // Child 1 holds the changed properties with their values. The lookup gives null when
    // LockedHint is not among them, as when another property of the session changed.
    GVariant* changed = g_variant_get_child_value(parameters, 1);
    GVariant* value = g_variant_lookup_value(changed, "LockedHint", G_VARIANT_TYPE_BOOLEAN);
    locked_hint(value, *static_cast<Source*>(data));
    if (value != nullptr) g_variant_unref(value);
    g_variant_unref(changed);
  }
};

// The null name marks the logind source: the destructor reads it to pick the system bus.
DbusSessionLock::DbusSessionLock()
    : cancellable_(g_cancellable_new()),
      sources_{Source{this, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
               Source{this, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"}, Source{this, nullptr, nullptr}} {}

DbusSessionLock::~DbusSessionLock() {
  // Cancel first, so that calls still in flight end in an error and their callbacks leave the
  // destroyed watch alone. The subscriptions go next, while the connections they belong to are
  // still referenced.
  g_cancellable_cancel(cancellable_);
  for (Source& source : sources_) {
    if (source.name_watch != 0) g_bus_unwatch_name(source.name_watch);
    GDBusConnection* bus = source.name == nullptr ? system_bus_ : session_bus_;
    if (source.subscription != 0 && bus != nullptr) g_dbus_connection_signal_unsubscribe(bus, source.subscription);
  }
  g_clear_object(&session_bus_);
  g_clear_object(&system_bus_);
  g_object_unref(cancellable_);
}

void DbusSessionLock::watch(Changed changed) {
  // Stored before the buses are requested, so that the first state found can already be reported.
  // The two requests are independent: if one bus is missing, the other still serves.
  changed_ = std::move(changed);
  g_bus_get(
      G_BUS_TYPE_SESSION, cancellable_,
      +[](GObject* object, GAsyncResult* result, gpointer data) {
        SessionLockCallbacks::bus_ready(object, result, data, false);
      },
      this);
  g_bus_get(
      G_BUS_TYPE_SYSTEM, cancellable_,
      +[](GObject* object, GAsyncResult* result, gpointer data) {
        SessionLockCallbacks::bus_ready(object, result, data, true);
      },
      this);
}

void DbusSessionLock::on_session_bus(GDBusConnection* bus) {
  session_bus_ = bus;
  for (std::size_t index : {kFreedesktop, kGnome}) {
    Source& source = sources_[index];
    // Only the name's owner is heard: another client cannot fake a lock. Any
    // object path, since KDE sends from /ScreenSaver as well.
    source.subscription = g_dbus_connection_signal_subscribe(bus, source.name, source.name, "ActiveChanged", nullptr,
                                                             nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                             SessionLockCallbacks::active_changed, &source, nullptr);
    // Watched after the signal is subscribed, so a change that follows the GetActive answer is not
    // missed. An owner already on the bus is announced through appeared() too.
    source.name_watch =
        g_bus_watch_name_on_connection(bus, source.name, G_BUS_NAME_WATCHER_FLAGS_NONE, SessionLockCallbacks::appeared,
                                       SessionLockCallbacks::vanished, &source, nullptr);
  }
}

void DbusSessionLock::on_system_bus(GDBusConnection* bus) {
  system_bus_ = bus;
  const char* id = g_getenv("XDG_SESSION_ID");
  GVariant* args = nullptr;
  const char* method = nullptr;
  // An unset and an empty XDG_SESSION_ID are treated alike: logind then looks the session up by
  // our process id.
  if (id != nullptr && *id != '\0') {
    method = "GetSession";
    args = g_variant_new("(s)", id);
  } else {
    method = "GetSessionByPID";
    args = g_variant_new("(u)", static_cast<guint32>(getpid()));
  }
  g_dbus_connection_call(bus, kLogindName, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", method, args,
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancellable_,
                         SessionLockCallbacks::logind_session, this);
}

void DbusSessionLock::follow_logind_session(const char* path) {
  Source& source = sources_[kLogind];
  // Subscribed before the Get below, so a change between the two still arrives. The session
  // interface is matched against the signal's first argument, which keeps out changes of the
  // object's other interfaces.
  source.subscription = g_dbus_connection_signal_subscribe(
      system_bus_, kLogindName, "org.freedesktop.DBus.Properties", "PropertiesChanged", path, kLogindSession,
      G_DBUS_SIGNAL_FLAGS_NONE, SessionLockCallbacks::properties_changed, &source, nullptr);
  g_dbus_connection_call(system_bus_, kLogindName, path, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kLogindSession, "LockedHint"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancellable_, SessionLockCallbacks::locked_hint_answer,
                         &source);
}

// Locked means that at least one source is active. Starting unlocked, if the first screen saver
// and then logind turn active, the callback gets true once; when the screen saver turns inactive
// nothing is sent, and false follows when logind does too.
void DbusSessionLock::set_active(Source& source, bool active) {
  source.active = active;
  const bool now = std::any_of(sources_.begin(), sources_.end(), [](const Source& s) { return s.active; });
  if (now == locked_) return;
  // Updated before the callback runs, so a nested call compares against the new state.
  locked_ = now;
  if (changed_) changed_(now);
}

}  // namespace quillory::shell::gtk
