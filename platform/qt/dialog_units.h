// Dialog units in pixels of a font: a quarter of its average character width across, an eighth
// of its height down.
#pragma once

#include "platform/user/resources.h"

#include <QFont>
#include <QRect>

namespace platform::desktop {

struct DialogUnits {
    int baseWidth = 0;  // the average width of the letters
    int baseHeight = 0; // the line height

    static DialogUnits Of(const QFont& font);

    int Across(int units) const;
    int Down(int units) const;
    QRect ToPixels(const user::DialogRect& rect) const;
};

} // namespace platform::desktop
