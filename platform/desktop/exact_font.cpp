#include "platform/desktop/exact_font.h"

#include <gtk/gtk.h>

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/window.h>

namespace {

constexpr char kProviderKey[] = "kemrith-exact-font-size";

// A size as CSS writes it, whatever the running locale's decimal mark.
std::string CssPoints(double points) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, points, std::chars_format::fixed, 4);
  return std::string(text, end.ptr) + "pt";
}

// One style sheet per size, for the program's life: a few sizes serve every
// window.
GtkCssProvider* ProviderFor(double points) {
  static std::map<std::string, GtkCssProvider*> providers;
  const std::string size = CssPoints(points);
  auto [it, added] = providers.emplace(size, nullptr);
  if (added) {
    it->second = gtk_css_provider_new();
    const std::string css = "* { font-size: " + size + "; }";
    gtk_css_provider_load_from_data(it->second, css.c_str(), -1, nullptr);
  }
  return it->second;
}

void Apply(GtkWidget* widget, GtkCssProvider* provider) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  auto* previous = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget), kProviderKey));
  if (previous == provider) return;
  if (previous != nullptr) gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(previous));
  if (provider != nullptr) {
    // Above wx's own sheet for the window, below the user's.
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  }
  g_object_set_data(G_OBJECT(widget), kProviderKey, provider);
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { Apply(child, static_cast<GtkCssProvider*>(data)); },
        provider);
  }
}

// One style sheet per font for the labels that share it.
GtkCssProvider* SheetFor(const wxFont& font) {
  const PangoFontDescription* description = font.GetNativeFontInfo()->description;
  const char* family = pango_font_description_get_family(description);
  const PangoStyle style = pango_font_description_get_style(description);
  const int weight = pango_font_description_get_weight(description);
  const int size = pango_font_description_get_size(description);  // 1024ths of a point
  using Key = std::tuple<std::string, int, int, int>;
  static std::map<Key, GtkCssProvider*> sheets;
  auto [it, added] =
      sheets.emplace(Key(family != nullptr ? family : "", style, weight, size), nullptr);
  if (added) {
    const std::string css =
        "* { font-family: \"" + std::get<0>(it->first) + "\"; font-size: " +
        CssPoints(font.GetFractionalPointSize()) + "; font-weight: " + std::to_string(weight) +
        "; font-style: " +
        (style == PANGO_STYLE_ITALIC    ? "italic"
         : style == PANGO_STYLE_OBLIQUE ? "oblique"
                                        : "normal") +
        "; }";
    it->second = gtk_css_provider_new();
    gtk_css_provider_load_from_data(it->second, css.c_str(), -1, nullptr);
  }
  return it->second;
}

}  // namespace

void SetLabelFontShared(wxWindow& window, const wxFont& font) {
  GtkWidget* widget = window.GetHandle();
  if (widget == nullptr || !font.IsOk() || font.GetUnderlined() || font.GetStrikethrough()) {
    window.SetFont(font);
    KeepFontSizeExact(window);
    return;
  }
  window.wxWindowBase::SetFont(font);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(SheetFor(font)),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // Should wx give the label a sheet of its own later (for a colour), its
  // whole points do not win over the exact size.
  KeepFontSizeExact(window);
}

void KeepFontSizeExact(wxWindow& window) {
  GtkWidget* widget = window.GetHandle();
  const wxFont font = window.GetFont();
  if (widget == nullptr || !font.IsOk()) return;
  const double points = font.GetFractionalPointSize();
  // Whole sizes reach GTK as they are.
  const bool whole = std::abs(points - std::round(points)) < 1e-6;
  Apply(widget, whole ? nullptr : ProviderFor(points));
}
