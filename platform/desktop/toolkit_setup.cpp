/*
 * Calls the three toolkit setups in turn; it keeps no state of its own.
 */
#include "platform/desktop/toolkit_setup.h"

#include "platform/desktop/idle_mode.h"
#include "platform/desktop/light_theme.h"
#include "platform/desktop/theme_marks.h"

void PrepareToolkit() {
  SendIdleEventsOnlyWhereAsked();
  KeepWindowsLight();
  DrawThemeMarksFromPngs();
}
