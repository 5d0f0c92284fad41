#include "platform/desktop/light_theme.h"

#include <gtk/gtk.h>

#include <cctype>
#include <cmath>
#include <string>

namespace {

GtkCssProvider* g_laid = nullptr;  // the light theme laid over the desktop's; GTK owns it

// The name of the theme GTK loads: GTK_THEME ("Name" or "Name:variant")
// before the settings. A dark variant's light member is the name alone.
std::string CurrentThemeName(GtkSettings* settings) {
  if (const char* forced = g_getenv("GTK_THEME"); forced != nullptr && *forced != '\0') {
    const std::string text = forced;
    return text.substr(0, text.rfind(':'));
  }
  gchar* name = nullptr;
  g_object_get(settings, "gtk-theme-name", &name, nullptr);
  std::string theme = name != nullptr ? name : "";
  g_free(name);
  return theme;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - end.size() + i]);
    if (std::tolower(c) != end[i]) return false;
  }
  return true;
}

// The light member of the theme's family: the name without its "-dark" (or
// "Inverse") ending. GTK takes its built-in theme for a name it cannot find.
std::string LightName(std::string name) {
  for (const char* end : {"dark", "inverse"}) {
    if (!EndsWithNoCase(name, end)) continue;
    name.resize(name.size() - std::char_traits<char>::length(end));
    while (!name.empty() && (name.back() == '-' || name.back() == '_' || name.back() == '.'))
      name.pop_back();
    break;
  }
  return name.empty() ? std::string("Adwaita") : name;
}

double Luminance(const GdkRGBA& c) {
  // sRGB's relative luminance.
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// Whether the style sheets as they stand give a window light text on a
// darker background.
bool WindowsAreDark() {
  GtkWidgetPath* path = gtk_widget_path_new();
  gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
  gtk_widget_path_iter_set_object_name(path, -1, "window");
  gtk_widget_path_iter_add_class(path, -1, "background");
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  gtk_widget_path_free(path);
  GdkRGBA text;
  GdkRGBA* background = nullptr;
  gtk_style_context_get_color(context, GTK_STATE_FLAG_NORMAL, &text);
  gtk_style_context_get(context, GTK_STATE_FLAG_NORMAL, "background-color", &background, nullptr);
  const bool dark = background != nullptr && Luminance(text) > Luminance(*background);
  if (background != nullptr) gdk_rgba_free(background);
  g_object_unref(context);
  return dark;
}

void Lay(GdkScreen* screen, GtkCssProvider* theme) {
  if (g_laid == theme) return;
  if (g_laid != nullptr)
    gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(g_laid));
  g_laid = theme;
  if (theme != nullptr)
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(theme),
                                              LightThemePriority());
}

void Update() {
  GdkScreen* screen = gdk_screen_get_default();
  GtkSettings* settings = gtk_settings_get_default();
  if (screen == nullptr || settings == nullptr) return;
  // The desktop's theme alone decides. GTK restyles the windows once, after
  // this handler, whatever is laid and taken away here.
  Lay(screen, nullptr);
  if (!WindowsAreDark()) return;
  for (const std::string& name : {LightName(CurrentThemeName(settings)), std::string("Adwaita")}) {
    GtkCssProvider* light = gtk_css_provider_get_named(name.c_str(), nullptr);
    if (light == nullptr) continue;
    Lay(screen, light);
    if (!WindowsAreDark()) return;
  }
}

void OnChange(GObject*, GParamSpec*, gpointer) { Update(); }

}  // namespace

unsigned LightThemePriority() { return GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1; }

void KeepWindowsLight() {
  static bool watching = false;
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  if (!watching) {
    watching = true;
    // GTK loads the new theme in its own handler of the same signal, first.
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(OnChange), nullptr);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(OnChange),
                     nullptr);
  }
  Update();
}

bool WindowsAreKeptLight() { return g_laid != nullptr; }
