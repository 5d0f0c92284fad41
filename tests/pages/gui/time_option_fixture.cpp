#include "tests/pages/gui/time_option_fixture.h"

#include <chrono>

#include <wx/dateevt.h>
#include <wx/intl.h>

#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "pages/app_page_option.h"
#include "pages/app_page_time.h"
#include "pages/control_ids.h"
#include "platform/storage/system_time.h"
#include "tests/support/gui_test_support.h"

namespace timeopt_test {

namespace {

constexpr auto kWait = std::chrono::seconds(5);

const wxString kStatusTexts[kPageStateCount] = {"DVR Connected", "DVR Disconnected",
                                                "No SD Card Detected", "", ""};
const wxString kStatusPictures[kPageStateCount] = {
    "IDR_STATUS_CONNECTED", "IDR_STATUS_DISCONNECTED", "IDR_STATUS_WARNING", "IDR_STATUS_TICK",
    "IDR_STATUS_WARNING"};

template <class Page>
layout_Page* Create(PageFactory& factory, PageId id) {
  return new Page(factory, id);
}

// The two pages this window can hold; the model pages have no creator here.
PageRegistry TimeAndOptionRegistry() {
  PageRegistry registry{};
  for (int id = 0; id < PAGE_COUNT; ++id) registry[id] = {kPageKinds[id], nullptr};
  registry[PAGE_ID_TIME].creator = &Create<app_pageTime>;
  registry[PAGE_ID_OPTION].creator = &Create<app_pageOption>;
  return registry;
}

}  // namespace

PageFrame::PageFrame()
    : wxFrame(nullptr, wxID_ANY, "Kemrith", wxPoint(0, 0), wxSize(660, 586),
              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)) {
  Bind(wxEVT_RADIOBUTTON, &PageFrame::OnControlChanged, this, ID_TIME_MODE_RADIO);
  Bind(wxEVT_RADIOBUTTON, &PageFrame::OnControlChanged, this, ID_OPTION_RADIO);
  Bind(wxEVT_COMBOBOX, &PageFrame::OnControlChanged, this, ID_LANGUAGE_COMBO);
  Bind(wxEVT_COMBOBOX, &PageFrame::OnControlChanged, this, ID_SETTINGS_MODE_COMBO);
  Bind(wxEVT_DATE_CHANGED, &PageFrame::OnDateChanged, this, ID_DATE_PICKER);
}

void PageFrame::OnControlChanged(wxCommandEvent& event) {
  controlEvents.push_back(event.GetId());
  if (shown == nullptr) return;
  shown->UpdateDependents();
  if (!shownOnTimeTab) shown->SetState(PAGE_STATE_CHANGED);
}

void PageFrame::OnDateChanged(wxDateEvent& event) {
  controlEvents.push_back(event.GetId());
  if (shown != nullptr) shown->SetState(PAGE_STATE_CHANGED);
}

void BoxNotice::ShowMessageBox(int id) {
  if (boxes != nullptr) boxes->Show(id);
}

void PageTest::SetUp() {
  frame = new PageFrame();
  frame->SetBackgroundColour(wxColour(235, 235, 235));
  status = new layout_Status(frame, kStatusTexts, kStatusPictures, wxSize(250, 38),
                             wxPoint(44, 10), *wxBLACK, 11);
  status->Move(20, 420);
  syncButton = new layout_SyncButton(frame, wxBitmap(), wxBitmap(), wxBitmap(), "", *wxBLACK,
                                     wxPoint(10, 10), nullptr, nullptr, 11);
  syncButton->SetSize(320, 420, 300, 38);
  const wxString tabLabels[TAB_COUNT] = {"Date Time", "Option", "Settings"};
  for (int i = 0; i < TAB_COUNT; ++i) {
    tabs[i] = new layout_Tab(frame, wxBitmap(), wxBitmap(), wxBitmap(), wxSize(100, 30),
                             i == TAB_TIME ? PAGE_ID_TIME : PAGE_ID_OPTION, tabLabels[i],
                             wxPoint(50, 8), *wxBLACK, nullptr);
    tabs[i]->SetSize(20 + 110 * i, 480, 100, 30);
  }
  boxes = std::make_unique<MessageBoxSet>(locale, frame);
  notice.boxes = boxes.get();
  bridge = std::make_unique<app_module_bridge>(
      info, [this](int32_t id, const MessagePayload&) { OnNotify(id); }, notice, storage);
  device = std::make_unique<dvr_interface>(storage);
  frame->Show();
}

void PageTest::TearDown() {
  StopLink();
  page.reset();  // before its panel goes with the frame
  boxes.reset();
  frame->Destroy();
  test_support::Pump(std::chrono::milliseconds(10));
  delete locale;
  locale = nullptr;
  if (m_nowSet) platform::SetUtcNowForTesting({});
  EXPECT_TRUE(storage.TakeProtocolErrors().empty());
}

void PageTest::SetNow(int64_t utcSeconds) {
  m_nowSet = true;
  platform::SetUtcNowForTesting([utcSeconds] { return utcSeconds; });
}

void PageTest::SetLocaleName(const std::string& name) {
  delete locale;
  locale = new wxLocale();
  // The "C" system locale always exists; the canonical name is what the
  // pages read.
  locale->Init(name, name, "C", false);
}

layout_Page* PageTest::MakePage(PageId id) {
  PageFactory factory(locale, settingsMode, frame, tabs, status, syncButton, bridge.get(),
                      boxes.get(), TimeAndOptionRegistry());
  page.reset(factory.CreatePage(id));
  frame->shown = page.get();
  frame->shownOnTimeTab = factory.GetPageInfo(id).tab == TAB_TIME;
  page->m_content->Move(20, 20);
  page->Show();
  return page.get();
}

bool PageTest::ConnectRecorder() {
  recorder = &storage.AddRecorder('D');
  bridge->Attach(device.get());
  device->Attach(bridge.get());
  device->Attach(device.get());
  bridge->Start();
  device->Start();
  m_linkStarted = true;
  device->ScanDrives();
  if (!WaitForNotifications(1) || !Settle()) return false;
  if (page) page->SetState(PAGE_STATE_CONNECTED);
  if (page) page->Show();
  return true;
}

void PageTest::StopLink() {
  if (!m_linkStarted) return;
  m_linkStarted = false;
  const bool stopped = device->Stop();
  bridge->Stop();
  if (stopped) {
    device->Detach(device.get());
    device->Detach(bridge.get());
  }
  bridge->Detach(device.get());
}

void PageTest::Sync() {
  page->Apply();
  if (frame->shown == page.get() && dynamic_cast<app_pageOption*>(page.get()) != nullptr)
    page->SetState(PAGE_STATE_SYNCED);
}

bool PageTest::Settle() {
  if (!m_linkStarted) return true;
  const auto end = std::chrono::steady_clock::now() + kWait;
  while (std::chrono::steady_clock::now() < end) {
    if (device->QueuedCount() == 0 && bridge->QueuedCount() == 0 && device->QueuedCount() == 0)
      return true;
    test_support::Pump(std::chrono::milliseconds(2));
  }
  return false;
}

int PageTest::ClockWrites() const {
  int count = 0;
  if (recorder == nullptr) return 0;
  for (const auto& command : recorder->Commands())
    if (command.kind == test_support::EmulatedCommandKind::kModeSelect &&
        command.page == test_support::EmulatedDrive::kPageClock)
      ++count;
  return count;
}

std::optional<uint32_t> PageTest::WaitForClockWrite(int count) {
  test_support::PumpUntil([&] { return ClockWrites() >= count; }, kWait);
  Settle();
  std::optional<uint32_t> last;
  if (recorder == nullptr) return last;
  for (const auto& command : recorder->Commands()) {
    if (command.kind != test_support::EmulatedCommandKind::kModeSelect ||
        command.page != test_support::EmulatedDrive::kPageClock || command.parameters.size() < 4)
      continue;
    const auto& p = command.parameters;
    last = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  return last;
}

int PageTest::StatusState() const { return status->m_state; }
wxString PageTest::StatusText() const { return status->m_text; }

std::string PageTest::Screenshot(const std::string& name) {
  return test_support::SaveScreenshot(*frame, name);
}

void PageTest::OnNotify(int32_t id) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_notifications.push_back(id);
  m_signal.notify_all();
}

bool PageTest::WaitForNotifications(size_t count) {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_signal.wait_for(lock, kWait, [&] { return m_notifications.size() >= count; });
}

}  // namespace timeopt_test
