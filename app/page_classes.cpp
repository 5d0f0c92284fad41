/*
 * Downcasts a layout_Page to the time or settings page class and forwards the call. A null pointer
 * or a page of another class makes dynamic_cast yield null, so the call is skipped.
 */
#include "app/page_classes.h"

#include "layout/page.h"
#include "pages/app_page_settings.h"
#include "pages/app_page_time.h"

void ShowPcTime(layout_Page* timePage) {
  if (auto* page = dynamic_cast<app_pageTime*>(timePage)) page->ShowPcTime();
}

void ShowDeviceTime(layout_Page* timePage, int64_t clock, int32_t utcOffset, int32_t dstFlag) {
  if (auto* page = dynamic_cast<app_pageTime*>(timePage))
    page->ShowDeviceTime(clock, utcOffset, dstFlag);
}

void ShowUnknownDeviceTime(layout_Page* timePage) {
  if (auto* page = dynamic_cast<app_pageTime*>(timePage)) page->ShowUnknownDeviceTime();
}

bool SyncCarriesEdit(layout_Page* page) {
  // Any page other than the time page, null included, counts as carrying its edit.
  if (auto* time = dynamic_cast<app_pageTime*>(page)) return time->m_sentCustomTime;
  return true;
}

void LoadRecord(layout_Page* settingsPage, const SettingsRecord& settings) {
  if (auto* page = dynamic_cast<app_pageSettings*>(settingsPage)) page->LoadRecord(settings);
}

