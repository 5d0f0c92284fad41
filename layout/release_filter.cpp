/*
 * ActsOnRelease recognises the four panel types that act on a release. ReleaseFilter watches every
 * left release in the application. When the window under the pointer is a different panel of one
 * of those types, the filter sends it a copy of the release in its own client coordinates.
 * Installed holds the single filter, which makes install and remove idempotent and keeps AddFilter
 * and RemoveFilter paired with the allocation.
 */
#include "layout/release_filter.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "layout/banner.h"
#include "layout/img.h"
#include "layout/tab.h"

namespace {

// The panels that act on a release.
bool ActsOnRelease(wxWindow* window) {
  return dynamic_cast<layout_ImgButton*>(window) != nullptr ||
         dynamic_cast<layout_Tab*>(window) != nullptr ||
         dynamic_cast<layout_SyncButton*>(window) != nullptr ||
         dynamic_cast<layout_Banner*>(window) != nullptr;
}

class ReleaseFilter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    // m_forwarding drops the copy that this filter sends itself, which would otherwise pass
    // through the filter again.
    if (m_forwarding || event.GetEventType() != wxEVT_LEFT_UP) return Event_Skip;
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (source == nullptr) return Event_Skip;
    auto& mouse = static_cast<wxMouseEvent&>(event);
    const wxPoint screen = source->ClientToScreen(mouse.GetPosition());
    wxWindow* target = wxFindWindowAtPoint(screen);
    if (target == nullptr || target == source || !ActsOnRelease(target)) return Event_Skip;

    // The pressed window still gets its own release (it leaves its pressed
    // state there); the panel under the pointer gets one of its own.
    wxMouseEvent release(mouse);
    release.SetEventObject(target);
    release.SetId(target->GetId());
    // The position is converted to the target's client coordinates, so the target's own
    // inside-the-client check sees the release as inside it.
    release.SetPosition(target->ScreenToClient(screen));
    m_forwarding = true;
    target->GetEventHandler()->ProcessEvent(release);
    m_forwarding = false;
    // The filter returns Event_Skip in every case, so the original release still reaches the
    // pressed window.
    return Event_Skip;
  }

 private:
  bool m_forwarding = false;
};

ReleaseFilter*& Installed() {
  static ReleaseFilter* filter = nullptr;
  return filter;
}

}  // namespace

void InstallReleaseFilter() {
  if (Installed() != nullptr) return;
  Installed() = new ReleaseFilter;
  wxEvtHandler::AddFilter(Installed());
}

void RemoveReleaseFilter() {
  if (Installed() == nullptr) return;
  wxEvtHandler::RemoveFilter(Installed());
  // The filter is deleted only after it has been removed, so the event loop never calls a freed
  // filter.
  delete Installed();
  Installed() = nullptr;
}
