#pragma once

#include "objects/PriBase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

enum TCarenType : std::uint8_t { caNormal, caSide, caLong, caSchedule };
enum TCarenMonth : std::uint8_t { cm1, cm2, cm3, cm6, cm12 };
enum TStartYoubi : std::uint8_t { sySun, syMon };
enum TStepCount : std::uint8_t { sc5, sc6 };

// The day block of one month: a week grid of 5 or 6 rows, or a strip of 31 cells across
// or down, with their own colours for Sundays, Saturdays and holidays.
class TPriCarendar : public TPriBase {
public:
    TPriCarendar();

    int Year;   // defaults to the current year
    int Month;  // defaults to the current month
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
    TStartYoubi StartYoubi = syMon;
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
    virtual void LoadHolidays();
    // Recomputes Days and the columns. A month outside 1..12 or a year outside 1..9999, as a
    // damaged record may hold, leaves an empty month.
    void BuildMonth();
    bool IsHoliday(int year, int month, int day) const;

    // Base copy; unless geometryOnly every setting (the month is not rebuilt).
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // Reading sets the fields only; the loader then loads holidays and builds the month.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    QByteArray mFontNameKept;
};
