#include "platform/desktop/text_metrics.h"

#include <gtk/gtk.h>

#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/string.h>

double TextResolution() {
  GdkScreen* screen = gdk_screen_get_default();
  const double resolution = screen != nullptr ? gdk_screen_get_resolution(screen) : -1.0;
  return resolution > 0 ? resolution : 96.0;  // GDK's own default
}

int InkHeight(const wxFont& font, const wxString& text) {
  const wxNativeFontInfo* info = font.GetNativeFontInfo();
  if (info == nullptr || info->description == nullptr) return 0;
  // The screen's context: its resolution and font options are the labels'.
  static PangoContext* const context = gdk_pango_context_get();
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, info->description);
  pango_layout_set_text(layout, text.utf8_str(), -1);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  g_object_unref(layout);
  return ink.height;
}
