#pragma once
// Calls back whenever the toolkit's style of a window changes: another theme
// or its dark variant, another desktop font. wx tells no top-level window of
// it. Ends with the object, which must not outlive the window.

#include <functional>

class wxWindow;

class StyleWatch {
 public:
  StyleWatch(wxWindow& window, std::function<void()> changed);
  ~StyleWatch();
  StyleWatch(const StyleWatch&) = delete;
  StyleWatch& operator=(const StyleWatch&) = delete;

 private:
  static void OnStyleUpdated(void* self, void* widget);  // swapped: self first

  void* m_widget = nullptr;
  unsigned long m_handler = 0;
  std::function<void()> m_changed;
};
