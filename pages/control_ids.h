#pragma once
// Window ids of the page controls. The controls handle none of their events:
// the command events travel up to the main window, whose event table binds
// these ids.

enum : int {
  ID_TIME_MODE_RADIO = 1001,
  ID_DATE_PICKER = 1002,
  ID_OPTION_RADIO = 1003,
  ID_LANGUAGE_COMBO = 1004,
  ID_SETTINGS_MODE_COMBO = 1005,
  ID_CLOCK_TIMER = 1006,
  ID_SCHEDULE_LINK = 1021,
};
