// Text colours that stay readable on the user's colour scheme. On a light
// scheme every colour is shown exactly as the window specifies it; on a dark
// one (light text on a dark window), black text takes the scheme's own text
// colour and any other colour is lightened, keeping its hue, until it stands
// out from its background by at least 4.5 to 1.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace orbilo::window {

// The colours the window specifies: black and pure blue for the instructions
// (blue for the command that ran), pure blue for the headings, pure red for
// the X of the clear buttons.
inline const QColor kPureBlack{0, 0, 0};
inline const QColor kPureBlue{0, 0, 255};
inline const QColor kPureRed{255, 0, 0};

// The contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), computed from their relative luminance as WCAG 2 defines it.
double Contrast(const QColor& a, const QColor& b);

// Whether the palette draws light text on a dark background.
bool IsDark(const QPalette& palette, QPalette::ColorRole background = QPalette::Window,
            QPalette::ColorRole text = QPalette::WindowText);

// The contrast every text keeps on a dark scheme.
inline constexpr double kReadableContrast = 4.5;

// The contrast every colour that carries a picture's meaning keeps on a dark
// scheme (the exit and question pictures).
inline constexpr double kPictureContrast = 3.0;

// For a dark scheme: `specified` lightened, keeping its hue, until it stands
// out from `background` by `contrast`; black, and a colour that white cannot
// lift that far, become `text`, the scheme's own text colour.
//   ReadableOver(#800080, #404040, 3.0, white) -> a lighter purple
QColor ReadableOver(const QColor& specified, const QColor& background, double contrast,
                    const QColor& text);

// The colour to show for `specified`, drawn in the role `text` over the role
// `background` of `palette`.
QColor Readable(const QColor& specified, const QPalette& palette,
                QPalette::ColorRole background = QPalette::Window,
                QPalette::ColorRole text = QPalette::WindowText);

// Gives the widget's text (the role `text`: WindowText over Window, or
// ButtonText over Button) the readable form of `specified` on `scheme`, the
// palette of the window it sits in.
void ShowTextColour(QWidget* widget, const QPalette& scheme, QPalette::ColorRole text,
                    const QColor& specified);

}  // namespace orbilo::window
