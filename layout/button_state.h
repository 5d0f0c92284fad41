#pragma once
// The mouse state of the three-state picture panels; it picks their picture.

enum ButtonState : int {
  BUTTON_STATE_OUT = 0,   // mouse outside: first picture
  BUTTON_STATE_OVER = 1,  // mouse over, button not pressed: second picture
  BUTTON_STATE_DOWN = 2,  // left button pressed; for a tab also "selected": third picture
};

// The window id of every command event an image button sends; the event
// types tell the buttons apart.
inline constexpr int ID_IMG_BUTTON = 1011;
