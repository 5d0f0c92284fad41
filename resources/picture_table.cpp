// Resource name -> SVG file and pixel size. One line per picture; the sizes
// are the ones the windows lay their texts out on.

#include "resources/pictures.h"

#include <iterator>

namespace {

const PictureInfo kPictures[] = {
    // Program icon; LoadIconBundle renders it at several sizes.
    {"IDR_MAINFRAME", "mainframe.svg", 256, 256},

    // Main window: banner, status panel, sync button.
    {"IDR_BANNER", "banner.svg", 660, 120},
    {"IDR_STATUS_CONNECTED", "status_connected.svg", 250, 38},
    {"IDR_STATUS_DISCONNECTED", "status_disconnected.svg", 250, 38},
    {"IDR_STATUS_WARNING", "status_warning.svg", 250, 38},
    {"IDR_STATUS_TICK", "status_tick.svg", 250, 38},
    {"IDR_SYNC_OUT", "sync_out.svg", 260, 38},
    {"IDR_SYNC_OVER", "sync_over.svg", 260, 38},
    {"IDR_SYNC_DOWN", "sync_down.svg", 260, 38},

    // Tabs, three states each.
    {"IDR_TAB_TIME_OUT", "tab_time_out.svg", 120, 120},
    {"IDR_TAB_TIME_OVER", "tab_time_over.svg", 120, 120},
    {"IDR_TAB_TIME_DOWN", "tab_time_down.svg", 120, 120},
    {"IDR_TAB_SETTINGS_OUT", "tab_settings_out.svg", 120, 120},
    {"IDR_TAB_SETTINGS_OVER", "tab_settings_over.svg", 120, 120},
    {"IDR_TAB_SETTINGS_DOWN", "tab_settings_down.svg", 120, 120},
    {"IDR_TAB_OPTION_OUT", "tab_option_out.svg", 120, 120},
    {"IDR_TAB_OPTION_OVER", "tab_option_over.svg", 120, 120},
    {"IDR_TAB_OPTION_DOWN", "tab_option_down.svg", 120, 120},

    // Page border pieces.
    {"IDR_PAGE_BORDER_LEFT", "page_border_left.svg", 15, 15},
    {"IDR_PAGE_BORDER_RIGHT", "page_border_right.svg", 15, 15},
    {"IDR_PAGE_BORDER_BOTTOM_LEFT", "page_border_bottom_left.svg", 15, 15},
    {"IDR_PAGE_BORDER_BOTTOM", "page_border_bottom.svg", 15, 15},
    {"IDR_PAGE_BORDER_BOTTOM_RIGHT", "page_border_bottom_right.svg", 15, 15},
    {"IDR_PAGE_BORDER_TOP", "page_border_top.svg", 200, 38},

    // Pages: the separator line of the settings and profile rows.
    {"IDR_LINE", "line.svg", 465, 1},

    // The schedule editor's pictures.
#include "resources/picture_table_schedule.inc"
};

}  // namespace

const PictureInfo* PictureTable(std::size_t* count) {
  if (count != nullptr) *count = std::size(kPictures);
  return kPictures;
}
