/*
 * Answers text-layout questions through GDK and Pango directly. The resolution falls back to 96
 * when GDK gives none. Both ink functions lay the text out in a fresh PangoLayout on a screen
 * context, using the wx font's Pango description: InkHeight reads Pango's ink rectangle, while
 * InkRows draws the layout into an alpha mask and finds the rows that hold pixels at least half
 * covered.
 */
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
  // A font with no Pango description gives 0, the same as a text without ink.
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

InkSpan InkRows(const wxFont& font, const wxString& text) {
  const wxNativeFontInfo* info = font.GetNativeFontInfo();
  if (info == nullptr || info->description == nullptr) return {};
  // Each function keeps its own context, made on its first call and kept for the process.
  static PangoContext* const context = gdk_pango_context_get();
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, info->description);
  // wx draws an underlined font's texts with an underline attribute.
  if (font.GetUnderlined()) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  pango_layout_set_text(layout, text.utf8_str(), -1);
  // The glyphs' boxes hold more than their ink (a Chinese font's boxes a
  // row above it): the rows are read off the drawn glyphs.
  PangoRectangle box;
  pango_layout_get_pixel_extents(layout, &box, nullptr);
  InkSpan span;
  if (box.width > 0 && box.height > 0) {
    // One alpha byte per pixel; translating by the box's corner puts the ink box at (0,0) of the
    // mask.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, box.width, box.height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -box.x, -box.y);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int first = -1;
    int last = -1;
    for (int y = 0; y < box.height; ++y) {
      for (int x = 0; x < box.width; ++x) {
        // Alpha 128 of 255 marks half coverage; the first such pixel in a row counts the whole
        // row, and the scan moves to the next row.
        if (data[y * stride + x] < 128) continue;
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
    cairo_surface_destroy(surface);
    // Adding box.y makes the rows relative to the layout's top: box.y 3 with ink in mask rows 2 to
    // 9 gives top 5, height 8.
    if (first >= 0) span = {box.y + first, last - first + 1};
  }
  g_object_unref(layout);
  return span;
}
