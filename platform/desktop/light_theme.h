#pragma once
// The program's windows are light whatever the desktop's style: the pages
// are white, the tab column light grey, the banner and the sync row
// pictures. Under a dark theme (a dark variant by GTK_THEME=Name:dark or the
// desktop's preference, or a dark theme of its own such as Adwaita-dark) the
// toolkit would draw light texts and dark controls on them. While the
// desktop's theme is dark, its light variant is laid over it for every
// window of the program, or, where it has none, the toolkit's built-in light
// theme; changes of the theme or its variant are followed.

void KeepWindowsLight();

// Whether a light theme is laid over the desktop's now.
bool WindowsAreKeptLight();

// The priority of the laid-over theme among the style sheets: just above
// the desktop's theme (which GTK 3 adds at the settings' priority), below
// everything the program or the user adds.
unsigned LightThemePriority();
