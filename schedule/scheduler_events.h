#pragma once
// The command event types of the schedule editor's OK and Cancel image
// buttons. Both buttons send ID_IMG_BUTTON; only the type tells them apart.

#include <wx/event.h>

extern const wxEventType kSchedulerOkEventType;
extern const wxEventType kSchedulerCancelEventType;
