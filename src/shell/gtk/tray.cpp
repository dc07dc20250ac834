/*
 * Puts an item with a two-entry menu in the desktop's tray over the session bus. Tray::create()
 * writes the icon file, builds the menu, exports the item and the menu, takes a bus name and only
 * then watches for the tray's watcher, which is told that name each time it appears. From there
 * the host drives everything through the main loop: property reads go to property(), clicks to
 * call(), and menu choices to the handlers set in create(), which end in TrayActions. These
 * callbacks hold a raw pointer to the Impl, so it must stay at one address until its destructor
 * has detached them.
 */
#include "shell/gtk/tray.h"

#include <gio/gio.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include <string>

#include "shell/gtk/tray_icon.h"
#include "shell/identity.h"

namespace quillory::shell::gtk {
namespace {

constexpr const char* kShowLabel = "Show Window";
constexpr const char* kQuitLabel = "Quit Quillory";
// Registration passes a bus name and no path, so the item has to sit at the path hosts look for by
// convention.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// GDBus checks calls against this description before they reach property() or call(). A property
// added here also needs a branch in property() that returns the same type.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Hosts load the image by name from IconThemePath, so it has to be a file: the
// embedded icon is written under the user's runtime folder. Empty on failure.
std::string write_icon() {
  std::string dir = std::string(g_get_user_runtime_dir()) + "/quillory/icons";
  // A folder that already exists counts as success, so later starts reuse it.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return {};
  std::string file = dir + "/" + std::string(kTrayIconName) + ".svg";
  // GLib writes a temporary file and renames it over the target, so a host does not read a
  // half-written image.
  if (!g_file_set_contents(file.c_str(), kTrayIconSvg.data(), static_cast<gssize>(kTrayIconSvg.size()), nullptr)) {
    return {};
  }
  return dir;
}

}  // namespace

struct Tray::Impl {
  TrayActions actions;
  std::string icon_dir;
  std::string icon_name;
  // Process 4321 asks for "org.kde.StatusNotifierItem-4321-1". If create() cannot get that name,
  // this holds the connection's unique name instead.
  std::string bus_name = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* node = nullptr;
  // For this id and the two other source ids below, 0 means there is nothing to undo.
  guint object_id = 0;
  guint watch_id = 0;
  DbusmenuServer* menu_server = nullptr;
  DbusmenuMenuitem* menu_root = nullptr;
  guint quit_source = 0;  // the pending idle quit, if any

  // Also cleans up after a create() that stopped early, hence the test before each step. The
  // sources that carry this pointer go first, and the bus reference goes last because the steps
  // before it still use the connection.
  ~Impl() {
    if (quit_source != 0) g_source_remove(quit_source);
    if (watch_id != 0) g_bus_unwatch_name(watch_id);
    if (object_id != 0) g_dbus_connection_unregister_object(bus, object_id);
    if (bus != nullptr) {
      // Releasing the name tells the watcher the item is gone.
      GVariant* released = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
          g_variant_new("(s)", bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
      // The reply is null if the call fails or takes over its 1000 ms limit; shutdown goes on
      // either way.
      if (released != nullptr) g_variant_unref(released);
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    if (menu_server != nullptr) g_object_unref(menu_server);
    if (menu_root != nullptr) g_object_unref(menu_root);
    if (node != nullptr) g_dbus_node_info_unref(node);
    if (bus != nullptr) g_object_unref(bus);
  }

  // Needs menu_root to exist already. Items appear in the order they are added.
  void add_menu_item(const char* label, void (*activated)(DbusmenuMenuitem*, guint, gpointer)) {
    DbusmenuMenuitem* item = dbusmenu_menuitem_new();
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, label);
    g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(activated), this);
    dbusmenu_menuitem_child_append(menu_root, item);
    // The parent took its own reference when the item was appended, so this drops ours.
    g_object_unref(item);
  }

  // A menu event is a D-Bus call whose reply is queued before the item's
  // handler runs. Ending the main loop there could end the process before the
  // reply is written, and the host would see the app vanish mid-call
  // ("NoReply"). So the quit waits for the handler to return and flushes the
  // session bus first.
  void quit_when_idle() {
    // Choosing Quit again while one is pending adds nothing, so quit() runs once for both.
    if (quit_source != 0) return;
    quit_source = g_idle_add(
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<Impl*>(data);
          // GLib drops the source when this callback returns G_SOURCE_REMOVE. Clearing the id
          // before quit() keeps the destructor from removing it a second time if quitting destroys
          // the tray.
          self->quit_source = 0;
          if (self->bus != nullptr) g_dbus_connection_flush_sync(self->bus, nullptr, nullptr);
          self->actions.quit();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // Answers a host's property read. GDBus takes over the returned value, so nothing is released
  // here.
  GVariant* property(const gchar* name) const {
    const std::string title(kProductName);
    if (g_strcmp0(name, "Category") == 0) return g_variant_new_string("ApplicationStatus");
    if (g_strcmp0(name, "Id") == 0) return g_variant_new_string(std::string(kProgramName).c_str());
    if (g_strcmp0(name, "Title") == 0) return g_variant_new_string(title.c_str());
    if (g_strcmp0(name, "Status") == 0) return g_variant_new_string("Active");
    if (g_strcmp0(name, "WindowId") == 0) return g_variant_new_int32(0);
    if (g_strcmp0(name, "IconName") == 0) return g_variant_new_string(icon_name.c_str());
    if (g_strcmp0(name, "IconThemePath") == 0) return g_variant_new_string(icon_dir.c_str());
    if (g_strcmp0(name, "ToolTip") == 0) {
      // The image list is empty, and an empty array has no element to infer its type from, so the
      // type is given; "@" inserts the ready-made array.
      return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                           title.c_str(), "");
    }
    // False asks the host to send Activate on a primary click rather than open the menu.
    if (g_strcmp0(name, "ItemIsMenu") == 0) return g_variant_new_boolean(FALSE);
    if (g_strcmp0(name, "Menu") == 0) return g_variant_new_object_path(kMenuPath);
    return nullptr;
  }

  void call(const gchar* method, GDBusMethodInvocation* invocation) {
    // Each method in kItemXml returns nothing, so one empty reply serves them all. It is sent
    // before the window is shown, so the host does not wait for that work; ContextMenu and Scroll
    // do nothing more.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // The protocol gives activations no timestamp: 0 lets the window take
    // the X server's time of the click's arrival.
    if (g_strcmp0(method, "Activate") == 0 || g_strcmp0(method, "SecondaryActivate") == 0) actions.show(0);
  }

  void register_with_watcher() {
    // No callback is given, so the main loop is not held up and a failed registration is not
    // reported.
    g_dbus_connection_call(bus, kWatcherName, "/StatusNotifierWatcher", kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           nullptr, nullptr);
  }
};

Result<std::unique_ptr<Tray>> Tray::create(TrayActions actions) {
  // The Tray owns its Impl from the start, so each early return below releases whatever was set up
  // so far.
  std::unique_ptr<Tray> tray(new Tray(std::move(actions)));
  Impl& impl = *tray->impl_;
  impl.icon_dir = write_icon();
  // Without our file, a stock image keeps the item visible.
  impl.icon_name = impl.icon_dir.empty() ? "edit-paste-symbolic" : std::string(kTrayIconName);

  impl.menu_root = dbusmenu_menuitem_new();
  impl.add_menu_item(
      kShowLabel,
      +[](DbusmenuMenuitem*, guint timestamp, gpointer data) { static_cast<Impl*>(data)->actions.show(timestamp); });
  impl.add_menu_item(
      kQuitLabel, +[](DbusmenuMenuitem*, guint, gpointer data) { static_cast<Impl*>(data)->quit_when_idle(); });

  impl.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // This counts as success: the tray exists, but nothing is exported and no watcher is followed.
  if (impl.bus == nullptr) return tray;

  GError* error = nullptr;
  impl.node = g_dbus_node_info_new_for_xml(kItemXml, &error);
  if (impl.node == nullptr) {
    std::string message = std::string("the tray item could not be described: ") + error->message;
    g_error_free(error);
    return fail(std::move(message));
  }
  static const GDBusInterfaceVTable vtable{
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
          GDBusMethodInvocation* invocation, gpointer data) { static_cast<Impl*>(data)->call(method, invocation); },
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
          gpointer data) -> GVariant* { return static_cast<Impl*>(data)->property(name); },
      nullptr,
      {}};
  impl.object_id =
      g_dbus_connection_register_object(impl.bus, kItemPath, impl.node->interfaces[0], &vtable, &impl, nullptr, &error);
  if (impl.object_id == 0) {
    std::string message = std::string("the tray item could not be exported: ") + error->message;
    g_error_free(error);
    return fail(std::move(message));
  }
  // The Menu property hands this same path to hosts, so the two must stay equal.
  impl.menu_server = dbusmenu_server_new(kMenuPath);
  dbusmenu_server_set_root(impl.menu_server, impl.menu_root);

  // The name is taken before the watcher hears of it, so a host that calls
  // back at once finds it; a name already taken leaves the unique one.
  GVariant* owned =
      g_dbus_connection_call_sync(impl.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", g_variant_new("(su)", impl.bus_name.c_str(), 4u /* DO_NOT_QUEUE */),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  // Stays 0 when the call itself fails, which then takes the same fallback as a taken name: reply
  // 3 (already owned) is not 1, so the unique name, such as ":1.42", is registered.
  guint32 reply = 0;
  if (owned != nullptr) {
    g_variant_get(owned, "(u)", &reply);
    g_variant_unref(owned);
  }
  if (reply != 1 /* PRIMARY_OWNER */) impl.bus_name = g_dbus_connection_get_unique_name(impl.bus);
  // Registers now if a tray host runs, and again whenever one (re)appears.
  impl.watch_id = g_bus_watch_name_on_connection(
      impl.bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        static_cast<Impl*>(data)->register_with_watcher();
      },
      nullptr, &impl, nullptr);
  return tray;
}

Tray::Tray(TrayActions actions) : impl_(std::make_unique<Impl>()) { impl_->actions = std::move(actions); }

// Defaulted here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Tray::~Tray() = default;

}  // namespace quillory::shell::gtk
