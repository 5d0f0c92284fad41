#pragma once
// What the program asks of the toolkit once GTK has started and before its
// first window: idle events only where asked, light windows under a dark
// theme, the theme's marks from its PNGs. The GUI tests' main asks the same,
// so that their windows behave and look as the program's.

void PrepareToolkit();
