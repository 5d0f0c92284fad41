#pragma once
// What the recorder link must tell the user goes through this interface: the
// program shows the standard message box on the GUI thread, tests count.

class UserNotice {
 public:
  virtual ~UserNotice() = default;
  // One of the MessageBoxId boxes (shared/message_boxes.h), shown modally.
  // Called on the GUI thread only, from the bridge's syncs.
  virtual void ShowMessageBox(int id) = 0;
};
