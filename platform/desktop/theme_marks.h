#pragma once
// GTK's built-in theme draws the marks of ticked check boxes and chosen
// radio buttons from SVG pictures, and names pre-rendered PNGs of the same
// marks as their fallback. At a scale of 1 both give the same pixels, but the
// SVG path loads an SVG renderer into the process (some 8 MiB resident) and
// renders each mark anew for every style it is drawn in. While the desktop
// uses that theme on screens of scale 1, the marks come from the PNGs; with
// any other theme or scale the theme's own rules stay in force.

void DrawThemeMarksFromPngs();

// Whether the marks come from the PNGs now.
bool ThemeMarksComeFromPngs();
