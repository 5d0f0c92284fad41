#include "app/page_classes.h"

#include "pages/app_page_time.h"
#if __has_include("pages/app_page_settings.h")
#include "pages/app_page_settings.h"
#define KEMRITH_HAVE_SETTINGS_PAGE 1
#endif

#include "layout/page.h"

void ShowPcTime(layout_Page* timePage) {
  if (auto* page = dynamic_cast<app_pageTime*>(timePage)) page->ShowPcTime();
}

void ShowDeviceTime(layout_Page* timePage, int64_t clock, int32_t utcOffset, int32_t dstFlag) {
  if (auto* page = dynamic_cast<app_pageTime*>(timePage))
    page->ShowDeviceTime(clock, utcOffset, dstFlag);
}

void LoadRecord([[maybe_unused]] layout_Page* settingsPage,
                [[maybe_unused]] const SettingsRecord& settings) {
#ifdef KEMRITH_HAVE_SETTINGS_PAGE
  if (auto* page = dynamic_cast<app_pageSettings*>(settingsPage)) page->LoadRecord(settings);
#endif
}

