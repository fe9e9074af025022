/*
 * Checks TPriCarendar on its own. BuildMonth fills a 42-slot Days grid and sets the columns of the
 * 1st, of Sunday and of Saturday, and LoadHolidays reads HolidayList/holiday.dat under
 * SORVELA_HOME. GetSettings and SetSettings carry every field through a fixed byte record.
 * DrawObject and DrawToBitmap paint cells whose colours are read back with the fixtures' mostOf
 * and inkOf. Each drawing test first sets the bounds, converts them to millimetres at 96 dpi and
 * points BackImage at the target image while it draws.
 */
#include "CalendarFixtures.h"

#include "io/PriStream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The calendar's month arithmetic, its holidays, its settings record and what it draws,
// read back by colour at the cells' places.

using namespace calendar_fixtures;
using testing_support::ScopedEnv;

namespace {

// One expected month: the column of the 1st, the day count, the Sunday and Saturday columns, and
// whether a sixth grid row is used.
struct MonthCase {
    const char* name;
    int year, month;
    TStartYoubi start;
    TCarenType type;
    int firstColumn, dayCount, sunday, saturday;
    bool sixthRow;
};

// A program folder holding only a holiday file with `lines`, for the life of the object.
class HolidayFolder {
public:
    // If the file cannot be opened the folder simply has no holiday file, the same as the
    // missing-file case below.
    explicit HolidayFolder(const QByteArray& lines) {
        QDir(mDir.path()).mkpath(QStringLiteral("HolidayList"));
        QFile f(mDir.filePath(QStringLiteral("HolidayList/holiday.dat")));
        if (f.open(QIODevice::WriteOnly))
            f.write(lines);
    }
    // Local 8-bit bytes, as ScopedEnv takes them for SORVELA_HOME.
    QByteArray path() const { return mDir.path().toLocal8Bit(); }

private:
    // Removed with its contents when the HolidayFolder is destroyed.
    QTemporaryDir mDir;
};

} // namespace

TEST(CalendarMonth, FirstWeekdayLengthAndColumns) {
    // Every row fits the rule firstColumn + dayCount > 35 for a sixth row: 6 + 30 = 36 for
    // September 2024 from Monday, while June 2024 gives 5 + 30 = 35 and fills exactly five rows.
    // From Sunday the Sunday column is 0 and Saturday 6; from Monday they are 6 and 5. The strip
    // case counts from Sunday although its start is Monday.
    const MonthCase cases[] = {
        {"March 2024 from Monday", 2024, 3, syMon, caNormal, 4, 31, 6, 5, false},
        {"February of a leap year", 2024, 2, syMon, caNormal, 3, 29, 6, 5, false},
        {"February 2023", 2023, 2, sySun, caNormal, 3, 28, 0, 6, false},
        {"February 2100 is no leap month", 2100, 2, sySun, caNormal, 1, 28, 0, 6, false},
        {"January 2000 begins on a Saturday", 2000, 1, sySun, caNormal, 6, 31, 0, 6, true},
        {"September 2024 begins on a Sunday", 2024, 9, syMon, caNormal, 6, 30, 6, 5, true},
        {"a Saturday start with 31 days", 2025, 3, syMon, caNormal, 5, 31, 6, 5, true},
        {"a Friday start with 31 days from Sunday", 2024, 3, sySun, caNormal, 5, 31, 0, 6, true},
        {"a Saturday start with 30 days needs no sixth row from Monday", 2024, 6, syMon, caNormal, 5, 30, 6, 5, false},
        {"strips count from Sunday", 2024, 3, syMon, caSide, 5, 31, 0, 6, true},
    };
    for (const MonthCase& c : cases) {
        TPriCarendar cal;
        cal.Year = c.year;
        cal.Month = c.month;
        cal.StartYoubi = c.start;
        cal.CarenType = c.type;
        cal.BuildMonth();
        EXPECT_EQ(cal.FirstColumn, c.firstColumn) << c.name;
        EXPECT_EQ(cal.DayCount, c.dayCount) << c.name;
        EXPECT_EQ(cal.SundayColumn, c.sunday) << c.name;
        EXPECT_EQ(cal.SaturdayColumn, c.saturday) << c.name;
        EXPECT_EQ(cal.NeedsSixthRow(), c.sixthRow) << c.name;
        // Days has 42 slots, six weeks of seven; day n sits at firstColumn + n - 1 and every other
        // slot holds 0.
        EXPECT_EQ(cal.Days[static_cast<size_t>(c.firstColumn)], 1) << c.name;
        EXPECT_EQ(cal.Days[static_cast<size_t>(c.firstColumn + c.dayCount - 1)], c.dayCount) << c.name;
        EXPECT_EQ(std::count(cal.Days.begin(), cal.Days.end(), 0), 42 - c.dayCount) << c.name;
    }
}

TEST(CalendarMonth, ADamagedYearOrMonthLeavesAnEmptyMonth) {
    // Months 0 and 13 and years 0, -7 and 10000 each leave DayCount at 0 and all 42 slots empty.
    const std::pair<int, int> damaged[] = {{2024, 0}, {2024, 13}, {0, 5}, {-7, 5}, {10000, 1}};
    for (auto [year, month] : damaged) {
        TPriCarendar cal;
        cal.Year = year;
        cal.Month = month;
        cal.BuildMonth();
        EXPECT_EQ(cal.DayCount, 0);
        EXPECT_EQ(std::count(cal.Days.begin(), cal.Days.end(), 0), 42);
    }
}

TEST(CalendarHolidays, OnlyWholeDateLinesMarkADayAndAMissingFileChangesNothing) {
    HolidayFolder folder("20240101\r\n20240102 New Year\r\n2024xx03\r\n20241304\r\n20240211\n20240212");
    TPriCarendar cal;
    {
        // The variable holds only inside this block, which is all LoadHolidays needs to find the
        // file.
        ScopedEnv home("SORVELA_HOME", folder.path());
        cal.LoadHolidays();
    }
    ASSERT_TRUE(cal.HolidaysLoaded);
    EXPECT_TRUE(cal.IsHoliday(2024, 1, 1));
    EXPECT_FALSE(cal.IsHoliday(2024, 1, 2)) << "a line with anything after the date never matches";
    EXPECT_TRUE(cal.IsHoliday(2024, 2, 11));
    EXPECT_TRUE(cal.IsHoliday(2024, 2, 12)) << "the last line needs no line end";
    // Holidays is indexed by month minus one. January keeps two entries, the 1st and the line with
    // text after its date, which IsHoliday never matches; February keeps the 11th and the 12th.
    EXPECT_EQ(cal.Holidays[0].size(), 2);
    EXPECT_EQ(cal.Holidays[1].size(), 2);
    for (int m = 2; m < 12; ++m)
        EXPECT_TRUE(cal.Holidays[static_cast<size_t>(m)].isEmpty()) << "months 13 and xx are ignored";

    // A folder without the file: what was loaded stays.
    QTemporaryDir empty;
    // This ScopedEnv lasts to the end of the test, so fresh below also loads from the empty folder
    // and finds nothing.
    ScopedEnv home("SORVELA_HOME", empty.path().toLocal8Bit());
    cal.LoadHolidays();
    EXPECT_TRUE(cal.HolidaysLoaded);
    EXPECT_TRUE(cal.IsHoliday(2024, 2, 11));
    TPriCarendar fresh;
    fresh.LoadHolidays();
    EXPECT_FALSE(fresh.HolidaysLoaded);
    EXPECT_FALSE(fresh.IsHoliday(2024, 1, 1));
}

TEST(CalendarSettings, TheRecordCarriesEveryFieldAtItsOffsetAndRebuildsTheMonth) {
    auto a = painted(2024, 9, sySun, sc5);
    a->CarenType = caLong;
    a->CarenMonth = cm6;
    a->SidePos = psRight;
    a->LongPos = tlBottom;
    a->SameFSize = 22;
    a->GridCheck = false;
    a->TransParent = true;
    TCarenSettings r;
    a->GetSettings(r);
    // Assembles a little-endian 32-bit integer from four bytes of the record.
    const auto int32At = [&r](int at) { return r[at] | r[at + 1] << 8 | r[at + 2] << 16 | r[at + 3] << 24; };
    EXPECT_EQ(int32At(0), 2024);
    EXPECT_EQ(int32At(4), 9);
    EXPECT_EQ(int32At(12), a->SunColor);
    EXPECT_EQ(int32At(36), a->HolibackColor1);
    EXPECT_EQ(int32At(52), a->HolibackColor2);
    // Bytes 56 to 61 hold the six enum fields set above, one byte each; 64 holds SameFSize as an
    // integer, 68 GridCheck and 69 TransParent.
    EXPECT_EQ((std::vector<int>{r[56], r[57], r[58], r[59], r[60], r[61]}),
              (std::vector<int>{caLong, cm6, sySun, sc5, psRight, tlBottom}));
    EXPECT_EQ(int32At(64), 22);
    EXPECT_EQ(r[68], 0);
    EXPECT_EQ(r[69], 1);

    TPriCarendar b; // the current month, from Monday
    // SetSettings rebuilds the month from the year, month and first weekday it reads, so b's Days
    // equal a's without a BuildMonth call.
    b.SetSettings(r);
    TCarenSettings again;
    b.GetSettings(again);
    EXPECT_EQ(again, r);
    EXPECT_EQ(b.Days, a->Days) << "setting the year, month and first weekday builds the month";
    // From Sunday, the 1st falls in column 0.
    EXPECT_EQ(b.FirstColumn, 0) << "1 September 2024 is a Sunday";
}

TEST(CalendarSettings, AssignAndStreamKeepTheMonthTheSourceShows) {
    auto a = painted(2024, 2, syMon, sc6);
    TPriCarendar copy;
    copy.AssignObject(*a, false);
    EXPECT_EQ(copy.Days, a->Days) << "an undo copy shows its own month without a rebuild";

    QByteArray bytes;
    {
        TStreamWriter w(bytes);
        // Save then load then save must give the same bytes, and a stream three bytes short must
        // make LoadFromStream fail.
        ASSERT_TRUE(a->SaveToStream(w, 11));
    }
    TPriCarendar read;
    TStreamReader r(bytes.constData(), bytes.size());
    ASSERT_TRUE(read.LoadFromStream(r, 11));
    QByteArray again;
    {
        TStreamWriter w(again);
        ASSERT_TRUE(read.SaveToStream(w, 11));
    }
    EXPECT_EQ(again, bytes);
    TStreamReader cut(bytes.constData(), bytes.size() - 3);
    EXPECT_FALSE(TPriCarendar().LoadFromStream(cut, 11));
}

// --- drawing ---

namespace {

// The grid's top-left corner in the image and the side of one cell, in layout pixels.
constexpr int kLeft = 10, kTop = 10, kCell = 100;

// The calendar drawn on the layout (96 dpi) as a 700-pixel-wide grid of 100-pixel cells.
QImage drawn(TPriCarendar& cal, int rows) {
    // The image keeps a white border of kLeft and kTop around the grid.
    QImage image(kLeft * 2 + 7 * kCell, kTop * 2 + rows * kCell, QImage::Format_RGB32);
    image.fill(Qt::white);
    cal.SetBounds(kLeft, kTop, 7 * kCell, rows * kCell);
    // The whole image counts as the page at 96 dpi, so the millimetre bounds match the pixel
    // bounds set just before.
    cal.ScreenToMm(QPoint(image.width(), image.height()), 96);
    cal.BackImage = &image;
    QPainter p(&image);
    cal.DrawObject(bmLayout, p);
    p.end();
    // BackImage is cleared before returning, so the calendar keeps no pointer to this local image.
    cal.BackImage = nullptr;
    return image;
}

QRect cell(int row, int col) { return {kLeft + col * kCell, kTop + row * kCell, kCell, kCell}; }
// The cell's lower right, clear of its number and its rules.
QRect backOf(int row, int col) { return cell(row, col).adjusted(55, 55, -5, -5); }

} // namespace

// With the 1st in column 3, day d sits in slot d + 2: the 11th in row 1 column 6, the 12th in row
// 2 column 0 and the 23rd in row 3 column 4. Even rows take the first background colour and odd
// rows the second.
TEST(CalendarDrawing, CellColoursFollowHolidayThenSundayThenSaturday) {
    // February 2024 from Monday: the 11th is a Sunday and a holiday, the 12th its substitute.
    auto cal = painted(2024, 2, syMon, sc6);
    cal->LoadHolidays(); // the shipped list
    ASSERT_TRUE(cal->IsHoliday(2024, 2, 12));
    const QImage image = drawn(*cal, 6);
    struct Expect {
        const char* what;
        int row, col;
        QColor back, text;
    };
    const Expect cases[] = {
        {"11: holiday on a Sunday, odd row", 1, 6, kHoliBack2, kHoliText},
        {"12: substitute holiday, even row", 2, 0, kHoliBack1, kHoliText},
        {"23: holiday on a Friday", 3, 4, kHoliBack2, kHoliText},
        {"18: Sunday", 2, 6, kSunBack1, kSunText},
        {"17: Saturday", 2, 5, kSatBack1, kSatText},
        {"5: weekday, odd row", 1, 0, kDayBack2, kDayText},
        {"13: weekday, even row", 2, 1, kDayBack1, kDayText},
    };
    for (const Expect& e : cases) {
        EXPECT_EQ(mostOf(image, backOf(e.row, e.col)), e.back) << e.what;
        EXPECT_GT(inkOf(image, cell(e.row, e.col), e.text), 15) << e.what;
    }
    // Empty cells take their column's background and show nothing.
    EXPECT_EQ(mostOf(image, backOf(0, 0)), kDayBack1);
    EXPECT_EQ(mostOf(image, backOf(5, 6)), kSunBack2);
    EXPECT_EQ(mostOf(image, backOf(5, 5)), kSatBack2);
    EXPECT_EQ(inkOf(image, cell(5, 6).adjusted(2, 2, -2, -2), kSunText), 0);
    // The grid is black, one pixel on the layout.
    EXPECT_EQ(image.pixelColor(kLeft + kCell, kTop + 50), QColor(Qt::black));
    EXPECT_NE(image.pixelColor(kLeft + kCell + 1, kTop + 50), QColor(Qt::black));
}

TEST(CalendarDrawing, TransparentDrawsNumbersAndGridOnly) {
    auto cal = painted(2024, 2, syMon, sc6);
    cal->LoadHolidays();
    cal->TransParent = true;
    const QImage image = drawn(*cal, 6);
    // Transparent keeps the white the image was filled with, in a day's cell and in an empty one.
    EXPECT_EQ(mostOf(image, backOf(1, 6)), QColor(Qt::white));
    EXPECT_EQ(mostOf(image, backOf(0, 0)), QColor(Qt::white));
    EXPECT_GT(inkOf(image, cell(1, 6), kHoliText), 15);
}

TEST(CalendarDrawing, FiveRowsFoldTheSixthIntoTheLastRowWithEachDaysColour) {
    // September 2024 from Monday needs six rows: 23 (a substitute holiday) and 30 share a cell.
    auto cal = painted(2024, 9, syMon, sc5);
    cal->LoadHolidays();
    const QImage image = drawn(*cal, 5);
    // From Monday the 1st is in column 6, so the 23rd is slot 28 (row 4, column 0) and the 30th
    // would be slot 35 in row 5. With five rows the two share a cell: the 23rd in the upper-left
    // quarter in holiday red, the 30th in the lower-right quarter in day text.
    const QRect shared = cell(4, 0);
    const QRect upper(shared.x(), shared.y(), kCell / 2, kCell / 2);
    const QRect lower(shared.x() + kCell / 2, shared.y() + kCell / 2, kCell / 2, kCell / 2);
    EXPECT_GT(inkOf(image, upper, kHoliText), 8);
    EXPECT_EQ(inkOf(image, lower, kHoliText), 0);
    EXPECT_GT(inkOf(image, lower, kDayText), 8);
    // A shared cell takes the day background of its row, even for a holiday.
    EXPECT_EQ(mostOf(image, shared.adjusted(60, 5, -5, -60)), kDayBack1);
    // The next column has no sixth-row day: an ordinary cell.
    EXPECT_EQ(mostOf(image, backOf(4, 1)), kDayBack1);

    // From Sunday, March 2024 folds only its 31st, a Sunday, under the 24th.
    auto sunday = painted(2024, 3, sySun, sc5);
    // From Sunday, March 2024 starts in column 5, so the 24th is slot 28 and the 31st slot 35; the
    // folded cell keeps the Sunday background.
    const QImage other = drawn(*sunday, 5);
    EXPECT_EQ(mostOf(other, cell(4, 0).adjusted(60, 5, -5, -60)), kSunBack1);
    EXPECT_GT(inkOf(other, QRect(kLeft + kCell / 2, kTop + 4 * kCell + kCell / 2, kCell / 2, kCell / 2), kSunText),
              8);
    EXPECT_EQ(inkOf(other, QRect(kLeft + kCell + kCell / 2, kTop + 4 * kCell + kCell / 2, kCell / 2, kCell / 2),
                    kDayText),
              0)
        << "the Monday column has no day below it";
}

TEST(CalendarDrawing, AStripLeavesTheSlotsAfterTheLastDayEmpty) {
    // June 2024 across: 30 days in 31 slots of 20 pixels; the 1st is a Saturday.
    auto cal = painted(2024, 6, syMon, sc6);
    // BuildMonth runs again because the kind changes how columns are counted, as the strip case in
    // the month table shows.
    cal->CarenType = caSide;
    cal->BuildMonth();
    QImage image(640, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 620 pixels over 31 slots gives 20 pixels each; slot(i) samples the lower right of slot i,
    // away from its number.
    cal->SetBounds(10, 10, 620, 40);
    cal->ScreenToMm(QPoint(640, 60), 96);
    cal->SameFSize = 8;
    cal->BackImage = &image;
    QPainter p(&image);
    cal->DrawObject(bmLayout, p);
    p.end();
    const auto slot = [](int i) { return QRect(10 + 20 * i + 12, 38, 6, 10); };
    // The 1st, a Saturday, fills slot 0, so slot 1 is a Sunday and slot 2 a weekday; slot 30,
    // after the 30th, stays white.
    EXPECT_EQ(mostOf(image, slot(0)), kSatBack1);
    EXPECT_EQ(mostOf(image, slot(1)), kSunBack1);
    EXPECT_EQ(mostOf(image, slot(2)), kDayBack1);
    EXPECT_EQ(mostOf(image, slot(30)), QColor(Qt::white));
    // The boundary after the last slot lies at x = 10 + 620.
    EXPECT_EQ(image.pixelColor(10 + 620, 30), QColor(Qt::black)) << "the last slot's far boundary";
}

TEST(CalendarDrawing, TheThumbnailDrawsTheSameCellsAtItsScale) {
    auto cal = painted(2024, 2, syMon, sc6);
    cal->LoadHolidays();
    cal->SameFSize = 28; // 18 pixels at half scale: strokes thick enough to hold their colour
    cal->SetBounds(0, 0, 700, 600);
    cal->ScreenToMm(QPoint(700, 600), 96);
    QImage image(350, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Drawing a 700 x 600 page into a 350 x 300 rectangle halves everything: cells are 50 pixels,
    // and the 11th, in row 1 column 6, spans x 300 to 350 and y 50 to 100.
    cal->DrawToBitmap(p, QRect(0, 0, 350, 300), QPoint(350, 300), QPoint(700, 600));
    p.end();
    EXPECT_EQ(mostOf(image, QRect(6 * 50 + 30, 50 + 30, 15, 15)), kHoliBack2);
    EXPECT_EQ(mostOf(image, QRect(0 * 50 + 30, 100 + 30, 15, 15)), kHoliBack1);
    EXPECT_GT(inkOf(image, QRect(300, 50, 50, 50), kHoliText), 5);
}

TEST(CalendarDrawing, StrangeSettingsFromADamagedRecordDrawWhatTheyCan) {
    TCarenSettings r{};
    auto sane = painted(2024, 2, syMon, sc6);
    sane->GetSettings(r);
    r[59] = 9;    // no such row count: six rows
    r[60] = 77;   // no such placement: left
    r[61] = 200;  // top
    for (int at : {64, 65, 66})
        r[at] = 0xFF; // a font size of about 16 million points
    r[67] = 0x00;
    TPriCarendar cal;
    cal.SetSettings(r);
    const QImage image = drawn(cal, 6);
    // The 17th, a Saturday in even row 2, still gets the first Saturday background despite the bad
    // row count, placements and font size.
    EXPECT_EQ(mostOf(image, backOf(2, 5)), kSatBack1);

    r[56] = 200; // no such kind: nothing is drawn
    cal.SetSettings(r);
    const QImage blank = drawn(cal, 6);
    EXPECT_EQ(mostOf(blank, blank.rect()), QColor(Qt::white));
    EXPECT_EQ(inkOf(blank, blank.rect(), QColor(Qt::black)), 0);
}
