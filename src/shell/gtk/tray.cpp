#include "shell/gtk/tray.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string>

#include "shell/gtk/tray_icon.h"
#include "shell/identity.h"

namespace quillory::shell::gtk {
namespace {

constexpr const char* kShowLabel = "Show Window";
constexpr const char* kQuitLabel = "Quit Quillory";

// Hosts load the image by name from IconThemePath, so it has to be a file: the
// embedded icon is written under the user's runtime folder. Empty on failure.
std::string write_icon() {
  std::string dir = std::string(g_get_user_runtime_dir()) + "/quillory/icons";
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return {};
  std::string file = dir + "/" + std::string(kTrayIconName) + ".svg";
  if (!g_file_set_contents(file.c_str(), kTrayIconSvg.data(), static_cast<gssize>(kTrayIconSvg.size()), nullptr)) {
    return {};
  }
  return dir;
}

GtkWidget* menu_item(const char* label, const std::function<void()>& action) {
  GtkWidget* item = gtk_menu_item_new_with_label(label);
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                     (*static_cast<const std::function<void()>*>(data))();
                   }),
                   const_cast<std::function<void()>*>(&action));
  return item;
}

}  // namespace

Result<std::unique_ptr<Tray>> Tray::create(TrayActions actions) {
  std::unique_ptr<Tray> tray(new Tray(std::move(actions)));
  std::string icon_dir = write_icon();
  // Without our file, a stock image keeps the item visible.
  const char* icon = icon_dir.empty() ? "edit-paste-symbolic" : kTrayIconName.data();
  AppIndicator* indicator =
      icon_dir.empty()
          ? app_indicator_new(std::string(kProgramName).c_str(), icon, APP_INDICATOR_CATEGORY_APPLICATION_STATUS)
          : app_indicator_new_with_path(std::string(kProgramName).c_str(), icon,
                                        APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_dir.c_str());
  if (indicator == nullptr) return fail(std::string("the tray icon could not be created"));
  tray->indicator_ = indicator;

  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  tray->menu_ = menu;
  GtkWidget* show = menu_item(kShowLabel, tray->actions_.show);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), show);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), menu_item(kQuitLabel, tray->quit_when_idle_));
  gtk_widget_show_all(menu);

  // The item's title is what hosts show on hovering it: the protocol's tooltip
  // is not offered by the library.
  app_indicator_set_title(indicator, std::string(kProductName).c_str());
  app_indicator_set_icon_full(indicator, icon, std::string(kProductName).c_str());
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_secondary_activate_target(indicator, show);
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

Tray::Tray(TrayActions actions) : actions_(std::move(actions)) {
  quit_when_idle_ = [this] {
    if (quit_source_ == 0) quit_source_ = g_idle_add(&Tray::quit_now, this);
  };
}

// A menu event is a D-Bus call whose reply is queued before the item's handler
// runs. Ending the main loop there could end the process before the reply is
// written, and the host would see the app vanish mid-call ("NoReply"). So the
// quit waits for the handler to return and flushes the session bus first.
gboolean Tray::quit_now(gpointer self) {
  Tray* tray = static_cast<Tray*>(self);
  tray->quit_source_ = 0;
  // The event came over the session bus, so this is the open connection.
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  tray->actions_.quit();
  return G_SOURCE_REMOVE;
}

Tray::~Tray() {
  if (quit_source_ != 0) g_source_remove(quit_source_);
  if (indicator_ != nullptr) {
    app_indicator_set_status(static_cast<AppIndicator*>(indicator_), APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
  }
  if (menu_ != nullptr) {
    gtk_widget_destroy(static_cast<GtkWidget*>(menu_));
    g_object_unref(menu_);
  }
}

}  // namespace quillory::shell::gtk
