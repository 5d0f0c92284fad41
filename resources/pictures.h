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

// An icon picture (IDR_MAINFRAME) at the usual window and desktop sizes;
// empty for an unknown name.
wxIconBundle LoadIconBundle(const wxString& name);
