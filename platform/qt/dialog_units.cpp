#include "platform/qt/dialog_units.h"

#include <cmath>
#include <QFontMetrics>

namespace platform::desktop {
namespace {

constexpr int UnitsPerBaseWidth = 4;
constexpr int UnitsPerBaseHeight = 8;
// The average character width is that of the letters, as the dialog templates were laid out by.
constexpr const char* Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int LetterCount = 52;

} // namespace

DialogUnits DialogUnits::Of(const QFont& font) {
    QFontMetrics metrics(font);
    DialogUnits units;
    units.baseWidth = int(
        std::lround(double(metrics.horizontalAdvance(QString::fromLatin1(Letters))) / LetterCount));
    units.baseHeight = metrics.height();
    return units;
}

int DialogUnits::Across(int units) const {
    return units * baseWidth / UnitsPerBaseWidth;
}

int DialogUnits::Down(int units) const {
    return units * baseHeight / UnitsPerBaseHeight;
}

QRect DialogUnits::ToPixels(const user::DialogRect& rect) const {
    // Edge by edge, so that controls that meet in units meet in pixels.
    int left = Across(rect.x), top = Down(rect.y);
    return QRect(left, top, Across(rect.x + rect.width) - left, Down(rect.y + rect.height) - top);
}

} // namespace platform::desktop
