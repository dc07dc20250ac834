// A stand-in for a desktop's tray: owns org.kde.StatusNotifierWatcher on the
// session bus, records the items that register, and drives them on command.
//
// Prints "bus ADDRESS" at start and "item BUS_NAME OBJECT_PATH" for each
// registration. Reads commands on standard input, one a line, and answers
// each with one line, "ok ..." or "error MESSAGE":
//   props              ok {"Title": ..., ...}: the item's string properties, and
//                      the title of its ToolTip, as JSON
//   menu               ok ["label", ...]: the top-level menu labels in order
//   click LABEL        sends "clicked" to the menu item with that label
//   activate           calls Activate (a left click on the icon)
//   secondary          calls SecondaryActivate (a middle click on the icon)
#include <gio/gio.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Plays the watcher side of the tray protocol on a GLib main loop that takes turns between D-Bus
// calls and command lines. on_method appends each registering item to items and announces it; run
// then talks to the newest one through call, which blocks until the item answers. The callbacks
// share connection and items without locks because they run from that one loop. main exports the
// object before it requests the bus name, and starts reading commands last.
constexpr const char* kWatcherXml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// bus is the destination of calls to the item, path the object that carries its properties and
// actions.
struct Item {
  std::string bus;
  std::string path;
};

GDBusConnection* connection = nullptr;
// Kept in registration order, and a repeated registration adds another entry; run drives the last
// one.
std::vector<Item> items;

// std::endl flushes, so a test reading through a pipe gets each line at once.
void say(const std::string& line) { std::cout << line << std::endl; }

std::string json_string(const std::string& text) {
  std::string out = "\"";
  // The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up don't compare as negative and
  // land in the escape branch; they pass through unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void on_method(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const gchar* service = nullptr;
  // Both declared methods take a single string, so unpacking before the name is checked fits
  // either. "&s" borrows the text from parameters; Item makes its own copy.
  g_variant_get(parameters, "(&s)", &service);
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    // The argument is either a bus name or an object path on the sender.
    Item item = service[0] == '/' ? Item{sender, service} : Item{service, "/StatusNotifierItem"};
    items.push_back(item);
    // A null destination broadcasts the signal. Its argument joins name and path with nothing
    // between: ":1.42" and "/StatusNotifierItem" give ":1.42/StatusNotifierItem".
    g_dbus_connection_emit_signal(connection, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", (item.bus + item.path).c_str()),
                                  nullptr);
    say("item " + item.bus + " " + item.path);
  }
  // Host registrations come straight here. Neither method declares a result, so a null value sends
  // the empty reply the caller waits for.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                      gpointer) {
  if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  // The one other property in the XML is the list of items. The builder is given the type "as", so
  // it also ends in a valid array when nothing has registered.
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const Item& item : items) g_variant_builder_add(&builder, "s", (item.bus + item.path).c_str());
  return g_variant_builder_end(&builder);
}

// Returns a reply the caller must unref, or null with error_text set; error_text stays untouched
// on success. A floating args is consumed by the call. The wait is at most 5000 ms, and a null
// reply_type accepts a reply of whatever type.
GVariant* call(const Item& item, const char* path, const char* interface, const char* method, GVariant* args,
               const char* reply_type, std::string& error_text) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection, item.bus.c_str(), path, interface, method, args,
                                                reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (reply == nullptr) {
    error_text = error->message;
    g_error_free(error);
  }
  return reply;
}

// A string or object path property as it is; the ToolTip (sa(iiay)ss) by its title.
std::string string_property(const Item& item, const char* name, std::string& error_text) {
  GVariant* reply = call(item, item.path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kItemInterface, name), "(v)", error_text);
  if (reply == nullptr) return {};
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  std::string text;
  // g_variant_get_string reads both types, which lets Menu, an object path, come through here too.
  // A value of a type not handled below gives an empty string and no error.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)) {
    text = g_variant_get_string(value, nullptr);
  } else if (g_variant_is_of_type(value, G_VARIANT_TYPE("(sa(iiay)ss)"))) {
    const gchar* title = nullptr;
    // Child 2 of (sa(iiay)ss) is the title. It is borrowed from value, so it must be copied into
    // text before the unref.
    g_variant_get_child(value, 2, "&s", &title);
    text = title;
  }
  g_variant_unref(value);
  g_variant_unref(reply);
  return text;
}

struct MenuEntry {
  int id;
  std::string label;
};

std::vector<MenuEntry> menu_entries(const Item& item, std::string& error_text) {
  std::string menu = string_property(item, "Menu", error_text);
  if (menu.empty()) return {};
  // Asks from the root, id 0, one level deep; the empty name list requests all properties. The
  // reply is a revision followed by the root's (id, properties, children).
  GVariant* reply = call(item, menu.c_str(), "com.canonical.dbusmenu", "GetLayout",
                         g_variant_new("(ii@as)", 0, 1, g_variant_new_strv(nullptr, 0)), "(u(ia{sv}av))", error_text);
  if (reply == nullptr) return {};
  GVariant* layout = g_variant_get_child_value(reply, 1);
  GVariant* children = g_variant_get_child_value(layout, 2);
  std::vector<MenuEntry> entries;
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    // Children travel as "av", so each must be unwrapped from its variant before its fields can be
    // read.
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* props = nullptr;
    GVariant* grandchildren = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &id, &props, &grandchildren);
    // The lookup leaves label alone when the entry has no such string, so a separator shows up as
    // "". A label that is found points into props, hence the copy into entries before props is
    // released.
    const gchar* label = "";
    g_variant_lookup(props, "label", "&s", &label);
    entries.push_back({id, label});
    g_variant_unref(props);
    g_variant_unref(grandchildren);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return entries;
}

std::string run(const std::string& line) {
  if (items.empty()) return "error no item registered";
  // The reference stays valid through the blocking calls below: on_method, which could reallocate
  // items, is not dispatched until control returns to the main loop.
  const Item& item = items.back();
  std::string error_text;
  if (line == "props") {
    std::string json = "{";
    for (const char* name : {"Id", "Title", "Status", "IconName", "IconThemePath", "Menu", "ToolTip"}) {
      std::string value = string_property(item, name, error_text);
      // One unreadable property fails the whole command, so a reply never holds a partial object.
      if (!error_text.empty()) return "error " + error_text;
      // A size above 1 means something already follows the opening brace, so a comma is due.
      json += (json.size() > 1 ? ", " : "") + json_string(name) + ": " + json_string(value);
    }
    return "ok " + json + "}";
  }
  if (line == "menu") {
    std::vector<MenuEntry> entries = menu_entries(item, error_text);
    if (!error_text.empty()) return "error " + error_text;
    std::string json = "[";
    for (const MenuEntry& entry : entries) json += (json.size() > 1 ? ", " : "") + json_string(entry.label);
    return "ok " + json + "]";
  }
  if (line.starts_with("click ")) {
    // Skips the six characters of "click ". The rest must equal the label exactly, and the first
    // of several equal labels is clicked.
    std::string label = line.substr(6);
    std::vector<MenuEntry> entries = menu_entries(item, error_text);
    if (!error_text.empty()) return "error " + error_text;
    std::string menu = string_property(item, "Menu", error_text);
    for (const MenuEntry& entry : entries) {
      if (entry.label != label) continue;
      GVariant* reply =
          call(item, menu.c_str(), "com.canonical.dbusmenu", "Event",
               g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0u), nullptr, error_text);
      // Even a method without results yields a non-null empty tuple, so null means failure here.
      if (reply == nullptr) return "error " + error_text;
      g_variant_unref(reply);
      return "ok";
    }
    return "error no menu item " + label;
  }
  if (line == "activate" || line == "secondary") {
    const char* method = line == "activate" ? "Activate" : "SecondaryActivate";
    GVariant* reply =
        call(item, item.path.c_str(), kItemInterface, method, g_variant_new("(ii)", 0, 0), nullptr, error_text);
    if (reply == nullptr) return "error " + error_text;
    g_variant_unref(reply);
    return "ok";
  }
  return "error unknown command " + line;
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer loop) {
  gchar* text = nullptr;
  gsize length = 0;
  GIOStatus status = g_io_channel_read_line(channel, &text, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }
  if (text != nullptr) {
    std::string line(text);
    g_free(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // run finishes before the next line is read, so answers keep the order of the commands. Blank
    // lines get none.
    if (!line.empty()) say(run(line));
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  GError* error = nullptr;
  connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (connection == nullptr) {
    std::cerr << "tray_host: no session bus: " << error->message << std::endl;
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kWatcherXml, &error);
  static const GDBusInterfaceVTable vtable{on_method, on_property, nullptr, {}};
  // Exported before the name is requested, so a client that sees the watcher appear finds its
  // object there. An id of 0 means failure.
  if (g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", node->interfaces[0], &vtable, nullptr,
                                        nullptr, &error) == 0) {
    std::cerr << "tray_host: " << error->message << std::endl;
    return 1;
  }
  GVariant* owned = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  // Stays 0 if the call itself failed, so that case and a name held by another process leave
  // through the same check.
  guint32 result = 0;
  if (owned != nullptr) g_variant_get(owned, "(u)", &result);
  if (result != 1 /* PRIMARY_OWNER */) {
    std::cerr << "tray_host: cannot own org.kde.StatusNotifierWatcher" << std::endl;
    return 1;
  }
  g_variant_unref(owned);
  const gchar* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  // Registrations are dispatched once the loop runs, so this line precedes every "item" line.
  say(std::string("bus ") + (address != nullptr ? address : ""));

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  GIOChannel* input = g_io_channel_unix_new(0);
  // G_IO_HUP wakes on_input when the writer closes the pipe; the read then reports end of file and
  // the loop quits.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, loop);
  g_main_loop_run(loop);
  return 0;
}
