/*
 * Settles at start-up whether this process is the session's app, then serves other processes'
 * D-Bus calls to it. claim opens a connection, registers the handlers, asks for the bus name and
 * either keeps it or has the current owner show its window. Incoming calls reach on_call, which
 * turns them into the callbacks held in actions_; the verbs are answered at once, History and
 * Paste when the page's result arrives.
 */
#include "shell/gtk/app_instance.h"

#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "core/json/json.h"

namespace quillory::shell::gtk {
namespace {

// RequestName's flag and answers (D-Bus Specification, "Message Bus Messages").
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;
constexpr int kActivateTimeoutMs = 2000;

std::string name_of(std::string_view text) { return std::string(text); }

// Gives 0, meaning no timestamp, when the dictionary is NULL, lacks the key or holds a value that
// is not a string. The &s format borrows the text from platform_data, so id is not freed.
std::uint32_t time_from(GVariant* platform_data) {
  if (platform_data == nullptr) return 0;
  const char* id = nullptr;
  if (g_variant_lookup(platform_data, "desktop-startup-id", "&s", &id) && id != nullptr) {
    return remote::startup_id_time(id);
  }
  return 0;
}

// Passes this launch's startup id to the running app, whose time_from reads it. An id that is not
// UTF-8 is left out, as GVariant strings must be UTF-8. The result is a floating reference, which
// the g_variant_new call in claim takes over.
GVariant* startup_platform_data() {
  GVariantBuilder data;
  g_variant_builder_init(&data, G_VARIANT_TYPE_VARDICT);
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id != nullptr && g_utf8_validate(id, -1, nullptr)) {
    g_variant_builder_add(&data, "{sv}", "desktop-startup-id", g_variant_new_string(id));
  }
  return g_variant_builder_end(&data);
}

void return_failure(GDBusMethodInvocation* invocation, const std::string& message) {
  g_dbus_method_invocation_return_dbus_error(invocation, name_of(remote::kFailedError).c_str(), message.c_str());
}

// History answers the page's list as JSON text; Paste whether the text is on the clipboard.
void return_result(GDBusMethodInvocation* invocation, const Result<json::Value>& result, bool history) {
  if (!result) return return_failure(invocation, result.error());
  if (!history) {
    // Only a boolean true counts: {"copied":true} answers (true), while a missing key or
    // {"copied":1} answers (false), still as a successful reply.
    const json::Value* copied = result->find("copied");
    const bool done = copied != nullptr && copied->is_bool() && copied->as_bool();
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", done));
    return;
  }
  std::string text = json::write(*result);
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return return_failure(invocation, "The window's answer is not UTF-8");
  }
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", text.c_str()));
}

}  // namespace

// Nested in AppInstance so that these static functions, usable as C callbacks, can reach its
// private bus_ and actions_.
struct AppInstance::Calls {
  // Quit answers first, then ends the app from the main loop: the caller must
  // see its reply before the connection goes with the process.
  static void quit_after_reply(AppInstance* self, GDBusMethodInvocation* invocation) {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    g_dbus_connection_flush_sync(static_cast<GDBusConnection*>(self->bus_), nullptr, nullptr);
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* instance = static_cast<AppInstance*>(data);
          if (instance->actions_.quit) instance->actions_.quit();
          return G_SOURCE_REMOVE;
        },
        self);
  }

  // The verbs without arguments, by their action names.
  static bool run_action(AppInstance* self, std::string_view action, std::uint32_t time,
                         GDBusMethodInvocation* invocation) {
    const InstanceActions& actions = self->actions_;
    if (action == "show") {
      if (actions.show) actions.show(time);
    } else if (action == "hide") {
      if (actions.hide) actions.hide();
    } else if (action == "toggle") {
      if (actions.toggle) actions.toggle(time);
    } else if (action == "quit") {
      // quit_after_reply answers the call itself; reaching the common reply below would answer the
      // same invocation twice.
      quit_after_reply(self, invocation);
      return true;
    } else {
      // Nothing has been answered yet: false leaves the error reply to on_call.
      return false;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return true;
  }

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    // GDBus checks method names and argument types against the registered XML before calling this,
    // so the child indexes and format strings below must be changed together with that XML.
    auto* self = static_cast<AppInstance*>(data);
    std::string_view iface(interface);
    std::string_view name(method);
    if (iface == remote::kApplicationInterface) {
      if (name == "Activate") {
        GVariant* platform = g_variant_get_child_value(parameters, 0);
        run_action(self, "show", time_from(platform), invocation);
        g_variant_unref(platform);
      } else if (name == "Open") {
        // Quillory opens no files: opening one shows the window.
        GVariant* platform = g_variant_get_child_value(parameters, 1);
        run_action(self, "show", time_from(platform), invocation);
        g_variant_unref(platform);
      } else if (name == "ActivateAction") {
        const char* action = nullptr;
        GVariant* platform = g_variant_get_child_value(parameters, 2);
        g_variant_get_child(parameters, 0, "&s", &action);
        if (!run_action(self, action, time_from(platform), invocation)) {
          g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                "Unknown action %s (known: show, hide, toggle, quit)", action);
        }
        g_variant_unref(platform);
      }
      return;
    }
    if (name == "Show") {
      run_action(self, "show", 0, invocation);
    } else if (name == "Hide") {
      run_action(self, "hide", 0, invocation);
    } else if (name == "Toggle") {
      run_action(self, "toggle", 0, invocation);
    } else if (name == "Quit") {
      run_action(self, "quit", 0, invocation);
    } else if (name == "History" || name == "Paste") {
      guint32 number = 0;
      g_variant_get(parameters, "(u)", &number);
      const bool history = name == "History";
      auto& ask = history ? self->actions_.history : self->actions_.paste;
      if (!ask) {
        return return_failure(invocation, "The window is not ready");
      }
      // The invocation stays open until the page's result comes. The callback must run exactly
      // once, because return_result uses the invocation up.
      ask(number, [invocation, history](Result<json::Value> result) { return_result(invocation, result, history); });
    }
  }
};

// Returns an instance only with Owned, and nullptr otherwise. run_app carries on alone after
// NoBus, exits with 0 after AnotherRuns and with 1 after Failed, the one outcome that fills error.
std::unique_ptr<AppInstance> AppInstance::claim(Claim& outcome, std::string& error) {
  std::optional<std::string> address = remote::session_bus_address();
  if (!address) {
    outcome = Claim::NoBus;
    return nullptr;
  }
  GError* failure = nullptr;
  // A private connection, not the shared one from g_bus_get_sync, so the destructor can close it
  // without cutting off other users of the bus in this process.
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address->c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &failure);
  if (bus == nullptr) {
    g_clear_error(&failure);
    outcome = Claim::NoBus;
    return nullptr;
  }
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  std::unique_ptr<AppInstance> instance(new AppInstance());
  // The instance owns the connection from here on, so each nullptr return below closes it through
  // the destructor.
  instance->bus_ = bus;

  // Exported before the name is asked for, so whoever sees the name can call.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(std::string(remote::kIntrospection).c_str(), nullptr);
  static const GDBusInterfaceVTable vtable = {&Calls::on_call, nullptr, nullptr, {}};
  const std::string path(remote::kObjectPath);
  // One object path carries every interface in the XML, all with the same handler; on_call tells
  // them apart by name. GDBus keeps a raw pointer to the instance, which must therefore outlive
  // the registrations.
  for (GDBusInterfaceInfo** info = node->interfaces; *info != nullptr; ++info) {
    guint id = g_dbus_connection_register_object(bus, path.c_str(), *info, &vtable, instance.get(), nullptr, nullptr);
    if (id == 0) {
      outcome = Claim::NoBus;
      return nullptr;
    }
    if (instance->registration_ == 0) instance->registration_ = id;
  }

  const std::string bus_name(remote::kBusName);
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", g_variant_new("(su)", bus_name.c_str(), kDoNotQueue),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &failure);
  if (reply == nullptr) {
    // A bus that refuses us the name (its policy) leaves the app as it was without one.
    g_clear_error(&failure);
    outcome = Claim::NoBus;
    return nullptr;
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  // An answer of 1 or 4 returns Owned; 3, the name being taken, goes on to Activate below.
  if (answer == kPrimaryOwner || answer == kAlreadyOwner) {
    outcome = Claim::Owned;
    return instance;
  }

  // Someone else is the app: ask it to show its window.
  GVariant* shown =
      g_dbus_connection_call_sync(bus, bus_name.c_str(), path.c_str(), name_of(remote::kApplicationInterface).c_str(),
                                  "Activate", g_variant_new("(@a{sv})", startup_platform_data()), nullptr,
                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kActivateTimeoutMs, nullptr, &failure);
  // NULL means an error reply, no answer within 2000 ms, or an owner that has since left:
  // NO_AUTO_START keeps the bus from launching a new one to take the call.
  if (shown == nullptr) {
    error = failure != nullptr ? failure->message : "no answer";
    g_clear_error(&failure);
    outcome = Claim::Failed;
    return nullptr;
  }
  g_variant_unref(shown);
  outcome = Claim::AnotherRuns;
  return nullptr;
}

AppInstance::~AppInstance() {
  auto* bus = static_cast<GDBusConnection*>(bus_);
  if (bus == nullptr) return;
  // Closing the connection unregisters everything and lets the name go.
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
}

}  // namespace quillory::shell::gtk
