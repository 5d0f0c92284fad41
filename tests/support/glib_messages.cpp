// GLib's log writer for the GUI tests: a critical or warning from GTK, GDK,
// GLib or any other GLib domain fails the test that is running, so that no
// test run leaves one on standard error unnoticed.

#include <mutex>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>

#include "tests/support/gui_test_support.h"
#include "tests/support/private_display.h"

namespace test_support {

struct GLibMessageAccess {
  static void Add(ScopedGLibMessageCapture& capture, std::string text) {
    capture.m_messages.push_back(std::move(text));
  }
};

namespace {

std::mutex g_mutex;  // GLib logs from any thread
ScopedGLibMessageCapture* g_capture = nullptr;
int g_outsideTests = 0;

std::string FieldText(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (std::string(fields[i].key) != key || fields[i].value == nullptr) continue;
    const auto* text = static_cast<const char*>(fields[i].value);
    return fields[i].length < 0 ? std::string(text)
                                : std::string(text, static_cast<size_t>(fields[i].length));
  }
  return {};
}

// The private compositor has no input devices: GDK then finds no seat (nor
// its keyboard and pointer) and says so, from GTK's own start-up on. A
// desktop always has one.
bool IsSeatlessCompositorNoise(const std::string& domain, const std::string& message) {
  return OnSeatlessCompositor() && domain == "Gdk" &&
         (message.find("GDK_IS_SEAT (seat)") != std::string::npos ||
          message.find("GDK_IS_DEVICE (device)") != std::string::npos);
}

GLogWriterOutput CheckingWriter(GLogLevelFlags level, const GLogField* fields, gsize count,
                                gpointer) {
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    const std::string domain = FieldText(fields, count, "GLIB_DOMAIN");
    const std::string message = FieldText(fields, count, "MESSAGE");
    if (IsSeatlessCompositorNoise(domain, message)) return G_LOG_WRITER_HANDLED;
    const char* kind = (level & G_LOG_LEVEL_WARNING) != 0 ? "WARNING" : "CRITICAL";
    const std::string text = (domain.empty() ? "GLib" : domain) + "-" + kind + ": " + message;
    {
      std::lock_guard<std::mutex> guard(g_mutex);
      if (g_capture != nullptr) {
        GLibMessageAccess::Add(*g_capture, text);
        return G_LOG_WRITER_HANDLED;
      }
    }
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
      ADD_FAILURE() << text;
      return G_LOG_WRITER_HANDLED;
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    ++g_outsideTests;  // before or after the tests: fails the run in main()
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

void InstallGLibMessageCheck() { g_log_set_writer_func(CheckingWriter, nullptr, nullptr); }

int GLibMessagesOutsideTests() {
  std::lock_guard<std::mutex> guard(g_mutex);
  return g_outsideTests;
}

ScopedGLibMessageCapture::ScopedGLibMessageCapture() {
  std::lock_guard<std::mutex> guard(g_mutex);
  m_previous = g_capture;
  g_capture = this;
}

ScopedGLibMessageCapture::~ScopedGLibMessageCapture() {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_capture = m_previous;
}

std::vector<std::string> ScopedGLibMessageCapture::messages() const {
  std::lock_guard<std::mutex> guard(g_mutex);
  return m_messages;
}

}  // namespace test_support
