#include "app/app.h"

#include <memory>

#include <wx/intl.h>
#include <wx/log.h>

#include "app/main_frame.h"
#include "app/startup.h"
#include "pages/stored_options.h"
#include "platform/desktop/option_store.h"
#include "platform/desktop/ready_signal.h"
#include "platform/desktop/toolkit_setup.h"

namespace {

// While start-up runs, log messages go to standard error: the library's GUI
// log target would turn the two start-up messages into modal boxes before
// the window is even shown.
class ScopedStartupLog {
 public:
  ScopedStartupLog() : m_stderr(new wxLogStderr), m_previous(wxLog::SetActiveTarget(m_stderr)) {}
  ~ScopedStartupLog() {
    wxLog::FlushActive();
    wxLog::SetActiveTarget(m_previous);
    delete m_stderr;
  }
  ScopedStartupLog(const ScopedStartupLog&) = delete;
  ScopedStartupLog& operator=(const ScopedStartupLog&) = delete;

 private:
  wxLog* m_stderr;
  wxLog* m_previous;
};

}  // namespace

bool wxUlmarPlayback::OnInit() {
  ScopedStartupLog startupLog;
  PrepareToolkit();
  auto* locale = new wxLocale;
  OptionKey key;
  const StoredOptions options = ReadStoredOptions(key);
  SetUpLocale(*locale, options.language);
  auto* frame = new wxMainFrame("Kemrith", wxSize(660, 586), locale, options.settingsMode);
  frame->Show(true);
  SignalReadyAtFirstIdle();
  return true;
}
