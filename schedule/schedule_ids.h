#pragma once
// Window ids of the schedule editor's own controls.

enum : int {
  ID_EDIT_TASK = 1007,    // context menu: "Edit Task"
  ID_DELETE_TASK = 1008,  // context menu: "Delete Task"
  ID_RECORD_MODE = 1010,  // task editor: "Always record" / "Triggering record"
};
