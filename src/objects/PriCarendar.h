#pragma once

#include "objects/PriBase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QRect;

enum TCarenType : std::uint8_t { caNormal, caSide, caLong, caSchedule };
enum TCarenMonth : std::uint8_t { cm1, cm2, cm3, cm6, cm12 };
enum TStartYoubi : std::uint8_t { sySun, syMon };
enum TStepCount : std::uint8_t { sc5, sc6 };

// The settings record the calendar dialog reads and writes in place: 72 bytes,
// little-endian, colours and the year, month and font size as 32-bit values, the six
// choices as single bytes (see GetSettings).
constexpr int kCarenSettingsSize = 72;
using TCarenSettings = std::array<std::uint8_t, kCarenSettingsSize>;

// The day block of one month: a week grid of 5 or 6 rows, or a strip of 31 cells across
// or down, with their own colours for Sundays, Saturdays and holidays.
class TPriCarendar : public TPriBase {
public:
    TPriCarendar();

    int Year;   // defaults to the current year; SetYear rebuilds the month
    int Month;  // defaults to the current month; SetMonth rebuilds the month
    TColor DayColor = 0;
    TColor SunColor = 255;
    TColor SatColor = 0;
    TColor HoliColor = 255;
    // Palette-relative colours (high byte 2), as the calendar dialog sets them.
    TColor DaybackColor1 = 50330342;
    TColor SunbackColor1 = 49342207;
    TColor SatbackColor1 = 50330342;
    TColor HolibackColor1 = 49342207;
    TColor DaybackColor2 = 50000092;
    TColor SunbackColor2 = 49011967;
    TColor SatbackColor2 = 50000092;
    TColor HolibackColor2 = 49011967;
    TCarenType CarenType = caNormal;
    TCarenMonth CarenMonth = cm1;
    TStartYoubi StartYoubi = syMon; // SetStartYoubi rebuilds the month
    TStepCount StepCount = sc6;
    TSidePos SidePos = psLeft;
    TLongPos LongPos = tlTop;
    QString FontName = QStringLiteral("ＭＳ ゴシック");
    bool BeDayBltCheck = false;
    int SameFSize = 14; // points
    bool GridCheck = true;

    // --- the month, as BuildMonth lays it out ---
    std::array<int, 42> Days{}; // the week grid row by row; 0 = no day
    int FirstColumn = 0;
    int DayCount = 0;
    int SundayColumn = 0;
    int SaturdayColumn = 0;
    std::array<QStringList, 12> Holidays; // the holiday file's lines, by month
    bool HolidaysLoaded = false;
    bool ThinGrid = true;

    // "HolidayList/holiday.dat" in the program folder (SORVELA_HOME or the executable's).
    static QString HolidayFilePath();
    // Fills Holidays from the holiday file when it exists; a missing file changes nothing.
    // Lines are yyyymmdd; a line is kept under the month its fifth and sixth characters
    // name, and only a line that is exactly a date's eight digits marks that date.
    virtual void LoadHolidays();
    // Recomputes Days and the columns. A month outside 1..12 or a year outside 1..9999, as a
    // damaged record may hold, leaves an empty month.
    void BuildMonth();
    bool IsHoliday(int year, int month, int day) const;
    // Whether the month runs into a sixth week row, which a five-row grid folds into the
    // first two cells of its last row.
    bool NeedsSixthRow() const { return FirstColumn + DayCount > 35; }

    void SetYear(int year);
    void SetMonth(int month);
    void SetStartYoubi(TStartYoubi start);
    // The dialog's record, from and to the properties; setting goes through the setters, so
    // the month is rebuilt. Choices out of their range are taken as they come: drawing
    // treats an unknown kind as drawing nothing and an unknown placement as left or top.
    void GetSettings(TCarenSettings& record) const;
    void SetSettings(const TCarenSettings& record);

    // Draws the day block into `area` (device pixels; x, y, width, height) with everything
    // clipped to `clip`. The numbers are SameFSize points at the scale `area` gives the
    // object's 0.1 mm height, so they keep their size against the cells on every device.
    // The painter comes back as it was given.
    void DrawCalendar(QPainter& canvas, const QRect& area, const QRect& clip);

    // A one-pixel black frame and the handles, when selected.
    void DrawFocus(QPainter& canvas) override;
    // On the layout with thin grid lines, clipped to the display bitmap; then the focus.
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    // Into `r` (device pixels) clipped to the label cell, with printer grid lines.
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    // Into `r` of a page picture clipped to the picture, with printer grid lines.
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;

    // Base copy; unless geometryOnly every setting, with the month as the source built it
    // and its holidays (the month is not rebuilt).
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // Reading sets the fields only; the loader then loads holidays and builds the month.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    QByteArray mFontNameKept;
};
