#include "schedule/scheduler_events.h"

// Made before any window exists; OK first, then Cancel. Event tables hold
// references to these, so their order against the tables does not matter.
const wxEventType kSchedulerOkEventType = wxNewEventType();
const wxEventType kSchedulerCancelEventType = wxNewEventType();
