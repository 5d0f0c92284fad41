#pragma once
// Owners of what GLib hands out, for std::unique_ptr.

#include <glib-object.h>
#include <glib.h>

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GStrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
