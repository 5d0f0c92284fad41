#pragma once
// X11 grabs the pointer on a press, so a left release always reaches the
// window that was pressed, wherever the pointer is. The kit's panels act on a
// release only inside themselves; this application-wide filter gives the
// panel under the pointer its release too, so that "press elsewhere, release
// over the button" still clicks it, as on Windows.

// Installs the filter once; later calls do nothing. The application shell
// calls it at start-up, tests in their set-up.
void InstallReleaseFilter();

// Removes it again (before the application object goes).
void RemoveReleaseFilter();
