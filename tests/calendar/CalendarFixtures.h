#pragma once

#include "objects/PriCarendar.h"

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <map>
#include <memory>

// Calendars whose twelve colours are all told apart, and reading a drawn cell back.
namespace calendar_fixtures {

inline TColor rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

inline const QColor kDayText(0, 0, 0), kSunText(0, 0, 255), kSatText(0, 150, 0), kHoliText(255, 0, 0);
inline const QColor kDayBack1(240, 240, 200), kDayBack2(215, 215, 170);
inline const QColor kSunBack1(200, 200, 255), kSunBack2(170, 170, 235);
inline const QColor kSatBack1(200, 255, 200), kSatBack2(170, 235, 170);
inline const QColor kHoliBack1(255, 200, 200), kHoliBack2(235, 170, 170);

inline TColor of(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

inline std::unique_ptr<TPriCarendar> painted(int year, int month, TStartYoubi start, TStepCount rows) {
    auto c = std::make_unique<TPriCarendar>();
    c->DayColor = of(kDayText);
    c->SunColor = of(kSunText);
    c->SatColor = of(kSatText);
    c->HoliColor = of(kHoliText);
    c->DaybackColor1 = of(kDayBack1);
    c->DaybackColor2 = of(kDayBack2);
    c->SunbackColor1 = of(kSunBack1);
    c->SunbackColor2 = of(kSunBack2);
    c->SatbackColor1 = of(kSatBack1);
    c->SatbackColor2 = of(kSatBack2);
    c->HolibackColor1 = of(kHoliBack1);
    c->HolibackColor2 = of(kHoliBack2);
    c->TransParent = false;
    c->StepCount = rows;
    c->Year = year;
    c->Month = month;
    c->StartYoubi = start;
    c->BuildMonth();
    return c;
}

inline int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Pixels of `box` within a small distance of `c`: the ink of a number in that colour.
inline int inkOf(const QImage& image, const QRect& box, const QColor& c) {
    int n = 0;
    const QRect r = box & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (distance(image.pixelColor(x, y), c) < 60)
                ++n;
    return n;
}

// The colour most pixels of `box` have: the cell's background where the box avoids its
// number and rules.
inline QColor mostOf(const QImage& image, const QRect& box) {
    std::map<QRgb, int> counts;
    const QRect r = box & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (const auto& [c, n] : counts)
        if (n > most) {
            best = c;
            most = n;
        }
    return QColor::fromRgb(best);
}

} // namespace calendar_fixtures
