#include "platform/desktop/theme_marks.h"

#include <gtk/gtk.h>

#include <cstring>

#include "platform/desktop/light_theme.h"

namespace {

// The theme's rules for these marks with only their PNG half, just above the
// theme (which GTK 3 adds at the settings' priority, not the theme's) and the
// light theme laid over a dark one: the program's and the user's own style
// sheets still come first. A content view's check keeps the mark its own,
// more specific, rules give it.
#define KEMRITH_MARK(name) "/org/gtk/libgtk/theme/Adwaita/assets/" name "-symbolic.symbolic.png"
constexpr const char* kMarkPngs[] = {KEMRITH_MARK("check"), KEMRITH_MARK("dash"),
                                     KEMRITH_MARK("bullet")};
constexpr char kMarksCss[] =
    "check:checked { -gtk-icon-source: -gtk-recolor(url('resource://" KEMRITH_MARK("check") "')); }\n"
    "check:indeterminate { -gtk-icon-source: -gtk-recolor(url('resource://" KEMRITH_MARK("dash") "')); }\n"
    "radio:checked { -gtk-icon-source: -gtk-recolor(url('resource://" KEMRITH_MARK("bullet") "')); }\n"
    "radio:indeterminate { -gtk-icon-source: -gtk-recolor(url('resource://" KEMRITH_MARK("dash") "')); }\n"
    ".content-view:not(list) check { -gtk-icon-source: none; }\n"
    ".content-view:not(list) check:checked {"
    " -gtk-icon-source: -gtk-icontheme('object-select-symbolic'); }\n";
#undef KEMRITH_MARK

GtkCssProvider* g_marks = nullptr;  // for the program's life, once made
bool g_installed = false;

bool ThemeIsTheBuiltInOne(GtkSettings* settings) {
  gchar* name = nullptr;
  g_object_get(settings, "gtk-theme-name", &name, nullptr);
  // GTK looks for a theme among its own resources before any folder, so
  // this name is always the built-in theme.
  const bool builtIn = name != nullptr && std::strcmp(name, "Adwaita") == 0;
  g_free(name);
  return builtIn;
}

// A later GTK may no longer carry the PNGs: its theme's own rules then stay.
bool PngsAreThere() {
  for (const char* png : kMarkPngs) {
    if (!g_resources_get_info(png, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr)) {
      return false;
    }
  }
  return true;
}

bool EveryScreenAtScaleOne(GdkDisplay* display) {
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor != nullptr && gdk_monitor_get_scale_factor(monitor) != 1) return false;
  }
  return true;
}

void Update() {
  GdkScreen* screen = gdk_screen_get_default();
  GtkSettings* settings = gtk_settings_get_default();
  if (screen == nullptr || settings == nullptr) return;
  const bool wanted =
      ThemeIsTheBuiltInOne(settings) && EveryScreenAtScaleOne(gdk_screen_get_display(screen));
  if (wanted == g_installed) return;
  if (wanted) {
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(g_marks),
                                              LightThemePriority() + 1);
  } else {
    gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(g_marks));
  }
  g_installed = wanted;
}

void OnChange(GObject*, GParamSpec*, gpointer) { Update(); }

void WatchMonitor(GdkMonitor* monitor) {
  g_signal_connect(monitor, "notify::scale-factor", G_CALLBACK(OnChange), nullptr);
}

void OnMonitorAdded(GdkDisplay*, GdkMonitor* monitor, gpointer) {
  WatchMonitor(monitor);
  Update();
}

}  // namespace

void DrawThemeMarksFromPngs() {
  if (g_marks != nullptr) return;
  GdkDisplay* display = gdk_display_get_default();
  GtkSettings* settings = gtk_settings_get_default();
  if (display == nullptr || settings == nullptr || !PngsAreThere()) return;
  g_marks = gtk_css_provider_new();
  if (!gtk_css_provider_load_from_data(g_marks, kMarksCss, -1, nullptr)) return;
  g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(OnChange), nullptr);
  g_signal_connect(display, "monitor-added", G_CALLBACK(OnMonitorAdded), nullptr);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    WatchMonitor(gdk_display_get_monitor(display, i));
  }
  Update();
}

bool ThemeMarksComeFromPngs() { return g_installed; }
