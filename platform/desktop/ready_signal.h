#pragma once
// For the start-up benchmark, which starts the program as a whole process:
// when KEMRITH_BENCH_READY_FD names an open file descriptor, one byte is
// written to it at the application's first idle after this call (made once
// the main window is shown) and the descriptor is closed. Without the
// variable nothing happens.

void SignalReadyAtFirstIdle();
