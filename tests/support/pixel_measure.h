#pragma once
// What the eye reads off drawn pixels: luminance, contrast, and how filled
// the middle of a round mark is.

#include <algorithm>
#include <cmath>
#include <functional>

namespace test_support {

// sRGB's relative luminance of a colour of channels 0..1.
inline double Luminance(double r, double g, double b) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The contrast ratio of two luminances, 1 to 21.
inline double Contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mean luminance of a round mark's ring between a chosen radio's dot and
// its rim, the mark filling [left, right] x [top, bottom]; luminanceAt gives
// a pixel's, or below 0 where nothing is drawn. Below 0 for no such pixels.
inline double RingFill(int left, int right, int top, int bottom,
                       const std::function<double(int, int)>& luminanceAt) {
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  const double radius = (right - left + 1) / 2.0;
  double sum = 0;
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const double d = std::hypot(x - cx, y - cy) / radius;
      const double l = luminanceAt(x, y);
      if (d < 0.6 || d > 0.8 || l < 0) continue;
      sum += l;
      ++count;
    }
  }
  return count > 0 ? sum / count : -1.0;
}

}  // namespace test_support
