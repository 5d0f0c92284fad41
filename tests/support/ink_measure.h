#pragma once
// What a place of a screenshot shows: its ground (the colour most of it
// has), how far what is drawn on it stands out, and the rows its ink fills.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "tests/support/pixel_measure.h"

namespace test_support {

// A pixel's luminance.
inline double PixelLuminance(unsigned char r, unsigned char g, unsigned char b) {
  return Luminance(r / 255.0, g / 255.0, b / 255.0);
}

inline double PixelLuminance(const wxImage& shot, int x, int y) {
  return PixelLuminance(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
}

struct Measured {
  double ground = 1.0;    // luminance
  double contrast = 1.0;  // of the pixel that stands out most
  std::vector<int> lines;  // ink height of each line of ink, top to bottom
  int top = -1;            // the first row with ink, in the shot; -1 for none
  int bottom = -1;         // the last
  int Tallest() const { return lines.empty() ? 0 : *std::max_element(lines.begin(), lines.end()); }
  bool HasInk() const { return top >= 0; }
  // The middle of the ink's rows (a row's own middle for one row).
  double InkCentre() const { return (top + bottom) / 2.0; }
};

// `lineCount`: how many lines of text the place holds (0: as many as the
// ink shows, split at every clear row).
inline Measured Measure(const wxImage& shot, wxRect place, size_t lineCount = 0) {
  place.Intersect(wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
  std::map<unsigned, int> counts;
  for (int y = place.y; y < place.GetBottom() + 1; ++y)
    for (int x = place.x; x < place.GetRight() + 1; ++x)
      ++counts[(shot.GetRed(x, y) << 16) | (shot.GetGreen(x, y) << 8) | shot.GetBlue(x, y)];
  Measured m;
  if (counts.empty()) return m;
  const unsigned ground =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
        return a.second < b.second;
      })->first;
  m.ground = PixelLuminance(ground >> 16, (ground >> 8) & 0xFF, ground & 0xFF);
  // Ink: pixels at least half as far from the ground as the text's own
  // colour (half covered by a glyph, as the toolkit blends its edges).
  const int g[3] = {static_cast<int>(ground >> 16), static_cast<int>((ground >> 8) & 0xFF),
                    static_cast<int>(ground & 0xFF)};
  auto distance = [&](int x, int y) {
    return std::max({std::abs(shot.GetRed(x, y) - g[0]), std::abs(shot.GetGreen(x, y) - g[1]),
                     std::abs(shot.GetBlue(x, y) - g[2])});
  };
  int farthest = 0;
  for (int y = place.y; y < place.GetBottom() + 1; ++y) {
    for (int x = place.x; x < place.GetRight() + 1; ++x) {
      farthest = std::max(farthest, distance(x, y));
      m.contrast = std::max(m.contrast, Contrast(PixelLuminance(shot, x, y), m.ground));
    }
  }
  // Runs of rows with ink: [first, last].
  std::vector<std::pair<int, int>> runs;
  for (int y = place.y; y < place.GetBottom() + 1 && farthest > 0; ++y) {
    bool ink = false;
    for (int x = place.x; x < place.GetRight() + 1 && !ink; ++x) ink = 2 * distance(x, y) >= farthest;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == y - 1) {
      runs.back().second = y;
    } else {
      runs.emplace_back(y, y);
    }
  }
  if (!runs.empty()) {
    m.top = runs.front().first;
    m.bottom = runs.back().second;
  }
  // A glyph's strokes may leave a clear row inside it: the gaps between the
  // lines of a text are its widest ones.
  while (lineCount > 0 && runs.size() > lineCount) {
    size_t narrowest = 1;
    for (size_t i = 1; i < runs.size(); ++i)
      if (runs[i].first - runs[i - 1].second < runs[narrowest].first - runs[narrowest - 1].second)
        narrowest = i;
    runs[narrowest - 1].second = runs[narrowest].second;
    runs.erase(runs.begin() + static_cast<long>(narrowest));
  }
  for (const auto& [first, last] : runs) m.lines.push_back(last - first + 1);
  return m;
}

}  // namespace test_support
