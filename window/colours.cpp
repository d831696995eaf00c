/*
 * Turns a specified text colour into one that can be read on the user's palette. ShowTextColour
 * picks the background role and asks Readable, which returns light schemes' colours untouched and
 * hands dark ones to ReadableOver. That search relies on Contrast, built on the same luminance
 * that decides whether a scheme is dark.
 */
#include "colours.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orbilo::window {

namespace {

// Undoes the sRGB transfer curve for a channel from 0 to 1; luminance weights hold only for linear
// light.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  const auto channel = [](float value) { return Linear(static_cast<double>(value)); };
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
         0.0722 * channel(rgb.blueF());
}

}  // namespace

// Argument order does not matter, and the 0.05 keeps the divisor above zero for black.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Equal luminances count as light.
bool IsDark(const QPalette& palette, QPalette::ColorRole background, QPalette::ColorRole text) {
  return Luminance(palette.color(background)) < Luminance(palette.color(text));
}

QColor ReadableOver(const QColor& specified, const QColor& background, double contrast,
                    const QColor& text) {
  const QColor rgb = specified.toRgb();
  if (rgb.red() == 0 && rgb.green() == 0 && rgb.blue() == 0) return text;
  // Mixed with white step by step: the hue stays and the luminance only
  // grows. Where even white falls short, the palette's own text colour.
  const auto towardsWhite = [](int channel, int step) {
    // Adding 32 rounds to nearest: step 0 keeps the channel, step 64 gives exactly 255, and pure
    // blue at step 32 becomes (128, 128, 255).
    return channel + ((255 - channel) * step + 32) / 64;
  };
  for (int step = 0; step <= 64; ++step) {
    const QColor mixed(towardsWhite(rgb.red(), step), towardsWhite(rgb.green(), step),
                       towardsWhite(rgb.blue(), step));
    if (Contrast(mixed, background) >= contrast) return mixed;
  }
  return text;
}

QColor Readable(const QColor& specified, const QPalette& palette, QPalette::ColorRole background,
                QPalette::ColorRole text) {
  if (!IsDark(palette, background, text)) return specified;
  return ReadableOver(specified, palette.color(background), kReadableContrast,
                      palette.color(text));
}

void ShowTextColour(QWidget* widget, const QPalette& scheme, QPalette::ColorRole text,
                    const QColor& specified) {
  const QPalette::ColorRole background =
      text == QPalette::ButtonText ? QPalette::Button : QPalette::Window;
  // Only this role changes; the colour is computed from `scheme`, so repeated calls do not lighten
  // it further.
  QPalette own = widget->palette();
  own.setColor(text, Readable(specified, scheme, background, text));
  widget->setPalette(own);
}

}  // namespace orbilo::window
