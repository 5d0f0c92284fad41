#pragma once
// Idle events and UI updates only for the windows that ask for them
// (wxWS_EX_PROCESS_IDLE, wxWS_EX_PROCESS_UI_UPDATES). With every page built
// at start-up the main window has about two thousand windows, and the
// library would otherwise send each of them both events after every batch
// of events, hidden pages included. The application object still gets its
// idle events.

void SendIdleEventsOnlyWhereAsked();
