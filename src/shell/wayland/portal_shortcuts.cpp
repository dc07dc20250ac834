/*
 * Registers global shortcuts with the desktop portal over D-Bus and runs the handler of a shortcut
 * when its activation signal arrives. A change to the shortcut map leads to `bind_all`, which
 * first has a portal session created if there is none and is then called again from that reply.
 * Both portal calls go through `request`, which subscribes to the reply signal before sending.
 * Replies can come after the object is gone, so they check a shared `alive_` flag that the
 * destructor clears.
 */
#include "shell/wayland/portal_shortcuts.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace quillory::shell::wayland {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr int kProbeTimeoutMs = 500;

// Where the portal puts the Request object of a call with `token`
// (org.freedesktop.portal.Request): our unique name without ":" and with
// "." as "_".
std::string request_path(GDBusConnection* bus, const std::string& token) {
  // For the unique name ":1.42" and the token "quillory1" the path ends in
  // "/request/1_42/quillory1".
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  std::ranges::replace(sender, '.', '_');
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Context of one awaited reply. The signal subscription owns it and deletes it through its destroy
// notify, so `on_response` must not delete it itself.
struct Pending {
  GDBusConnection* bus;
  guint subscription = 0;
  std::function<void(guint32, GVariant*)> done;
  std::shared_ptr<bool> alive;
};

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  guint32 response = 2;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  // Unsubscribing frees `pending` (now or soon): take what is needed first.
  auto done = std::move(pending->done);
  std::shared_ptr<bool> alive = pending->alive;
  g_dbus_connection_signal_unsubscribe(pending->bus, pending->subscription);
  // `done` may capture the PortalShortcuts object, so it runs only while `alive` still says that
  // object exists.
  if (*alive && done) done(response, results);
  g_variant_unref(results);
}

}  // namespace

// Peels off the bracketed modifiers one at a time and takes what is left as the key.
// "<Ctrl><Alt>F1" gives the parts CTRL and ALT, the rest "F1" and so "CTRL+ALT+F1". An unclosed
// bracket, an unlisted modifier or a missing key, as in "<Ctrl>", gives nullopt.
std::optional<std::string> portal_trigger(std::string_view gtk_accelerator) {
  std::vector<std::string> parts;
  std::string_view rest = gtk_accelerator;
  while (rest.starts_with('<')) {
    const std::size_t close = rest.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view modifier = rest.substr(1, close - 1);
    if (modifier == "Ctrl" || modifier == "Control" || modifier == "Primary") {
      parts.emplace_back("CTRL");
    } else if (modifier == "Alt") {
      parts.emplace_back("ALT");
    } else if (modifier == "Shift") {
      parts.emplace_back("SHIFT");
    } else if (modifier == "Super") {
      parts.emplace_back("LOGO");
    } else {
      return std::nullopt;
    }
    rest.remove_prefix(close + 1);
  }
  if (rest.empty()) return std::nullopt;
  std::string key(rest);
  // A letter is named by its lower-case keysym; other keys keep their names (F1, space, Insert).
  if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  std::string trigger;
  for (const std::string& part : parts) trigger += part + "+";
  return trigger + key;
}

// Reads the interface's `version` property as a probe: the value is thrown away, since getting one
// at all shows that the portal implements the interface. The call blocks the caller for up to 500
// ms.
std::unique_ptr<PortalShortcuts> PortalShortcuts::create(GDBusConnection* bus) {
  if (bus == nullptr) return nullptr;
  GError* error = nullptr;
  GVariant* version =
      g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                                  g_variant_new("(ss)", kInterface, "version"), G_VARIANT_TYPE("(v)"),
                                  G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, nullptr, &error);
  g_clear_error(&error);
  if (version == nullptr) return nullptr;
  g_variant_unref(version);
  return std::unique_ptr<PortalShortcuts>(new PortalShortcuts(bus));
}

PortalShortcuts::PortalShortcuts(GDBusConnection* bus) : bus_(G_DBUS_CONNECTION(g_object_ref(bus))) {
  activated_ =
      g_dbus_connection_signal_subscribe(bus_, kPortalName, kInterface, "Activated", kPortalPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, &PortalShortcuts::on_activated, this, nullptr);
}

PortalShortcuts::~PortalShortcuts() {
  *alive_ = false;
  g_dbus_connection_signal_unsubscribe(bus_, activated_);
  if (!session_.empty()) {
    // No reply is awaited, so the flush below pushes the Close message out before the bus
    // reference is dropped.
    g_dbus_connection_call(bus_, kPortalName, session_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  }
  g_object_unref(bus_);
}

// Consumes `parameters`, a tuple with an `a{sv}` as its last child, and sends a copy that carries
// the token. The direct reply is ignored: the answer arrives as a Response signal on the path
// predicted from that token.
void PortalShortcuts::request(const char* method, GVariant* parameters, std::function<void(guint32, GVariant*)> done) {
  // The token goes into the last argument (the options) before the call, and
  // the Response is listened for before it is sent.
  const std::string token = "quillory" + std::to_string(++next_token_);
  const std::string path = request_path(bus_, token);
  auto* pending = new Pending{bus_, 0, std::move(done), alive_};
  pending->subscription = g_dbus_connection_signal_subscribe(
      bus_, kPortalName, kRequestInterface, "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_response,
      pending, +[](gpointer data) { delete static_cast<Pending*>(data); });

  // Rebuild the parameters with handle_token added to the trailing options.
  const gsize count = g_variant_n_children(parameters);
  std::vector<GVariant*> children;
  // Each child comes with a reference of its own, dropped again once the tuple has taken another.
  // The rebuilt options are left out of that release, since they are floating and the tuple takes
  // them over.
  for (gsize i = 0; i + 1 < count; ++i) children.push_back(g_variant_get_child_value(parameters, i));
  GVariant* options = g_variant_get_child_value(parameters, count - 1);
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  GVariantIter iter;
  g_variant_iter_init(&iter, options);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    g_variant_builder_add(&builder, "{sv}", key, value);
    g_variant_unref(value);
  }
  g_variant_builder_add(&builder, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_unref(options);
  children.push_back(g_variant_builder_end(&builder));
  GVariant* call = g_variant_new_tuple(children.data(), children.size());
  for (std::size_t i = 0; i + 1 < children.size(); ++i) g_variant_unref(children[i]);
  g_variant_unref(g_variant_ref_sink(parameters));
  g_dbus_connection_call(bus_, kPortalName, kPortalPath, kInterface, method, call, G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void PortalShortcuts::create_session() {
  // Further calls while a session is being created need no queue: the shortcuts wait in the map,
  // and the reply below binds what it holds by then.
  if (creating_ || !session_.empty()) return;
  creating_ = true;
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string("quillory"));
  request("CreateSession", g_variant_new("(a{sv})", &options), [this](guint32 response, GVariant* results) {
    creating_ = false;
    const gchar* handle = nullptr;
    // The handle is accepted as a string or as an object path. It points into `results`, so it is
    // copied into `session_` before that is released.
    if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &handle)) {
      if (response != 0 || !g_variant_lookup(results, "session_handle", "&o", &handle)) return;
    }
    session_ = handle;
    bind_all();
  });
}

// Sends every shortcut in the map, not just the changed one. With no session yet it only asks for
// one, and the session's reply calls it again.
void PortalShortcuts::bind_all() {
  if (session_.empty()) return create_session();
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  for (const auto& [id, shortcut] : shortcuts_) {
    GVariantBuilder details;
    g_variant_builder_init(&details, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&details, "{sv}", "description", g_variant_new_string("Show or hide Quillory"));
    if (!shortcut.trigger.empty()) {
      g_variant_builder_add(&details, "{sv}", "preferred_trigger", g_variant_new_string(shortcut.trigger.c_str()));
    }
    g_variant_builder_add(&list, "(sa{sv})", id.c_str(), &details);
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  request("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", session_.c_str(), &list, "", &options),
          [](guint32, GVariant*) {});
}

Result<void> PortalShortcuts::bind(std::string_view accelerator, std::function<void()> pressed) {
  std::optional<std::string> trigger = portal_trigger(accelerator);
  // Binding the same accelerator again replaces its handler. One that has no portal notation is
  // still registered, without a preferred trigger.
  shortcuts_[std::string(accelerator)] = {trigger.value_or(""), std::move(pressed)};
  bind_all();
  return {};
}

void PortalShortcuts::unbind(std::string_view accelerator) {
  auto it = shortcuts_.find(accelerator);
  if (it == shortcuts_.end()) return;
  shortcuts_.erase(it);
  bind_all();
}

void PortalShortcuts::on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                   GVariant* parameters, gpointer self) {
  auto* shortcuts = static_cast<PortalShortcuts*>(self);
  const gchar* session = nullptr;
  const gchar* id = nullptr;
  guint64 timestamp = 0;
  GVariant* options = nullptr;
  // `&` borrows the strings from `parameters`, while `@` hands over a reference to the options,
  // which is released at once.
  g_variant_get(parameters, "(&o&st@a{sv})", &session, &id, &timestamp, &options);
  g_variant_unref(options);
  // The subscription is not limited to one session, so a signal for another session's handle is
  // dropped here.
  if (shortcuts->session_ != session) return;
  auto it = shortcuts->shortcuts_.find(std::string_view(id));
  if (it == shortcuts->shortcuts_.end()) return;
  auto pressed = it->second.pressed;  // the handler may unbind
  if (pressed) pressed();
}

}  // namespace quillory::shell::wayland
