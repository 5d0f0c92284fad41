#include "resources/pictures.h"

#include <cstring>

#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>

#include "resources/embedded_pictures.h"

const PictureInfo* FindPicture(const wxString& name) {
  std::size_t count = 0;
  const PictureInfo* table = PictureTable(&count);
  for (std::size_t i = 0; i < count; ++i) {
    if (name == table[i].name) return &table[i];
  }
  return nullptr;
}

const char* PictureSvg(const PictureInfo& info) {
  for (std::size_t i = 0; i < kEmbeddedPictureCount; ++i) {
    if (std::strcmp(kEmbeddedPictures[i].name, info.file) == 0) return kEmbeddedPictures[i].data;
  }
  return nullptr;
}

namespace {

wxBitmap Render(const PictureInfo& info, wxSize size) {
  const char* svg = PictureSvg(info);
  if (svg == nullptr || size.x <= 0 || size.y <= 0) return wxBitmap();
  wxLogNull quiet;  // a broken picture is an empty bitmap, not a log box
  // The bundle's default size is the size asked for: a bundle hands out other
  // sizes with a scale factor, and a DC then draws them at the default size.
  // The SVG rasterizer keeps the aspect ratio, so a stretched piece is drawn
  // at its own size and stretched as an image.
  const bool sameShape = static_cast<long>(size.x) * info.height ==
                         static_cast<long>(size.y) * info.width;
  const wxSize drawn = sameShape ? size : wxSize(info.width, info.height);
  // The const overload copies the text: nanosvg parses in place.
  const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(svg, drawn);
  if (!bundle.IsOk()) return wxBitmap();
  wxBitmap bitmap = bundle.GetBitmap(drawn);
  if (!bitmap.IsOk() || sameShape) return bitmap;
  wxImage image = bitmap.ConvertToImage();
  image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image);
}

}  // namespace

wxBitmap LoadPicture(const wxString& name) {
  const PictureInfo* info = FindPicture(name);
  if (info == nullptr) return wxBitmap();
  return Render(*info, wxSize(info->width, info->height));
}

wxBitmap LoadPicture(const wxString& name, wxSize size) {
  const PictureInfo* info = FindPicture(name);
  if (info == nullptr) return wxBitmap();
  return Render(*info, size);
}

LazyPicture LazyPicture::Named(const wxString& name) {
  LazyPicture picture;
  picture.m_name = name;
  picture.m_pending = true;
  return picture;
}

const wxBitmap& LazyPicture::Get() const {
  if (m_pending) {
    m_bitmap = LoadPicture(m_name);
    m_pending = false;
  }
  return m_bitmap;
}

wxIconBundle LoadIconBundle(const wxString& name) {
  wxIconBundle icons;
  const PictureInfo* info = FindPicture(name);
  if (info == nullptr) return icons;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const wxBitmap bitmap = Render(*info, wxSize(side, side));
    if (!bitmap.IsOk()) continue;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    icons.AddIcon(icon);
  }
  return icons;
}
