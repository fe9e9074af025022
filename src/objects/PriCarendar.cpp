/*
 * Draws one month's day block as a week grid or as a strip of 31 slots, and carries its settings
 * through both the stream record and the dialog's 72-byte record. The setters and SetSettings call
 * BuildMonth, which fills Days and the Sunday and Saturday columns from Year, Month, StartYoubi
 * and CarenType. LoadHolidays fills Holidays from the holiday file. DrawCalendar reads both and
 * paints each cell through drawCell. DrawObject, PrintObject and DrawToBitmap only pick the grid
 * thickness and the clip. Holidays must be loaded and the month built before drawing; otherwise
 * IsHoliday answers false and the grid stays empty.
 */
#include "objects/PriCarendar.h"

#include "objects/FigurePainting.h"
#include "objects/PriColor.h"
#include "objects/ProgramFolder.h"
#include "objects/RecordText.h"
#include "io/Cp932.h"
#include "io/FileRead.h"
#include "io/PriStream.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// AssignObject copies the font name only while its record text is below this many bytes; a longer
// one leaves the target's own name in place.
constexpr qsizetype kMaxCopiedName = 1024;
// Six rows of seven make the 42 cells that Days holds.
constexpr int kWeekRows6 = 6;
// Strips always split their length into 31 slots, so a 30-day month leaves its last slot empty but
// still ruled.
constexpr int kStripSlots = 31;
// A font size beyond any cell: a damaged record's size must not ask the font engine for
// glyphs of absurd size.
constexpr int kMaxFontPixels = 4096;

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Splits `total` pixels into `parts` runs, the first total mod parts one pixel longer,
// and returns where run `index` starts (index == parts gives the far edge).
int runStart(int total, int parts, int index) {
    // For example, runStart(10, 3, i) gives 0, 4, 7, 10 for i = 0..3, so the runs are 4, 3 and 3
    // pixels and they tile the total exactly.
    const int base = total / parts, extra = total % parts;
    return index * base + std::min(index, extra);
}

// Little-endian: the byte at `at` takes the lowest eight bits, so 0x01020304 is stored as 04 03 02
// 01. A negative value goes in as its two's-complement bits.
void putInt(TCarenSettings& r, int at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        r[static_cast<size_t>(at + i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The reverse of putInt; casting back to a signed value brings negative numbers back unchanged.
std::int32_t getInt(const TCarenSettings& r, int at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(r[static_cast<size_t>(at + i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// What one cell shows and how: the calendar's font at one pixel size, its placement.
struct TCellStyle {
    QFont Font;
    TSidePos SidePos;
    TLongPos LongPos;
};

// One numbered cell: filled unless clear, the number placed by the side and long
// positions a tenth of its own extent in from the edge (centred on the centre).
void drawCell(QPainter& canvas, int day, bool clear, TColor background, const TCellStyle& style, TColor fontColor,
              const QRect& cell) {
    // A clear cell keeps whatever lies beneath it. A cell with day 0 or less is still filled but
    // gets no number.
    if (!clear)
        canvas.fillRect(cell, toQColor(background));
    if (day <= 0)
        return;
    QString text = QString::number(day);
    // A one-digit number is padded to two characters unless centred, so it sits where a two-digit
    // number's digits would.
    if (day < 10 && style.SidePos != psCenter)
        text.prepend(QLatin1Char(' '));
    canvas.setFont(style.Font);
    // Metrics are taken for the painter's device, so widths and heights match the resolution being
    // drawn at.
    const QFontMetrics metrics(style.Font, canvas.device());
    const int tw = metrics.horizontalAdvance(text), th = metrics.height();
    const int x = cell.x(), y = cell.y(), w = cell.width(), h = cell.height();
    // Example: a cell at x 100, 60 wide, with text 20 wide gives tx 102 on the left, 138 on the
    // right (100 + 60 − 20 − 2) and 120 when centred.
    int tx = x + tw / 10;
    if (style.SidePos == psRight)
        tx = x + w - tw - tw / 10;
    else if (style.SidePos == psCenter)
        tx = (2 * x + w) / 2 - tw / 2;
    // Vertical placement works the same way, using the font's line height in place of the text
    // width.
    int ty = y + th / 10;
    if (style.LongPos == tlBottom)
        ty = y + h - th - th / 10;
    else if (style.LongPos == tlCenter)
        ty = (2 * y + h) / 2 - th / 2;
    canvas.setPen(toQColor(fontColor));
    // drawText takes a baseline, so the ascent turns the top edge ty into one.
    canvas.drawText(QPoint(tx, ty + metrics.ascent()), text);
}

} // namespace

// Days stays all zero until something calls BuildMonth; the constructor only chooses today's year
// and month.
TPriCarendar::TPriCarendar() : TPriBase(OBJECT_CARENDAR) {
    const QDate today = QDate::currentDate();
    Year = today.year();
    Month = today.month();
    TransParent = true;
}

QString TPriCarendar::HolidayFilePath() { return ProgramFolder() + QStringLiteral("HolidayList/holiday.dat"); }

// The read is capped at limits::kHolidayListBytes. If it fails, the method returns before
// clearing, so earlier lists and HolidaysLoaded stay as they were.
void TPriCarendar::LoadHolidays() {
    QByteArray bytes;
    if (!io::ReadRegularFile(HolidayFilePath(), bytes, limits::kHolidayListBytes).Ok())
        return;
    for (QStringList& list : Holidays)
        list.clear();
    // The file is decoded as code page 932 and split on line feeds; the trailing carriage return
    // of CRLF lines is dropped.
    const QString all = cp932::decode(bytes);
    for (QString line : all.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        bool ok = false;
        // Characters 5 and 6 of a yyyymmdd line pick the month's list. A line with text after its
        // eight digits is kept but never equals a key, because IsHoliday matches whole lines.
        const int month = line.mid(4, 2).toInt(&ok);
        if (ok && month >= 1 && month <= 12)
            Holidays[static_cast<size_t>(month - 1)].append(line);
    }
    HolidaysLoaded = true;
}

bool TPriCarendar::IsHoliday(int year, int month, int day) const {
    if (!HolidaysLoaded || month < 1 || month > 12)
        return false;
    // The key is zero-padded to eight digits: year 987, month 3, day 5 gives "09870305".
    const QString key = QStringLiteral("%1%2%3")
                            .arg(year, 4, 10, QLatin1Char('0'))
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(day, 2, 10, QLatin1Char('0'));
    return Holidays[static_cast<size_t>(month - 1)].contains(key);
}

void TPriCarendar::BuildMonth() {
    Days.fill(0);
    FirstColumn = 0;
    DayCount = 0;
    // The strip kinds always count from Sunday; only the normal grid can start on Monday.
    // Sunday-first puts Sunday in column 0 and Saturday in 6, Monday-first puts them in 6 and 5.
    const bool sundayFirst = StartYoubi == sySun || CarenType != caNormal;
    SundayColumn = sundayFirst ? 0 : 6;
    SaturdayColumn = sundayFirst ? 6 : 5;
    // The columns are set before this check, so even an empty month reports its Sunday and
    // Saturday columns. The range check keeps QDate from being built from an invalid date.
    if (Month < 1 || Month > 12 || Year < 1 || Year > 9999)
        return;
    static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    DayCount = Month == 2 && leapYear(Year) ? 29 : kLength[Month - 1];
    const int weekday = QDate(Year, Month, 1).dayOfWeek(); // Monday 1 … Sunday 7
    // If day 1 falls on a Saturday (dayOfWeek 6), it lands in column 6 when Sunday comes first and
    // in column 5 when Monday does.
    FirstColumn = sundayFirst ? weekday % 7 : weekday - 1;
    // The bound keeps every index inside Days' 42 cells.
    for (int d = 1; d <= DayCount && FirstColumn + d - 1 < 42; ++d)
        Days[static_cast<size_t>(FirstColumn + d - 1)] = d;
}

// The base is copied first. The calendar's own fields follow only when the source is a calendar
// and geometryOnly is false.
void TPriCarendar::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriCarendar*>(&source);
    if (!s || geometryOnly)
        return;
    Year = s->Year;
    Month = s->Month;
    DayColor = s->DayColor;
    SunColor = s->SunColor;
    SatColor = s->SatColor;
    HoliColor = s->HoliColor;
    CarenType = s->CarenType;
    CarenMonth = s->CarenMonth;
    StartYoubi = s->StartYoubi;
    StepCount = s->StepCount;
    SidePos = s->SidePos;
    LongPos = s->LongPos;
    // The name and its kept bytes travel as a pair, so the stored record text always belongs to
    // the displayed name.
    if (RecordTextBytes(s->FontName, s->mFontNameKept) < kMaxCopiedName) {
        FontName = s->FontName;
        mFontNameKept = s->mFontNameKept;
    }
    BeDayBltCheck = s->BeDayBltCheck;
    SameFSize = s->SameFSize;
    GridCheck = s->GridCheck;
    TransParent = s->TransParent;
    DaybackColor1 = s->DaybackColor1;
    SunbackColor1 = s->SunbackColor1;
    SatbackColor1 = s->SatbackColor1;
    HolibackColor1 = s->HolibackColor1;
    DaybackColor2 = s->DaybackColor2;
    SunbackColor2 = s->SunbackColor2;
    SatbackColor2 = s->SatbackColor2;
    HolibackColor2 = s->HolibackColor2;
    // The month comes along as it was built, not rebuilt: an undo snapshot or the dialog's
    // copy then shows the days of its own year and month, with the holidays it knew.
    Days = s->Days;
    FirstColumn = s->FirstColumn;
    DayCount = s->DayCount;
    SundayColumn = s->SundayColumn;
    SaturdayColumn = s->SaturdayColumn;
    Holidays = s->Holidays;
    HolidaysLoaded = s->HolidaysLoaded;
}

// Fields are read in exactly the order SaveToStream writes them, and the version is not consulted.
// On an early end, the fields read so far keep their new values and false is returned. Enum bytes
// are cast without a range check.
bool TPriCarendar::LoadFromStream(TStreamReader& s, int) {
    try {
        LoadBase(s);
        Year = s.readInt32();
        Month = s.readInt32();
        DayColor = s.readColor64();
        SunColor = s.readColor64();
        SatColor = s.readColor64();
        HoliColor = s.readColor64();
        FontName = ReadRecordText(s, mFontNameKept);
        // Kept raw here; DrawCalendar clamps the size when it uses it.
        SameFSize = s.readInt32();
        BeDayBltCheck = s.readFlag32();
        CarenType = static_cast<TCarenType>(s.readEnum32());
        CarenMonth = static_cast<TCarenMonth>(s.readEnum32());
        StartYoubi = static_cast<TStartYoubi>(s.readEnum32());
        StepCount = static_cast<TStepCount>(s.readEnum32());
        SidePos = static_cast<TSidePos>(s.readEnum32());
        LongPos = static_cast<TLongPos>(s.readEnum32());
        GridCheck = s.readFlag32();
        DaybackColor1 = s.readColor64();
        SunbackColor1 = s.readColor64();
        SatbackColor1 = s.readColor64();
        HolibackColor1 = s.readColor64();
        DaybackColor2 = s.readColor64();
        SunbackColor2 = s.readColor64();
        SatbackColor2 = s.readColor64();
        HolibackColor2 = s.readColor64();
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

// The write order must match LoadFromStream field for field. Any std::exception turns into false.
bool TPriCarendar::SaveToStream(TStreamWriter& s, int) const {
    try {
        SaveBase(s);
        s.writeInt32(Year);
        s.writeInt32(Month);
        s.writeColor64(DayColor);
        s.writeColor64(SunColor);
        s.writeColor64(SatColor);
        s.writeColor64(HoliColor);
        WriteRecordText(s, FontName, mFontNameKept);
        s.writeInt32(SameFSize);
        s.writeFlag32(BeDayBltCheck);
        s.writeEnum32(CarenType);
        s.writeEnum32(CarenMonth);
        s.writeEnum32(StartYoubi);
        s.writeEnum32(StepCount);
        s.writeEnum32(SidePos);
        s.writeEnum32(LongPos);
        s.writeFlag32(GridCheck);
        // The eight background colours go out in the same order LoadFromStream reads them back.
        for (TColor c : {DaybackColor1, SunbackColor1, SatbackColor1, HolibackColor1, DaybackColor2, SunbackColor2,
                         SatbackColor2, HolibackColor2})
            s.writeColor64(c);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Each setter rebuilds Days at once, so a drawing made afterwards shows the new month.
void TPriCarendar::SetYear(int year) {
    Year = year;
    BuildMonth();
}

void TPriCarendar::SetMonth(int month) {
    Month = month;
    BuildMonth();
}

void TPriCarendar::SetStartYoubi(TStartYoubi start) {
    StartYoubi = start;
    BuildMonth();
}

// Layout: bytes 0–3 hold the year and 4–7 the month. Bytes 8–55 hold twelve colours, 56–61 the six
// choices and 64–67 the font size. Bytes 68 and 69 hold the grid and transparency flags. The fill
// leaves bytes 62–63 and 70–71 at zero.
void TPriCarendar::GetSettings(TCarenSettings& r) const {
    r.fill(0);
    putInt(r, 0, Year);
    putInt(r, 4, Month);
    const TColor colors[] = {DayColor,      SunColor,      SatColor,      HoliColor,      DaybackColor1, SunbackColor1,
                             SatbackColor1, HolibackColor1, DaybackColor2, SunbackColor2, SatbackColor2, HolibackColor2};
    // Colour order: the four text colours, then the first background set, then the second.
    for (int i = 0; i < 12; ++i)
        putInt(r, 8 + 4 * i, colors[i]);
    r[56] = CarenType;
    r[57] = CarenMonth;
    r[58] = StartYoubi;
    r[59] = StepCount;
    r[60] = static_cast<std::uint8_t>(SidePos);
    r[61] = static_cast<std::uint8_t>(LongPos);
    putInt(r, 64, SameFSize);
    r[68] = GridCheck ? 1 : 0;
    r[69] = TransParent ? 1 : 0;
}

// Year is stored without rebuilding, because SetMonth's build picks it up. SetStartYoubi then
// rebuilds once more, so the final Days reflects year, month, start day and kind together.
void TPriCarendar::SetSettings(const TCarenSettings& r) {
    TColor* colors[] = {&DayColor,      &SunColor,      &SatColor,      &HoliColor,
                        &DaybackColor1, &SunbackColor1, &SatbackColor1, &HolibackColor1,
                        &DaybackColor2, &SunbackColor2, &SatbackColor2, &HolibackColor2};
    for (int i = 0; i < 12; ++i)
        *colors[i] = getInt(r, 8 + 4 * i);
    CarenType = static_cast<TCarenType>(r[56]);
    CarenMonth = static_cast<TCarenMonth>(r[57]);
    StepCount = static_cast<TStepCount>(r[59]);
    SidePos = static_cast<TSidePos>(r[60]);
    LongPos = static_cast<TLongPos>(r[61]);
    SameFSize = getInt(r, 64);
    GridCheck = r[68] != 0;
    TransParent = r[69] != 0;
    // The kind decides how the first weekday counts, so the month is built after it.
    Year = getInt(r, 0);
    SetMonth(getInt(r, 4));
    SetStartYoubi(static_cast<TStartYoubi>(r[58]));
}

// An empty area returns before the painter is saved, so nothing about the painter changes.
void TPriCarendar::DrawCalendar(QPainter& canvas, const QRect& area, const QRect& clip) {
    if (area.width() <= 0 || area.height() <= 0)
        return;
    canvas.save();
    // Cells and rules are hard-edged so neighbouring fills meet without a grey seam.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setClipRect(clip, Qt::IntersectClip);
    canvas.setBrush(Qt::NoBrush);

    // The numbers keep their point size against the cells: pixels per inch here are what
    // `area` makes of the object's stored height.
    const double inch = MmHeight > 0 ? area.height() * 254.0 / MmHeight : (iScreenInch() > 0 ? iScreenInch() : 96);
    // No number is drawn taller than the whole block: beyond that it is clipped anyway.
    const int tallest = std::clamp(area.height(), 1, kMaxFontPixels);
    const auto pixels = [inch, tallest](double points) { return std::clamp(Rnd(points * inch / 72.0), 1, tallest); };
    TCellStyle style{QFont(FontName), SidePos, LongPos};
    style.Font.setPixelSize(pixels(std::clamp(SameFSize, 1, kMaxFontPixels)));
    const int x0 = area.x(), y0 = area.y(), w = area.width(), h = area.height();
    QPen grid(Qt::black);
    // ThinGrid is set by the caller: one pixel on the layout, four device pixels for printing and
    // page pictures.
    grid.setWidth(ThinGrid ? 1 : 4);
    grid.setCapStyle(Qt::FlatCap);

    if (CarenType == caNormal) {
        // Any StepCount other than sc5, including an out-of-range byte, draws six rows.
        const int rows = StepCount == sc5 ? 5 : kWeekRows6;
        // Example: FirstColumn 6 with 31 days needs cells 35 and 36, so days 30 and 31 fold into
        // the cells of days 23 and 24.
        const bool fold = rows == 5 && NeedsSixthRow();
        for (int row = 0; row < rows; ++row) {
            // Rows 0, 2 and 4 use the first background set; the odd rows use the second.
            const bool second = row % 2 == 1;
            const TColor dayBack = second ? DaybackColor2 : DaybackColor1;
            const TColor sunBack = second ? SunbackColor2 : SunbackColor1;
            const TColor satBack = second ? SatbackColor2 : SatbackColor1;
            const TColor holiBack = second ? HolibackColor2 : HolibackColor1;
            // Row edges come from runStart, so heights differ by at most one pixel and the rows
            // meet without gaps.
            const int y = y0 + runStart(h, rows, row), rh = runStart(h, rows, row + 1) - runStart(h, rows, row);
            for (int col = 0; col < 7; ++col) {
                const int x = x0 + runStart(w, 7, col), cw = runStart(w, 7, col + 1) - runStart(w, 7, col);
                const QRect cell(x, y, cw, rh);
                const int i = row * 7 + col;
                const int day = Days[static_cast<size_t>(i)];
                const bool sunday = col == SundayColumn, saturday = col == SaturdayColumn;
                // A folded cell shows the upper day in its top-left quarter and the lower day in
                // its bottom-right quarter, both centred at 80 % size. Its fill and text colour
                // consider only Sunday and holiday; Saturday is not checked.
                if (fold && row == 4 && col < 2 && Days[static_cast<size_t>(i + 7)] > 0) {
                    // The sixth row's days share their cell with the day above them.
                    if (!TransParent)
                        canvas.fillRect(cell, toQColor(sunday ? sunBack : dayBack));
                    TCellStyle small = style;
                    // The size is truncated in points before conversion: 14 points becomes 11.
                    small.Font.setPixelSize(pixels(Trunc(0.8 * std::clamp(SameFSize, 1, kMaxFontPixels))));
                    small.SidePos = psCenter;
                    small.LongPos = tlCenter;
                    const auto colorOf = [&](int d) {
                        return IsHoliday(Year, Month, d) ? HoliColor : sunday ? SunColor : DayColor;
                    };
                    drawCell(canvas, day, true, 0, small, colorOf(day), QRect(x, y, cw / 2, rh / 2));
                    const int lower = Days[static_cast<size_t>(i + 7)];
                    drawCell(canvas, lower, true, 0, small, colorOf(lower),
                             QRect(x + cw / 2, y + rh / 2, cw / 2, rh / 2));
                    continue;
                }
                // An empty cell gets only the weekday background, and only when the calendar is
                // opaque.
                if (day == 0) {
                    if (!TransParent)
                        canvas.fillRect(cell, toQColor(sunday ? sunBack : saturday ? satBack : dayBack));
                    continue;
                }
                TColor text = DayColor, back = dayBack;
                // A holiday outranks Sunday, and Sunday outranks Saturday, for both text and
                // background.
                if (IsHoliday(Year, Month, day)) {
                    text = HoliColor;
                    back = holiBack;
                } else if (sunday) {
                    text = SunColor;
                    back = sunBack;
                } else if (saturday) {
                    text = SatColor;
                    back = satBack;
                }
                // Passing TransParent as `clear` makes a transparent calendar draw numbers only.
                drawCell(canvas, day, TransParent, back, style, text, cell);
            }
        }
        // The rules are drawn after every fill so no fill covers them. They use the same runStart
        // boundaries as the cells, so each line lies on a cell edge.
        if (GridCheck) {
            canvas.setPen(grid);
            for (int col = 0; col <= 7; ++col) {
                const int x = x0 + runStart(w, 7, col);
                canvas.drawLine(x, y0, x, y0 + h);
            }
            for (int row = 0; row <= rows; ++row) {
                const int y = y0 + runStart(h, rows, row);
                canvas.drawLine(x0, y, x0 + w, y);
            }
        }
    } else if (CarenType == caSide || CarenType == caLong) {
        // Strips count weekdays from day 1, whatever the week grid's first column.
        const int sunday = FirstColumn == 0 ? 0 : 7 - FirstColumn;
        const int saturday = sunday == 0 ? 6 : sunday - 1;
        const bool across = CarenType == caSide;
        const int length = across ? w : h;
        // Strips use only the first background set.
        for (int d = 1; d <= DayCount && d <= kStripSlots; ++d) {
            const int from = runStart(length, kStripSlots, d - 1), to = runStart(length, kStripSlots, d);
            const QRect slot = across ? QRect(x0 + from, y0, to - from, h) : QRect(x0, y0 + from, w, to - from);
            TColor text = DayColor, back = DaybackColor1;
            if (IsHoliday(Year, Month, d)) {
                text = HoliColor;
                back = HolibackColor1;
            } else if ((d - 1) % 7 == sunday) {
                text = SunColor;
                back = SunbackColor1;
            } else if ((d - 1) % 7 == saturday) {
                text = SatColor;
                back = SatbackColor1;
            }
            drawCell(canvas, d, TransParent, back, style, text, slot);
        }
        // The two long edges come first, then 32 cross lines at the slot boundaries, the first and
        // last closing the ends.
        if (GridCheck) {
            canvas.setPen(grid);
            if (across) {
                canvas.drawLine(x0, y0, x0 + w, y0);
                canvas.drawLine(x0, y0 + h, x0 + w, y0 + h);
            } else {
                canvas.drawLine(x0, y0, x0, y0 + h);
                canvas.drawLine(x0 + w, y0, x0 + w, y0 + h);
            }
            for (int i = 0; i <= kStripSlots; ++i) {
                const int at = runStart(length, kStripSlots, i);
                if (across)
                    canvas.drawLine(x0 + at, y0, x0 + at, y0 + h);
                else
                    canvas.drawLine(x0, y0 + at, x0 + w, y0 + at);
            }
        }
    }
    // Puts back the hint, clip, brush, pen and font changed above.
    canvas.restore();
}

// Nothing is drawn unless the object is selected. Width − 1 and Height − 1 keep the one-pixel
// outline inside the object, and the max keeps a zero-size object from getting a negative
// rectangle.
void TPriCarendar::DrawFocus(QPainter& canvas) {
    if (!mForcusCheck)
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(Qt::black, 0));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(Left, Top, std::max(Width - 1, 0), std::max(Height - 1, 0));
    canvas.restore();
    DrawHandleSquares(canvas, mHandles, LockCheck);
}

// The blit mode is ignored; the layout always draws with one-pixel rules.
void TPriCarendar::DrawObject(TBltMode, QPainter& canvas) {
    ThinGrid = true;
    const QRect area(Left, Top, Width, Height);
    // Without a display bitmap to clip to, the rules may still reach their far edge.
    const QRect clip = BackImage ? BackImage->rect() : area.adjusted(0, 0, 1, 1);
    DrawCalendar(canvas, area, clip);
    DrawFocus(canvas);
}

// Margins, origin and the single-label flag are ignored; only the label cell clips the drawing.
void TPriCarendar::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect&, QPoint, bool) {
    ThinGrid = false;
    DrawCalendar(canvas, r, cell);
}

// The clip is the whole picture; the page size is not used.
void TPriCarendar::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint) {
    ThinGrid = false;
    DrawCalendar(canvas, r, QRect(QPoint(0, 0), QSize(imageSize.x(), imageSize.y())));
}
