/*
 * Finds the top at which to place a text so that the middle of its ink sits on a given centre,
 * measuring that middle only once for each font, underline and text.
 */
#include "layout/text_place.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "layout/text_fit.h"
#include "platform/desktop/text_metrics.h"

namespace layout_text {

int CentredTop(const wxString& text, const wxFont& font, double centre) {
  // The middle of the text's ink below the top of its first line.
  static std::unordered_map<std::string, double> cache;
  const std::string key = font.GetNativeFontInfoDesc().utf8_string() +
                          (font.GetUnderlined() ? "_" : "") + '\x1f' + text.utf8_string();
  auto found = cache.find(key);
  if (found == cache.end()) {
    const InkSpan ink = InkRows(font, text);
    const double middle =
        ink.height > 0 ? ink.top + ink.height / 2.0 : TextExtent(text, font).y / 2.0;
    found = cache.emplace(key, middle).first;
  }
  // For example, a centre of 40 and an ink middle of 6.5 give lround(33.5), which is a top of 34.
  return static_cast<int>(std::lround(centre - found->second));
}

}  // namespace layout_text
