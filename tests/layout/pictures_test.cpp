// The picture table: every name the windows load exists, is compiled in and
// renders at its size; other names give empty bitmaps without a log box.

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include "resources/pictures.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

struct Expected {
  const char* name;
  int width;
  int height;
};

// The main window's pictures with the sizes it lays its texts out on.
const Expected kMainWindowPictures[] = {
    {"IDR_BANNER", 660, 120},
    {"IDR_STATUS_CONNECTED", 250, 38},
    {"IDR_STATUS_DISCONNECTED", 250, 38},
    {"IDR_STATUS_WARNING", 250, 38},
    {"IDR_STATUS_TICK", 250, 38},
    {"IDR_SYNC_OUT", 260, 38},
    {"IDR_SYNC_OVER", 260, 38},
    {"IDR_SYNC_DOWN", 260, 38},
    {"IDR_TAB_TIME_OUT", 120, 120},
    {"IDR_TAB_TIME_OVER", 120, 120},
    {"IDR_TAB_TIME_DOWN", 120, 120},
    {"IDR_TAB_SETTINGS_OUT", 120, 120},
    {"IDR_TAB_SETTINGS_OVER", 120, 120},
    {"IDR_TAB_SETTINGS_DOWN", 120, 120},
    {"IDR_TAB_OPTION_OUT", 120, 120},
    {"IDR_TAB_OPTION_OVER", 120, 120},
    {"IDR_TAB_OPTION_DOWN", 120, 120},
    {"IDR_PAGE_BORDER_LEFT", 15, 15},
    {"IDR_PAGE_BORDER_RIGHT", 15, 15},
    {"IDR_PAGE_BORDER_BOTTOM_LEFT", 15, 15},
    {"IDR_PAGE_BORDER_BOTTOM", 15, 15},
    {"IDR_PAGE_BORDER_BOTTOM_RIGHT", 15, 15},
    {"IDR_PAGE_BORDER_TOP", 200, 38},
    {"IDR_MAINFRAME", 256, 256},
};

TEST(Pictures, MainWindowPicturesLoadAtTheirSize) {
  for (const Expected& e : kMainWindowPictures) {
    SCOPED_TRACE(e.name);
    const wxBitmap bitmap = LoadPicture(e.name);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), e.width);
    EXPECT_EQ(bitmap.GetHeight(), e.height);
  }
}

// Every table entry has its file compiled in, renders, and draws something
// opaque (the panels draw without a mask, so a transparent hole would show
// whatever the context held).
TEST(Pictures, EveryTableEntryRendersOpaque) {
  std::size_t count = 0;
  const PictureInfo* table = PictureTable(&count);
  ASSERT_GT(count, 0u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    const PictureInfo& info = table[i];
    SCOPED_TRACE(info.name);
    EXPECT_TRUE(names.insert(info.name).second) << "name twice in the table";
    ASSERT_NE(PictureSvg(info), nullptr) << info.file << " is not compiled in";
    const wxImage image = LoadPicture(info.name).ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetSize(), wxSize(info.width, info.height));
    if (!image.HasAlpha()) continue;
    int transparent = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) transparent += image.GetAlpha(x, y) < 250;
    }
    // The icon is a rounded tile: its corners are meant to be see-through.
    if (std::string(info.name) != "IDR_MAINFRAME") {
      EXPECT_EQ(transparent, 0);
    }
  }
}

// The three pictures of a three-state panel must look different, or the
// user sees no hover or press.
TEST(Pictures, StatePicturesDiffer) {
  for (const char* stem : {"IDR_TAB_TIME_", "IDR_TAB_SETTINGS_", "IDR_TAB_OPTION_", "IDR_SYNC_"}) {
    SCOPED_TRACE(stem);
    const wxString base(stem);
    const wxImage out = LoadPicture(base + "OUT").ConvertToImage();
    const wxImage over = LoadPicture(base + "OVER").ConvertToImage();
    const wxImage down = LoadPicture(base + "DOWN").ConvertToImage();
    EXPECT_GT(layout_test::Differences(out, over), 100);
    EXPECT_GT(layout_test::Differences(over, down), 100);
    EXPECT_GT(layout_test::Differences(out, down), 100);
  }
}

// Other sizes come at scale 1 (a DC draws a bitmap at its logical size) and
// show the whole picture, stretched where the shape differs.
TEST(Pictures, OtherSizesShowTheWholePicture) {
  for (const int side : {16, 32, 48}) {
    SCOPED_TRACE(side);
    const wxBitmap icon = LoadPicture("IDR_MAINFRAME", wxSize(side, side));
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetScaleFactor(), 1.0);
    EXPECT_EQ(icon.GetLogicalSize(), wxSize(side, side));
    const wxImage image = icon.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_LT(image.GetAlpha(0, 0), 10);                   // rounded corner
    EXPECT_GT(image.GetAlpha(side / 2, side / 2), 245);     // the lens
    EXPECT_LT(image.GetAlpha(side - 1, side - 1), 10);     // the opposite corner
  }
  const wxBitmap border = LoadPicture("IDR_PAGE_BORDER_LEFT", wxSize(15, 586));
  ASSERT_TRUE(border.IsOk());
  EXPECT_EQ(border.GetScaleFactor(), 1.0);
  EXPECT_EQ(border.GetSize(), wxSize(15, 586));
  const wxImage strip = border.ConvertToImage();
  EXPECT_EQ(strip.GetRed(7, 585), strip.GetRed(7, 0));
  EXPECT_EQ(strip.GetGreen(7, 585), strip.GetGreen(7, 0));
  EXPECT_FALSE(LoadPicture("IDR_PAGE_BORDER_LEFT", wxSize(0, 10)).IsOk());
}

// Names come through catalogs: they are looked up, never opened as files.
TEST(Pictures, UnknownNamesGiveEmptyBitmapsSilently) {
  test_support::ScopedLogCapture logs;
  for (const char* name : {"", "IDR_NO_SUCH", "idr_banner", "IDR_BANNER ", "banner.svg",
                           "../resources/pictures/banner.svg", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FindPicture(name), nullptr);
    EXPECT_FALSE(LoadPicture(name).IsOk());
    EXPECT_FALSE(LoadPicture(name, wxSize(16, 16)).IsOk());
    EXPECT_FALSE(LoadIconBundle(name).IsOk());
  }
  test_support::Pump(std::chrono::milliseconds(10));
  EXPECT_TRUE(logs.entries().empty());
}

TEST(Pictures, IconBundleHasTheWindowAndDesktopSizes) {
  const wxIconBundle icons = LoadIconBundle("IDR_MAINFRAME");
  ASSERT_TRUE(icons.IsOk());
  for (const int side : {16, 32, 48, 256}) {
    SCOPED_TRACE(side);
    const wxIcon icon = icons.GetIconOfExactSize(wxSize(side, side));
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), side);
  }
}

}  // namespace

// A state picture made when first drawn is the picture the name renders;
// an unknown name gives an empty bitmap, a bitmap stands for itself.
TEST(Pictures, ALazyPictureIsTheOneItsNameRenders) {
  for (const char* name : {"IDR_TAB_TIME_OVER", "IDR_SYNC_DOWN", "IDR_STATUS_TICK"}) {
    SCOPED_TRACE(name);
    const LazyPicture lazy = LazyPicture::Named(name);
    const wxImage drawn = lazy.Get().ConvertToImage();
    const wxImage loaded = LoadPicture(name).ConvertToImage();
    ASSERT_TRUE(drawn.IsOk());
    EXPECT_EQ(drawn.GetSize(), loaded.GetSize());
    EXPECT_EQ(layout_test::Differences(drawn, loaded), 0);
    EXPECT_TRUE(lazy.Get().IsSameAs(lazy.Get())) << "rendered again";
  }
  EXPECT_FALSE(LazyPicture::Named("IDR_NO_SUCH_PICTURE").Get().IsOk());
  const wxBitmap ready = LoadPicture("IDR_LINE");
  EXPECT_TRUE(LazyPicture(ready).Get().IsSameAs(ready));
  EXPECT_FALSE(LazyPicture().Get().IsOk());
}
