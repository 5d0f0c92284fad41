#include "layout/text_fit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/window.h>

#include "platform/desktop/exact_font.h"
#include "platform/desktop/text_metrics.h"

namespace layout_text {

namespace {

// The design font's line: an 8-point dialog font at 96 pixels per inch.
constexpr int kDesignLineHeight = 13;
constexpr double kStep = 0.25;  // design points
// GTK rounds a label's fractional extent up where a device context rounds it
// down: a control gets the pixel more.
const wxSize kRounding{1, 1};

// Sizes are counted in the design's points: points at the 96 pixels per inch
// the layout was drawn at. A size so counted takes the same pixels at every
// text scale, as the layout's places do: a larger text scale (GDK_DPI_SCALE)
// then never draws a text smaller, nor two texts of one role at two sizes.
constexpr double kDesignResolution = 96.0;

double PointsPerDesignPoint() {
  static const double ratio = kDesignResolution / TextResolution();
  return ratio;
}

double DesignSize(const wxFont& font) {
  // Pango keeps sizes in 1024ths of a point: the design size they came from.
  return std::round(font.GetFractionalPointSize() / PointsPerDesignPoint() * 1000) / 1000;
}

std::string FontKey(const wxFont& font) { return font.GetNativeFontInfoDesc().utf8_string(); }

// A size the font can take: quarter design points.
double Quantised(double design) { return std::floor(design / kStep) * kStep; }

wxFont WithDesignSize(const wxFont& font, double design) {
  wxFont sized = font;
  sized.SetFractionalPointSize(design * PointsPerDesignPoint());
  return sized;
}

// Chinese and Japanese glyphs, and the full-width forms set with them.
bool IsWide(wxUniChar c) {
  const unsigned u = c.GetValue();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
         (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFF);
}

// Punctuation that never starts a line.
bool ClosesALine(wxUniChar c) {
  static const wxString closing = wxString::FromUTF8(
      "\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF09\u300D\u300F\u3011\u300B\u3009"
      "\u2026");
  return closing.Find(c) != wxNOT_FOUND;
}

bool HasWideGlyphs(const wxString& text) {
  for (const wxUniChar c : text)
    if (IsWide(c)) return true;
  return false;
}

// Chinese and Japanese texts are drawn at most this much larger than Latin
// ones of the same role.
constexpr double kWideAtMost = 1.25;

// Full-height glyphs, simplified and traditional.
const wxString& WideSample() {
  static const wxString sample = wxString::FromUTF8("\u56FD\u96FB");
  return sample;
}

// Breaks each line of `text` wherever it would pass `width`: after the last
// blank, hyphen or slash, or between two wide glyphs, that keeps the part
// before it inside. A word longer than the width stays whole.
wxString Broken(const wxString& text, const wxFont& font, int width) {
  wxString out;
  const wxArrayString lines = wxSplit(text, '\n', '\0');
  for (size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) out += '\n';
    wxString rest = lines[l];
    while (TextExtent(rest, font).x > width) {
      size_t cut = wxString::npos;
      for (size_t i = 1; i < rest.length(); ++i) {
        const wxUniChar c = rest[i];
        const bool blank = c == ' ';
        const bool after = c == '-' || c == '/' ||
                           (IsWide(c) && i + 1 < rest.length() && IsWide(rest[i + 1]) &&
                            !ClosesALine(rest[i + 1]));
        if (!blank && !after) continue;
        const size_t end = after ? i + 1 : i;
        if (TextExtent(rest.Left(end), font).x > width) break;
        cut = i;
      }
      if (cut == wxString::npos) break;
      const bool blank = rest[cut] == ' ';
      out += rest.Left(blank ? cut : cut + 1) + '\n';
      rest = rest.Mid(cut + 1);
      rest.Trim(false);
    }
    out += rest;
  }
  return out;
}

}  // namespace

wxFont LayoutFont() {
  static const wxFont font = [] {
    const wxFont desktop = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return FitFont(desktop, [](const wxFont& f) {
      return TextExtent("Ag", f).y <= kDesignLineHeight;
    });
  }();
  return font;
}

wxFont LayoutFont(double designPoints, bool bold, bool underlined) {
  const wxFont base = LayoutFont();
  wxFont font = WithDesignSize(
      base, Quantised(DesignSize(base) * designPoints / kDesignPoints + kStep / 2));
  if (bold) font.SetWeight(wxFONTWEIGHT_BOLD);
  font.SetUnderlined(underlined);
  return font;
}

wxFont TextFont(const wxFont& font, const wxString& text) {
  if (!HasWideGlyphs(text)) return font;
  static std::unordered_map<std::string, wxFont> cache;
  const std::string key = FontKey(font) + (font.GetUnderlined() ? "_" : "");
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  // Their ink fills the line the font gives its Latin letters.
  const int line = TextExtent("Ag", font).y;
  const double own = DesignSize(font);
  double best = own;
  for (double size = Quantised(own) + kStep; size <= own * kWideAtMost; size += kStep) {
    if (InkHeight(WithDesignSize(font, size), WideSample()) > line) break;
    best = size;
  }
  const wxFont wide = best == own ? font : WithDesignSize(font, best);
  cache.emplace(key, wide);
  return wide;
}

wxSize TextExtent(const wxString& text, const wxFont& font) {
  static std::unordered_map<std::string, wxSize> cache;
  const std::string key = FontKey(font) + '\x1f' + text.utf8_string();
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  // One measuring context for the program's life: making one per text costs
  // more than the measuring. Never freed, as the toolkit it belongs to
  // outlives every window.
  static wxMemoryDC* const dc = [] {
    auto* context = new wxMemoryDC;
    // The context holds its own reference to the bitmap.
    wxBitmap bitmap(1, 1);
    context->SelectObject(bitmap);
    return context;
  }();
  dc->SetFont(font);
  wxCoord width = 0;
  wxCoord height = 0;
  // An empty text has no extent, but a line height all the same.
  dc->GetMultiLineTextExtent(text.empty() ? wxString(" ") : text, &width, &height);
  const wxSize extent(text.empty() ? 0 : width, height);
  cache.emplace(key, extent);
  return extent;
}

wxFont FitFont(const wxFont& font, const std::function<bool(const wxFont&)>& fits) {
  if (fits(font)) return font;
  // Quarter design points from half the own size: the largest that fits.
  const double own = DesignSize(font);
  int low = static_cast<int>(std::ceil(own / 2 / kStep));  // fits, or the smallest tried
  int high = static_cast<int>(std::ceil(own / kStep));     // does not fit: the own size or above
  while (high - low > 1) {
    const int mid = (low + high) / 2;
    if (fits(WithDesignSize(font, mid * kStep))) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return WithDesignSize(font, low * kStep);
}

FittedText FitText(const wxString& text, const wxFont& font, wxSize room, Wrap wrap) {
  static std::unordered_map<std::string, FittedText> cache;
  const std::string key = FontKey(font) + '\x1f' + std::to_string(room.x) + 'x' +
                          std::to_string(room.y) + (wrap == Wrap::kYes ? "w" : "") + '\x1f' +
                          text.utf8_string();
  if (auto found = cache.find(key); found != cache.end()) return found->second;

  const wxFont sized = TextFont(font, text);
  FittedText best{text, sized, TextExtent(text, sized)};
  if (!best.Fits(room)) {
    wxString candidates[2] = {text, wrap == Wrap::kYes ? Broken(text, sized, room.x) : text};
    bool first = true;
    for (const wxString& candidate : candidates) {
      if (!first && candidate == text) break;
      const wxFont fitted = FitFont(sized, [&](const wxFont& f) {
        const wxSize extent = TextExtent(candidate, f);
        return extent.x <= room.x && extent.y <= room.y;
      });
      FittedText tried{candidate, fitted, TextExtent(candidate, fitted)};
      // The larger size wins; without line breaks on a tie.
      if (first || (tried.Fits(room) && (!best.Fits(room) ||
                                         tried.font.GetFractionalPointSize() >
                                             best.font.GetFractionalPointSize()))) {
        best = tried;
      }
      first = false;
    }
  }
  cache.emplace(key, best);
  return best;
}

void SetTextFont(wxWindow& window, const wxFont& font) {
  window.SetFont(font);
  KeepFontSizeExact(window);
}

wxStaticText* MakeFittedText(wxWindow* parent, const wxString& text, const wxFont& font,
                             wxSize room, Wrap wrap) {
  const FittedText fitted = FitText(text, font, room, wrap);
  // Made at its size and without sizing itself to its label while it is
  // made, the toolkit is not asked to measure it; a new label later sizes it
  // as usual. Its minimum is left unset, as where the size comes afterwards.
  const wxSize size(fitted.extent.x + kRounding.x, fitted.extent.y);
  auto* label = new wxStaticText(parent, wxID_ANY, fitted.text, wxDefaultPosition, size,
                                 wxST_NO_AUTORESIZE, "staticText");
  // Not through wxStaticText::SetFont: it reads the font the text had first,
  // and a text without one asks GTK for its class's style.
  SetLabelFontShared(*label, fitted.font);
  label->SetWindowStyleFlag(label->GetWindowStyleFlag() & ~wxST_NO_AUTORESIZE);
  label->SetMinSize(wxDefaultSize);
  return label;
}

wxSize ControlChrome(wxWindow& control, const wxString& label) {
  const wxSize best = control.GetBestSize();
  const wxSize text = TextExtent(label, control.GetFont());
  return wxSize(std::max(0, best.x - (label.empty() ? 0 : text.x)), std::max(0, best.y - text.y));
}

wxSize NeededSize(wxWindow& control, const wxString& label, const wxFont& font) {
  return TextExtent(label, TextFont(font, label)) + ControlChrome(control, label) + kRounding;
}

wxSize FitControl(wxWindow& control, const wxString& label, const wxFont& font, wxSize room) {
  const wxSize chrome = ControlChrome(control, label);
  const int bestHeight = control.GetBestSize().y;
  const FittedText fitted = FitText(label, font, room - chrome - kRounding);
  SetTextFont(control, fitted.font);
  // A smaller font does not make the control's own parts (a radio's circle)
  // smaller: it keeps the height it had, as far as the room allows.
  const wxSize needed = fitted.extent + chrome + kRounding;
  return wxSize(needed.x, std::max(needed.y, std::min(bestHeight, room.y)));
}

}  // namespace layout_text
