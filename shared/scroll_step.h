#pragma once
// One entry of a scrolled page's step table, shared by the window-free page
// tables and the scrolled panel that uses them.

struct ScrollStep {
  int back;     // units one movement up takes from this position
  int forward;  // units one movement down takes

  bool operator==(const ScrollStep&) const = default;
};
