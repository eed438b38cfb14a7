// How much larger than at 96 dpi the window is drawn on this X screen. The
// screen's density is what the desktop tells its programs, Xft.dpi among the
// X resources; FLTK_SCALING_FACTOR, which the window's earlier toolkit read,
// still overrides it. Quarter steps keep lines sharp.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace screen_scale {

constexpr double kDesignDpi = 96;
constexpr double kScaleStep = 0.25;
constexpr double kLargestScale = 10;

// A positive number, or 0.
inline double PositiveNumber(const char* text) {
  if (text == nullptr) return 0;
  // In the C locale, whatever the user's: "1.5" is one and a half everywhere.
  const char* end = text + std::strlen(text);
  double value = 0;
  std::from_chars_result read = std::from_chars(text, end, value);
  return read.ec == std::errc() && read.ptr == end && value > 0 ? value : 0;
}

inline double ScreenScale(Display* display) {
  double scale = PositiveNumber(std::getenv("FLTK_SCALING_FACTOR"));
  if (scale == 0) scale = PositiveNumber(XGetDefault(display, "Xft", "dpi")) / kDesignDpi;
  if (scale == 0) return 1;
  scale = std::round(scale / kScaleStep) * kScaleStep;
  return std::min(std::max(scale, kScaleStep), kLargestScale);
}

}  // namespace screen_scale
