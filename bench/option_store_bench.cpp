// Reading the stored options as start-up does: a normal file, and files no
// writer of the tool makes but a hostile one could (one line of 200 MiB,
// three million lines), which the read's bound keeps near the normal one.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/option_store.h"

namespace {

namespace fs = std::filesystem;

// A configuration home of its own, with the options file as `write` makes it.
class ScratchOptions {
 public:
  template <typename Write>
  explicit ScratchOptions(Write write) {
    char pattern[] = "/tmp/kemrith-bench-options-XXXXXX";
    m_home = ::mkdtemp(pattern);
    fs::create_directories(m_home / "Tolvi");
    ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    const int fd = ::open((m_home / "Tolvi/Kemrith.conf").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    write(fd);
    ::close(fd);
  }
  ~ScratchOptions() { fs::remove_all(m_home); }
  ScratchOptions(const ScratchOptions&) = delete;
  ScratchOptions& operator=(const ScratchOptions&) = delete;

 private:
  fs::path m_home;
};

void Put(int fd, const std::string& text) {
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
}

void ReadAsStartup(benchmark::State& state) {
  for (auto _ : state) {
    OptionKey key;
    wxString language, version;
    std::uint32_t mode = 0;
    benchmark::DoNotOptimize(key.Open());
    key.QueryString("CurrentLanguage", language);
    key.QueryString("CurrentVersion", version);
    key.QueryDword("CurrentSettingsMode", mode);
    key.Close();
    benchmark::DoNotOptimize(mode);
  }
}

void BM_ReadNormalOptions(benchmark::State& state) {
  const ScratchOptions options([](int fd) { Put(fd, "CurrentLanguage=sz:de_DE\nCurrentSettingsMode=dword:1\n"); });
  ReadAsStartup(state);
}
BENCHMARK(BM_ReadNormalOptions)->Unit(benchmark::kMicrosecond);

void BM_ReadOneLineOf200MiB(benchmark::State& state) {
  const ScratchOptions options([](int fd) {
    Put(fd, "CurrentSettingsMode=dword:1\nCurrentLanguage=sz:");
    const std::string end = "\nCurrentVersion=sz:1.0.16\n";
    // Sparse: next to nothing is written.
    if (::pwrite(fd, end.data(), end.size(), (off_t{200} << 20) - off_t(end.size())) < 0) std::abort();
  });
  ReadAsStartup(state);
}
BENCHMARK(BM_ReadOneLineOf200MiB)->Unit(benchmark::kMicrosecond);

void BM_ReadThreeMillionLines(benchmark::State& state) {
  const ScratchOptions options([](int fd) {
    Put(fd, "CurrentSettingsMode=dword:1\n");
    std::string chunk;
    for (int i = 0; i < 3000000; i += 100000) {
      chunk.clear();
      for (int j = i; j < i + 100000; ++j) chunk.append("V").append(std::to_string(1000000 + j)).append("=sz:\n");
      Put(fd, chunk);
    }
    Put(fd, "CurrentLanguage=sz:de_DE\n");
  });
  ReadAsStartup(state);
}
BENCHMARK(BM_ReadThreeMillionLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
