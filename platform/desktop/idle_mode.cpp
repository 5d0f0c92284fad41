/*
 * Switches idle and UI-update events to per-window opt-in, process-wide.
 */
#include "platform/desktop/idle_mode.h"

#include <wx/event.h>

void SendIdleEventsOnlyWhereAsked() {
  wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}
