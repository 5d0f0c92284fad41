// Setup's window under Xvfb: its controls, Cancel, the cases without a usable
// opener, and the real run through a fake installer registered for .msi the
// way a desktop registers Wine's (tests/setup/scratch_desktop.h).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "setup/setup_app.h"
#include "setup/setup_frame.h"
#include "tests/setup/scratch_desktop.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/real_keys.h"

namespace fs = std::filesystem;

namespace {

// A working directory of its own in the scratch desktop, and the fake
// installer's record cleared.
class SetupDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
    m_root = desktop.root;
    m_record = desktop.record;
    m_release = desktop.release;
    m_work = m_root / "Work Folder";
    fs::create_directories(m_work);
    ClearRun();
    m_oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(m_work.string()));
  }

  void TearDown() override {
    wxSetWorkingDirectory(m_oldCwd);
    ClearRun();
    std::error_code ec;
    fs::remove_all(m_work, ec);
  }

  void ClearRun() {
    fs::remove(m_record);
    fs::remove(m_release);
  }

  // What the fake installer got: WINEPREFIX, its folder, then its
  // arguments; nothing when it did not run.
  std::optional<std::vector<std::string>> RecordedArguments() const {
    std::ifstream in(m_record, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
      args.push_back(all.substr(start, end - start));
    return args;
  }

  static void Click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  static bool Gone(const wxWeakRef<wxMainFrame>& frame) {
    return test_support::PumpUntil([&] { return !frame; });
  }

  // Clicks OK and returns the one message box it showed.
  std::optional<test_support::ShownDialog> RefusedBox(const wxWeakRef<wxMainFrame>& frame) {
    test_support::ScopedModalAnswer answer(wxID_OK);
    Click(frame->GetOkButton());
    EXPECT_EQ(answer.shown().size(), 1u);
    if (answer.shown().size() != 1) return std::nullopt;
    const test_support::ShownDialog& box = answer.shown()[0];
    EXPECT_TRUE(box.isMessageBox);
    EXPECT_EQ(box.title, "Kemrith Setup");
    EXPECT_TRUE(box.style & wxICON_ERROR);
    return box;
  }

  fs::path m_root, m_work, m_record, m_release;
  wxString m_oldCwd;
};

using SetupWindow = SetupDesktop;

TEST_F(SetupWindow, ControlsAndGeometry) {
  wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({});
  ASSERT_TRUE(frame);
  test_support::Pump();

  EXPECT_EQ(frame->GetTitle(), "Kemrith Setup");
  EXPECT_EQ(frame->GetName(), "frame");
  // The client area's size, under a window manager's frame too.
  EXPECT_EQ(frame->GetClientSize(), wxSize(270, 120));
  EXPECT_EQ(frame->GetParent(), nullptr);
  const long style = frame->GetWindowStyleFlag();
  EXPECT_FALSE(style & wxRESIZE_BORDER);
  EXPECT_FALSE(style & wxMAXIMIZE_BOX);
  EXPECT_TRUE(style & wxMINIMIZE_BOX);
  EXPECT_TRUE(style & wxCLOSE_BOX);
  EXPECT_EQ(frame->GetIcons().GetIconCount(), 6u);
  EXPECT_TRUE(frame->GetIcons().GetIcon(wxSize(32, 32)).IsOk());
  EXPECT_EQ(frame->GetPackageName(), "Kemrith1011.msi");

  // Centred on the 1280 x 1024 screen.
  const wxPoint pos = frame->GetPosition();
  EXPECT_NEAR(pos.x, (1280 - 270) / 2, 1);
  EXPECT_NEAR(pos.y, (1024 - 120) / 2, 1);

  wxComboBox* list = frame->GetLanguageList();
  auto* panel = dynamic_cast<wxPanel*>(list->GetParent());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetParent(), frame.get());
  // Made 270 x 110; as the frame's only child wx stretches it over the client area.
  EXPECT_EQ(panel->GetSize(), frame->GetClientSize());
  EXPECT_EQ(panel->GetBackgroundColour(), wxColour(240, 240, 240));

  struct Placed {
    wxWindow* window;
    int id;
    wxRect rect;
    const char* label;
  };
  const Placed placed[] = {
      {list, ID_LANGUAGE_LIST, wxRect(11, 11, 233, 24), nullptr},
      {frame->GetOkButton(), ID_OK_BUTTON, wxRect(88, 47, 75, 24), "OK"},
      {frame->GetCancelButton(), ID_CANCEL_BUTTON, wxRect(170, 47, 75, 24), "Cancel"},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.id);
    EXPECT_EQ(p.window->GetId(), p.id);
    EXPECT_EQ(p.window->GetParent(), panel);
    EXPECT_EQ(p.window->GetPosition(), p.rect.GetPosition());
    EXPECT_EQ(p.window->GetSize(), p.rect.GetSize());
    EXPECT_TRUE(p.window->IsShown());
    if (p.label) {
      EXPECT_EQ(p.window->GetLabel(), p.label);
    }
  }

  EXPECT_TRUE(list->HasFlag(wxCB_READONLY));
  ASSERT_EQ(list->GetCount(), 5u);
  EXPECT_EQ(list->GetString(4), wxString(L"Fran\u00E7ais"));
  EXPECT_EQ(list->GetSelection(), 0);
  EXPECT_EQ(list->GetValue(), "English");

  EXPECT_EQ(frame->GetProgressText()->GetParent(), panel);
  EXPECT_FALSE(frame->GetProgressText()->IsShown());
  EXPECT_EQ(frame->GetProgressText()->GetLabel(), "Installation in progress...");

  EXPECT_FALSE(test_support::SaveScreenshot(*frame, "setup_window").empty());
  frame->Destroy();
  EXPECT_TRUE(Gone(frame));
}

// A click with the real pointer on the list's text, not on its small arrow,
// opens the list, as a click anywhere on GTK's own lists does; Escape closes
// it with its choice as it was. Over the text the pointer is the arrow, not
// the text cursor: nothing there can be written.
TEST_F(SetupWindow, AClickOnTheListsTextOpensIt) {
  wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({});
  ASSERT_TRUE(frame);
  wxComboBox* list = frame->GetLanguageList();
  ASSERT_TRUE(test_support::TakeKeyboard(*frame, wxPoint(4, 4)));  // the panel's margin
  bool open = false;
  list->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent&) { open = true; });
  list->Bind(wxEVT_COMBOBOX_CLOSEUP, [&](wxCommandEvent&) { open = false; });
  wxUIActionSimulator pointer;
  GtkWidget* text = gtk_bin_get_child(GTK_BIN(list->GetHandle()));
  ASSERT_NE(text, nullptr);
  // GTK chooses the cursor as the pointer crosses into the text.
  bool entered = false;
  const auto enter = +[](GtkWidget*, GdkEvent*, gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return FALSE;
  };
  const gulong handler = g_signal_connect(text, "enter-notify-event", G_CALLBACK(enter), &entered);
  pointer.MouseMove(list->ClientToScreen(wxPoint(12, list->GetClientSize().y / 2)));
  ASSERT_TRUE(test_support::PumpUntil([&] { return entered; }));
  g_signal_handler_disconnect(text, handler);
  gdk_display_sync(gdk_display_get_default());  // the cursor chosen has reached the X server
  EXPECT_NE(test_support::ShownCursorName(), "text");
  pointer.MouseClick();
  EXPECT_TRUE(test_support::PumpUntil([&] { return open; }));
  pointer.Char(WXK_ESCAPE);
  EXPECT_TRUE(test_support::PumpUntil([&] { return !open; }));
  EXPECT_EQ(list->GetSelection(), 0);
  frame->Destroy();
  EXPECT_TRUE(Gone(frame));
}

TEST_F(SetupWindow, CommandLineNamesThePackageOnlyWhenItHasOneArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* package;
  };
  const Case cases[] = {
      {{}, "Kemrith1011.msi"},
      {{"Other.msi"}, "Other.msi"},
      {{"--display=:0"}, "--display=:0"},  // not an option: Setup parses nothing
      {{"sub dir/it's.msi"}, "sub dir/it's.msi"},
      {{"a.msi", "b.msi"}, "Kemrith1011.msi"},
      {{"a.msi", "b.msi", "c.msi"}, "Kemrith1011.msi"},
  };
  for (const Case& c : cases) {
    wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow(c.args);
    EXPECT_EQ(frame->GetPackageName().utf8_string(), c.package);
    frame->Destroy();
    EXPECT_TRUE(Gone(frame));
  }
}

TEST_F(SetupWindow, CancelAndCloseBoxRunNothing) {
  for (const bool closeBox : {false, true}) {
    wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({});
    test_support::Pump();
    if (closeBox)
      frame->Close();
    else
      Click(frame->GetCancelButton());
    EXPECT_TRUE(Gone(frame));
  }
  EXPECT_FALSE(RecordedArguments());
}

// Without an opener it can start, Setup runs nothing and says why, instead of
// closing as if the installation had run.
TEST_F(SetupWindow, WithoutAUsableOpenerSaysWhyAndRunsNothing) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  const std::string gone = desktop.goneProgram.string();
  const std::string broken = desktop.brokenProgram.string();
  const std::string installer = desktop.installer.string();
  const std::string badexec = (desktop.dataHome / "applications" / "kemrith-bad-exec.desktop").string();
  const std::string brokenQuote =
      (desktop.dataHome / "applications" / "kemrith-broken-quote.desktop").string();
  const std::string noExec = (desktop.dataHome / "applications" / "kemrith-no-exec.desktop").string();
  const std::string interpreter = (m_root / "no-such-interpreter" / "sh").string();
  struct Case {
    const char* package;
    std::string reason;
    // Where the system says why: `reason` is the start, this is in the rest.
    std::string systemReasonNames = "";
  };
  const Case cases[] = {
      {"Kemrith1011.nohandler", "no program is registered to open \".nohandler\" files."},
      {"Kemrith1011.unknownext", "no program is registered to open \".unknownext\" files."},
      // Registered, but the desktop leaves the opener out: not installed.
      {"Kemrith1011.tryexec", "\"Try Exec\", registered to open \".tryexec\" files, is not "
                              "installed: its program \"" + gone + "\" cannot be found."},
      {"Kemrith1011.noprogram", "\"No Program\", registered to open \".noprogram\" files, is not "
                                "installed: its program \"" + gone + "\" cannot be found."},
      {"Kemrith1011.noentry", "\"kemrith-not-there.desktop\", registered to open \".noentry\" "
                              "files, is not installed: its desktop entry cannot be found."},
      {"Kemrith1011.badexec", "the command line of \"Bad Exec\", registered to open \".badexec\" "
                              "files, cannot be used (" + badexec + ")."},
      // Its program after env does not exist: the case wx's lower-casing made
      // of every opener with capitals in its path.
      {"Kemrith1011.gone", "\"Gone Wine\", registered to open \".gone\" files, cannot start its "
                           "program \"" + gone + "\"."},
      // The program exists but cannot be executed: its interpreter is
      // missing, after env or on its own.
      {"Kemrith1011.broken", "\"Broken Wine\", registered to open \".broken\" files, cannot start "
                             "its program \"" + broken + "\": its interpreter \"" + interpreter +
                             "\" cannot be found."},
      {"Kemrith1011.brokendirect", "\"Broken Direct\", registered to open \".brokendirect\" files, "
                                   "cannot start its program \"" + broken + "\": its interpreter \"" +
                                   interpreter + "\" cannot be found."},
      // Its Exec cannot be split: the desktop leaves it out, but it is registered.
      {"Kemrith1011.brokenquote", "the command line of \"Broken Quoting\", registered to open "
                                  "\".brokenquote\" files, cannot be used (" + brokenQuote + ")."},
      // Deleted by the user (Hidden), though GIO still gives it as the default.
      {"Kemrith1011.hidden", "no program is registered to open \".hidden\" files."},
      // The user's copy deleted, the system's installed, and the default for
      // the type it is a kind of too.
      {"Kemrith1011.deleted", "no program is registered to open \".deleted\" files."},
      // The desktop's default has no command line; the one after it has one.
      {"Kemrith1011.noexec", "the command line of \"No Exec\", registered to open \".noexec\" "
                             "files, cannot be used (" + noExec + ")."},
      // Registered ids that are paths outside the applications folders.
      {"Kemrith1011.outside", "no program is registered to open \".outside\" files."},
      {"Kemrith1011.absolute", "no program is registered to open \".absolute\" files."},
      {"Kemrith1011.dashed", "\"..-outside.desktop\", registered to open \".dashed\" files, is not "
                             "installed: its desktop entry cannot be found."},
      // A 4 MB flood of one id.
      {"Kemrith1011.flood", "no program is registered to open \".flood\" files."},
      // Its folder does not exist, is relative, is a file.
      {"Kemrith1011.nofolder", "\"No Folder\", registered to open \".nofolder\" files, cannot "
                               "start its program \"" + installer + "\": ",
       desktop.missingFolder.string()},
      {"Kemrith1011.relativefolder", "\"Relative Folder\", registered to open \".relativefolder\" "
                                     "files, cannot start its program \"" + installer + "\": its "
                                     "folder \"Home Of Alice\" is not a full path."},
      {"Kemrith1011.filefolder", "\"File Folder\", registered to open \".filefolder\" files, "
                                 "cannot start its program \"" + installer + "\": ", installer},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (!desktop.brokenLoaderProgram.empty()) {
    // An ELF program whose loader is missing.
    all.push_back({"Kemrith1011.brokenloader",
                   "\"Broken Loader\", registered to open \".brokenloader\" files, cannot start its "
                   "program \"" + desktop.brokenLoaderProgram.string() + "\": its interpreter \"" +
                   desktop.missingLoader + "\" cannot be found."});
  }
  // A relative Path is refused even where Setup's folder holds that folder.
  fs::create_directories(m_work / desktop.handlerFolder.filename());
  for (const Case& c : all) {
    SCOPED_TRACE(c.package);
    wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({c.package});
    frame->GetLanguageList()->SetSelection(3);
    const std::optional<test_support::ShownDialog> box = RefusedBox(frame);
    if (!box) continue;  // RefusedBox said what it saw instead
    const std::string intro = std::string("The installer package \"") + c.package +
                              "\" cannot be opened on this system:\n";
    const std::string message = box->message.utf8_string();
    if (c.systemReasonNames.empty()) {
      EXPECT_EQ(message, intro + c.reason);
    } else {
      const size_t fixed = intro.size() + c.reason.size();
      EXPECT_EQ(message.substr(0, fixed), intro + c.reason);
      EXPECT_NE(message.find(c.systemReasonNames, fixed), std::string::npos) << message;
      EXPECT_EQ(message.back(), '.');
    }
    // The system's reason comes with the same quotation marks as the rest.
    EXPECT_EQ(box->message.find_first_of(wxString(L"\u201C\u201D")), wxString::npos) << message;
    EXPECT_TRUE(Gone(frame));
  }
  EXPECT_FALSE(RecordedArguments());
}

// Through env the package would become the program, and a package without
// an ELF or #! header would go to the shell (a medium may show every file as
// executable): such a command line is refused and nothing runs.
TEST_F(SetupWindow, ThePackageIsNeverTheProgram) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  const fs::path marker = m_root / "the package ran";
  struct Case {
    const char* extension;
    const char* name;
    const char* entry;
  };
  const Case cases[] = {
      {"envfile", "Env File", "kemrith-env-file.desktop"},        // env A=B %f
      {"envalone", "Env Alone", "kemrith-env-alone.desktop"},     // env %f
      {"envbare", "Env Bare", "kemrith-env-bare.desktop"},        // env, the file appended
      {"envassign", "Env Assign", "kemrith-env-assign.desktop"},  // env A=B, the file appended
      {"envoption", "Env Option", "kemrith-env-option.desktop"},  // env -i %f
      {"envchdir", "Env Chdir", "kemrith-env-chdir.desktop"},     // /usr/bin/env -C <folder> %f
      // A lone "-" after "--" is env's -i, not its program.
      {"envdash", "Env Dash", "kemrith-env-dash.desktop"},                        // env -- - %f
      {"envignoredash", "Env Ignore Dash", "kemrith-env-ignore-dash.desktop"},    // env -i -- - %f
      {"envdashassign", "Env Dash Assign", "kemrith-env-dash-assign.desktop"},    // /usr/bin/env -- - A=B %f
      {"envunsetdash", "Env Unset Dash", "kemrith-env-unset-dash.desktop"},       // env -u X -- - %f
      // env that starts env again, and env reached by another way than its name.
      {"envenv", "Env Env", "kemrith-env-env.desktop"},                    // env env %f
      {"envdashenv", "Env Dash Env", "kemrith-env-dash-env.desktop"},      // env -- env -- %f
      {"envignoreenv", "Env Ignore Env", "kemrith-env-ignore-env.desktop"},  // env -i env %f
      {"envchdirenv", "Env Chdir Env", "kemrith-env-chdir-env.desktop"},   // env -C /usr/bin ./env %f
      {"envrelative", "Env Relative", "kemrith-env-relative.desktop"},     // ../../usr/bin/env %f from its Path
      {"envlink", "Env Link", "kemrith-env-link.desktop"},                 // a link to env of the user's
  };
  for (const int selection : {0, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.extension);
      // An installer package's header, then what the shell would run.
      const std::string package = std::string("Kemrith1011.") + c.extension;
      std::ofstream(m_work / package, std::ios::binary)
          << "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\n/usr/bin/touch '" << marker.string() << "'\n";
      fs::permissions(m_work / package, fs::perms::owner_all);
      wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({package});
      frame->GetLanguageList()->SetSelection(selection);
      const std::optional<test_support::ShownDialog> box = RefusedBox(frame);
      EXPECT_FALSE(fs::exists(marker)) << "the package ran";
      fs::remove(marker);
      if (!box) continue;  // RefusedBox said what it saw instead
      EXPECT_EQ(box->message.utf8_string(),
                "The installer package \"" + package + "\" cannot be opened on this system:\nthe "
                "command line of \"" + c.name + "\", registered to open \"." + c.extension +
                "\" files, cannot be used (" +
                (desktop.dataHome / "applications" / c.entry).string() + ").");
      EXPECT_TRUE(Gone(frame));
    }
  }
  EXPECT_FALSE(RecordedArguments());
}

// OK's whole path, to its message box, with twenty ids of one huge hidden
// entry reads at most about twice what it does with one id: what the lookup
// reads of the desktop's files is bounded however many ids a list holds.
TEST_F(SetupWindow, TwentyHiddenIdsCostOkAboutTwiceOne) {
  const setup_test::TwentyIds ids;
  const auto workOfOk = [&](const std::string& extension) {
    wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({"Kemrith1011." + extension});
    test_support::Pump();
    std::optional<test_support::ShownDialog> box;
    const DesktopFilesRead read = setup_test::FilesReadBy([&] { box = RefusedBox(frame); });
    if (box) {
      EXPECT_EQ(box->message.utf8_string(),
                "The installer package \"Kemrith1011." + extension +
                    "\" cannot be opened on this system:\n\"kemrith-many-link-0.desktop\", "
                    "registered to open \"." +
                    extension + "\" files, is not installed: its desktop entry cannot be found.");
    }
    EXPECT_TRUE(Gone(frame));
    return read;
  };
  const DesktopFilesRead one = workOfOk("hugeone"), twenty = workOfOk("hugetwenty");
  EXPECT_LE(twenty.bytes, 2 * one.bytes)
      << twenty.bytes << " bytes for twenty, " << one.bytes << " for one";
  EXPECT_LE(twenty.entryBytes, 2 * one.entryBytes)
      << twenty.entryBytes << " bytes of entries for twenty, " << one.entryBytes << " for one";
  EXPECT_FALSE(RecordedArguments());
}

// A FIFO as the registered entry, as the user's mimeapps.list or as the
// applications folder's cache: OK is answered within seconds, by the box of
// what is left. Should OK wait for a writer, one comes after the limit, over
// and over, so that the test fails rather than hangs.
TEST_F(SetupWindow, AFifoAmongTheListsAndEntriesIsAnsweredWithinSeconds) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  const struct {
    const char* package;
    fs::path fifo;
    bool put;  // the test puts the FIFO in the file's place; else it is there
    std::string reason;
  } cases[] = {
      {"Kemrith1011.fifoentry", desktop.fifoEntry, false,
       "\"kemrith-fifo-entry.desktop\", registered to open \".fifoentry\" files, is not installed: its "
       "desktop entry cannot be found."},
      {"Kemrith1011.nohandler", desktop.configHome / "mimeapps.list", true,
       "no program is registered to open \".nohandler\" files."},
      {"Kemrith1011.nohandler", desktop.dataHome / "applications" / "mimeinfo.cache", true,
       "no program is registered to open \".nohandler\" files."},
  };
  const std::chrono::seconds limit(5 * test_support::kTimeScale);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fifo.string());
    std::optional<setup_test::FifoInPlaceOf> fifo;
    if (c.put) fifo.emplace(c.fifo);
    wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({c.package});
    test_support::Pump();
    std::promise<void> answered;
    bool waited = false;
    std::thread writer([&, done = answered.get_future()] {
      if (done.wait_for(limit) == std::future_status::ready) return;
      waited = true;
      while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = open(c.fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
      }
    });
    const std::optional<test_support::ShownDialog> box = RefusedBox(frame);
    answered.set_value();
    writer.join();
    EXPECT_FALSE(waited) << "OK waited for a writer of " << c.fifo;
    if (box) {
      EXPECT_EQ(box->message.utf8_string(), std::string("The installer package \"") + c.package +
                                                "\" cannot be opened on this system:\n" + c.reason);
    }
    EXPECT_TRUE(Gone(frame));
  }
  EXPECT_FALSE(RecordedArguments());
}

// While a message box runs for real, a timer looks at where GTK put it and
// its button, takes a picture of it and presses the button.
class MessageBoxWatch : public wxTimer {
 public:
  explicit MessageBoxWatch(std::string screenshot) : m_screenshot(std::move(screenshot)) { Start(10); }
  void Notify() override {
    GtkWidget* box = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
      if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
        box = GTK_WIDGET(w->data);
    g_list_free(windows);
    if (box == nullptr) return;  // not shown yet
    if (m_drawn == 0) {
      if (m_drawing == nullptr) {
        m_drawing = box;
        g_signal_connect_after(box, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer drawn) {
                                 ++*static_cast<int*>(drawn);
                                 return FALSE;
                               }),
                               &m_drawn);
      }
      return;  // not drawn yet
    }
    Stop();
    seen = true;
    GdkWindow* window = gtk_widget_get_window(box);
    gdk_window_get_frame_extents(window, &boxRect);
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(window), window);
    gdk_monitor_get_geometry(monitor, &screen);
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    if (button != nullptr) {
      int x = 0, y = 0, originX = 0, originY = 0;
      gdk_window_get_origin(window, &originX, &originY);
      gtk_widget_translate_coordinates(button, box, 0, 0, &x, &y);
      buttonRect = {originX + x, originY + y, gtk_widget_get_allocated_width(button),
                    gtk_widget_get_allocated_height(button)};
    }
    GdkRectangle visible{};
    if (gdk_rectangle_intersect(&boxRect, &screen, &visible)) {
      gdk_display_sync(gdk_window_get_display(window));
      GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), visible.x, visible.y,
                                                     visible.width, visible.height);
      if (pixels != nullptr) {
        wxImage image(visible.width, visible.height, false);
        const int stride = gdk_pixbuf_get_rowstride(pixels);
        const int channels = gdk_pixbuf_get_n_channels(pixels);
        for (int py = 0; py < visible.height; ++py)
          for (int px = 0; px < visible.width; ++px) {
            const guchar* p = gdk_pixbuf_get_pixels(pixels) + py * stride + px * channels;
            image.SetRGB(px, py, p[0], p[1], p[2]);
          }
        g_object_unref(pixels);
        test_support::SaveScreenPixels(image, m_screenshot);
      }
    }
    g_signal_handlers_disconnect_by_data(box, &m_drawn);
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  }

  bool seen = false;
  GdkRectangle boxRect{}, buttonRect{}, screen{};

 private:
  std::string m_screenshot;
  GtkWidget* m_drawing = nullptr;
  int m_drawn = 0;
};

// A message quotes a bounded part of what the desktop's files say, on one
// line: an entry's 60,000-character Name leaves the box and its button on
// the screen.
TEST_F(SetupWindow, AMessageBoxQuotingAHugeNameStaysOnTheScreen) {
  wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({"Kemrith1011.longname"});
  test_support::Pump();
  test_support::ScopedModalAnswer answer([](wxDialog&, const test_support::ShownDialog&) {
    return wxID_NONE;  // runs for real
  });
  MessageBoxWatch watch("setup_message_long_name");
  Click(frame->GetOkButton());
  ASSERT_EQ(answer.shown().size(), 1u);
  const std::string message = answer.shown()[0].message.utf8_string();
  EXPECT_EQ(message.rfind("The installer package \"Kemrith1011.longname\" cannot be opened on this "
                          "system:\n\"NNNN", 0),
            0u)
      << message.substr(0, 200);
  EXPECT_LT(answer.shown()[0].message.length(), 600u);
  ASSERT_TRUE(watch.seen);
  const GdkRectangle& box = watch.boxRect;
  const GdkRectangle& button = watch.buttonRect;
  EXPECT_GT(button.width, 0);
  EXPECT_LE(box.width, watch.screen.width * 3 / 4) << box.width << " x " << box.height;
  EXPECT_LE(box.height, watch.screen.height / 2) << box.width << " x " << box.height;
  EXPECT_GE(button.y, watch.screen.y);
  EXPECT_LE(button.y + button.height, watch.screen.y + watch.screen.height);
  EXPECT_TRUE(Gone(frame));
}

// Setup's folder removed while it runs: there is no package to hand on, and
// no path made of nothing names a file at the root.
TEST_F(SetupWindow, APackageInAFolderThatIsGoneIsNotFound) {
  const fs::path folder = m_work / "Removed Folder";
  fs::create_directories(folder);
  ASSERT_TRUE(wxSetWorkingDirectory(folder.string()));
  fs::remove(folder);
  test_support::ScopedLogCapture log;
  wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({});
  const std::optional<test_support::ShownDialog> box = RefusedBox(frame);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->message, "The installer package \"Kemrith1011.msi\" cannot be found: the folder "
                          "Setup was started in no longer exists.");
  EXPECT_TRUE(log.entries().empty());
  EXPECT_TRUE(Gone(frame));
  EXPECT_FALSE(RecordedArguments());
}

// While the installer runs, a timer (the run keeps the event loop going)
// looks at the window, then lets the fake installer end.
class RunWatch : public wxTimer {
 public:
  RunWatch(wxMainFrame* frame, fs::path record, fs::path release, std::string screenshot)
      : m_frame(frame), m_record(std::move(record)), m_release(std::move(release)),
        m_screenshot(std::move(screenshot)) {
    Start(10);
  }
  void Notify() override {
    if (!fs::exists(m_record)) return;  // not started yet
    // Let the run's event loop repaint the window before it is looked at.
    if (!m_screenshot.empty() && ++m_ticks < 20) return;
    Stop();
    seen = true;
    frameEnabled = m_frame->IsEnabled();
    progressShown = m_frame->GetProgressText()->IsShown();
    progressLabel = m_frame->GetProgressText()->GetLabel();
    progressRect = m_frame->GetProgressText()->GetRect();
    listShown = m_frame->GetLanguageList()->IsShown();
    okShown = m_frame->GetOkButton()->IsShown();
    cancelShown = m_frame->GetCancelButton()->IsShown();
    if (!m_screenshot.empty()) test_support::SaveScreenshot(*m_frame, m_screenshot);
    std::ofstream(m_release) << "done\n";
  }

  bool seen = false, frameEnabled = true, progressShown = false, listShown = true, okShown = true,
       cancelShown = true;
  wxString progressLabel;
  wxRect progressRect;

 private:
  wxMainFrame* m_frame;
  fs::path m_record, m_release;
  std::string m_screenshot;
  int m_ticks = 0;
};

// The opener runs as the desktop registered it: its program path, its env
// word and a quoted word keep their capitals, blanks and escapes, it runs in
// the entry's folder, and the package and the transform are one argument each.
// An opener whose Exec has no field code for the file gets it last, as the
// desktop gives it (.nofile: no env, no Path). A program of the user's named
// env is no env (.wrapper).
TEST_F(SetupWindow, RunsTheRegisteredInstallerWithThePackageAndTransform) {
  const setup_test::ScratchDesktop& desktop = setup_test::Desktop();
  struct Case {
    int selection;
    const char* package;
    std::vector<std::string> extra;
    const wchar_t* progress;
  };
  const Case cases[] = {
      {0, "Kemrith1011.msi", {}, L"Installation in progress..."},
      {1, "it's a \"test\"; $(touch pwned) `id`.msi", {"TRANSFORMS=:zh-tw.mst"},
       L"\u5B89\u88DD\u9032\u884C\u4E2D..."},
      {2, "sub dir/--display=:0.msi", {"TRANSFORMS=:zh-cn.mst"}, L"\u5B89\u88C5\u8FDB\u884C\u4E2D..."},
      {3, "a;b|c&d>e %f 100%%.msi", {"TRANSFORMS=:de-de.mst"}, L"laufende Installation..."},
      {4, "Kemrith1011.msi", {"TRANSFORMS=:fr-fr.mst"}, L"installation en cours..."},
      {0, "Kemrith1011.nofile", {}, L"Installation in progress..."},
      {3, "it's a \"test\".nofile", {"TRANSFORMS=:de-de.mst"}, L"laufende Installation..."},
      {3, "Kemrith1011.wrapper", {"TRANSFORMS=:de-de.mst"}, L"laufende Installation..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    ClearRun();
    wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({c.package});
    frame->GetLanguageList()->SetSelection(c.selection);
    test_support::Pump();
    RunWatch watch(frame.get(), m_record, m_release,
                   c.selection == 1 ? "setup_installing_zh_tw" : "");
    Click(frame->GetOkButton());  // returns when the installer has ended

    ASSERT_TRUE(watch.seen);
    EXPECT_FALSE(watch.frameEnabled);
    EXPECT_TRUE(watch.progressShown);
    EXPECT_FALSE(watch.listShown);
    EXPECT_FALSE(watch.okShown);
    EXPECT_FALSE(watch.cancelShown);
    EXPECT_EQ(watch.progressLabel, wxString(c.progress));
    // Centred in 270 x 90 with the size the text has in its language.
    EXPECT_EQ(watch.progressRect.x, (270 - watch.progressRect.width) / 2);
    EXPECT_EQ(watch.progressRect.y, (90 - watch.progressRect.height) / 2);

    // WINEPREFIX, the folder it runs in (the entry's Path), its arguments.
    std::vector<std::string> expected{desktop.winePrefix.string(), desktop.handlerFolder.string(),
                                      desktop.msiTitleWord, "start", "/unix"};
    if (wxString(c.package).EndsWith(".nofile"))
      expected = {"(unset)", m_work.string(), "start", "/unix"};
    // The user's own program named env runs with its own arguments.
    if (wxString(c.package).EndsWith(".wrapper"))
      expected = {"(unset)", m_work.string(), "A=B", desktop.installer.string()};
    expected.push_back((m_work / c.package).string());
    expected.insert(expected.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(RecordedArguments(), expected);
    EXPECT_TRUE(Gone(frame));  // Setup ends once the run has returned
  }
  EXPECT_FALSE(fs::exists(m_work / "pwned"));
  EXPECT_FALSE(fs::exists(m_root / "pwned"));
}

}  // namespace
