// The GUI tests' check on GLib's log: a critical or warning of GTK, GDK or
// GLib fails the test that runs when it comes, be it a real one from GTK.

#include <glib.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/scrolwin.h>

#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

TEST(GLibMessageCheck, ACriticalOrWarningOfAnyDomainFailsTheRunningTest) {
  EXPECT_NONFATAL_FAILURE(
      g_log("Gtk", G_LOG_LEVEL_CRITICAL, "gtk_box_gadget_distribute: assertion 'size >= 0' failed"),
      "Gtk-CRITICAL: gtk_box_gadget_distribute: assertion 'size >= 0' failed");
  EXPECT_NONFATAL_FAILURE(g_log("GLib-GObject", G_LOG_LEVEL_WARNING, "invalid cast"),
                          "GLib-GObject-WARNING: invalid cast");
  EXPECT_NONFATAL_FAILURE(g_log(nullptr, G_LOG_LEVEL_CRITICAL, "no domain"),
                          "GLib-CRITICAL: no domain");
}

TEST(GLibMessageCheck, InformationAndDebugOutputPass) {
  g_log("Gtk", G_LOG_LEVEL_INFO, "information");
  g_log("Gtk", G_LOG_LEVEL_DEBUG, "debug output");
}

using GLibMessageWindowTest = layout_test::KitTest;

// A scrolled window too small for its own scroll bar: GTK itself complains.
TEST_F(GLibMessageWindowTest, GtksOwnCriticalsReachTheCheck) {
  test_support::ScopedGLibMessageCapture capture;
  auto* window = new wxScrolled<wxWindow>(owner, wxID_ANY, wxPoint(0, 0), wxSize(10, 10),
                                          wxVSCROLL);
  window->SetScrollRate(0, 10);
  window->SetVirtualSize(10, 1000);
  EXPECT_TRUE(test_support::PumpUntil([&] { return !capture.messages().empty(); }));
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_EQ(capture.messages()[0].rfind("Gtk-CRITICAL: gtk_box_gadget_distribute", 0), 0u)
      << capture.messages()[0];
  window->Destroy();
}

}  // namespace
