// Setup's lookup of the desktop's opener on OK's whole path (the handler,
// then what is missing of one that is not installed) in the tests' scratch
// desktop: one and twenty ids of one huge hidden entry, of hidden entries of
// their own, and the twenty before the default. The tests count what the
// lookup reads (DesktopFilesReadSoFar); this is what that costs in time.

#include <benchmark/benchmark.h>

#include "setup/desktop_handler.h"
#include "tests/setup/scratch_desktop.h"

namespace {

constexpr const char* kTypes[] = {"application/x-kemrith-hugeone",
                                  "application/x-kemrith-hugetwenty",
                                  "application/x-kemrith-ownone", "application/x-kemrith-owntwenty",
                                  "application/x-kemrith-ownnext"};

void BM_OkLookup(benchmark::State& state) {
  const setup_test::TwentyIds ids;
  const wxString type = kTypes[state.range(0)];
  for (auto _ : state) {
    if (!FindDesktopHandler(type)) benchmark::DoNotOptimize(FindUninstalledHandler(type));
  }
  state.SetLabel(kTypes[state.range(0)]);
}
BENCHMARK(BM_OkLookup)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
