#pragma once
// The program's pictures by resource name (IDR_BANNER, IDR_SYNC_OUT, ...).
// A name is only looked up in the built-in table, never used as a path, so a
// name that came through a catalog cannot reach the file system.

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

struct PictureInfo {
  const char* name;  // resource name, e.g. "IDR_BANNER"
  const char* file;  // SVG file under resources/pictures
  int width;         // size the picture is rendered at, in pixels
  int height;
};

// The table entry of `name`, or null for a name the program does not have.
const PictureInfo* FindPicture(const wxString& name);

// The whole table, for walking it (ends before the returned count).
const PictureInfo* PictureTable(std::size_t* count);

// The SVG text of a table entry's file, or null when it is not compiled in.
const char* PictureSvg(const PictureInfo& info);

// The picture rendered at its table size; an empty (invalid) bitmap for an
// unknown name or an unreadable picture. Never logs.
wxBitmap LoadPicture(const wxString& name);

// The picture rendered at another size (for the icon sizes and scaled pieces).
wxBitmap LoadPicture(const wxString& name, wxSize size);

// A picture rendered when it is first drawn. A three-state panel's pictures
// for the pointer over it and for pressing it, and the status panel's for
// states it is not in, are mostly not needed at start-up, or ever.
class LazyPicture {
 public:
  LazyPicture() = default;
  // A picture already made (implicit: a bitmap stands for itself).
  LazyPicture(const wxBitmap& bitmap) : m_bitmap(bitmap) {}
  // The picture of that resource name, made by LoadPicture when first asked for.
  static LazyPicture Named(const wxString& name);

  const wxBitmap& Get() const;

 private:
  wxString m_name;
  mutable bool m_pending = false;  // named and not yet rendered
  mutable wxBitmap m_bitmap;
};

// An icon picture (IDR_MAINFRAME) at the usual window and desktop sizes;
// empty for an unknown name.
wxIconBundle LoadIconBundle(const wxString& name);
