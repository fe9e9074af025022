#include "JapaneseHolidays.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The holiday generator against the days the government announced, and the list the
// build laid beside the program.

namespace {

std::vector<std::string> datesOf(int year) {
    std::vector<std::string> out;
    for (const holidays::THoliday& h : holidays::NationalHolidays(year)) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d/%02d", h.Month, h.Day);
        out.emplace_back(text);
    }
    return out;
}

} // namespace

TEST(HolidayRules, MatchTheAnnouncedHolidaysOf2024To2026) {
    struct Case {
        int year;
        std::vector<std::string> dates;
    };
    // As announced: 2024 has five substitute days, 2025 three (one after the Sunday 5/4,
    // which falls between two holidays), 2026 one and a citizens' holiday on 9/22.
    const Case cases[] = {
        {2024, {"01/01", "01/08", "02/11", "02/12", "02/23", "03/20", "04/29", "05/03", "05/04", "05/05", "05/06",
                "07/15", "08/11", "08/12", "09/16", "09/22", "09/23", "10/14", "11/03", "11/04", "11/23"}},
        {2025, {"01/01", "01/13", "02/11", "02/23", "02/24", "03/20", "04/29", "05/03", "05/04", "05/05", "05/06",
                "07/21", "08/11", "09/15", "09/23", "10/13", "11/03", "11/23", "11/24"}},
        {2026, {"01/01", "01/12", "02/11", "02/23", "03/20", "04/29", "05/03", "05/04", "05/05", "05/06", "07/20",
                "08/11", "09/21", "09/22", "09/23", "10/12", "11/03", "11/23"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datesOf(c.year), c.dates) << c.year;
}

TEST(HolidayRules, TheOneOffYearsAndTheOldRules) {
    // The enthronement: 4/30 and 5/2 fall between holidays; the Sunday 5/5 gives 5/6.
    const auto y2019 = datesOf(2019);
    for (const char* d : {"04/30", "05/01", "05/02", "05/06", "10/22"})
        EXPECT_NE(std::find(y2019.begin(), y2019.end(), d), y2019.end()) << d;
    EXPECT_EQ(std::find(y2019.begin(), y2019.end(), "12/23"), y2019.end()) << "no emperor's birthday in 2019";
    // The Games moved three days in 2020 and 2021; 8/8/2021 was a Sunday.
    const auto y2020 = datesOf(2020), y2021 = datesOf(2021);
    for (const char* d : {"07/23", "07/24", "08/10"})
        EXPECT_NE(std::find(y2020.begin(), y2020.end(), d), y2020.end()) << d;
    for (const char* d : {"07/22", "07/23", "08/08", "08/09"})
        EXPECT_NE(std::find(y2021.begin(), y2021.end(), d), y2021.end()) << d;
    for (const auto* y : {&y2020, &y2021})
        EXPECT_TRUE(std::none_of(y->begin(), y->end(), [](const std::string& d) { return d.starts_with("10/"); }));
    // Before 2007 a Sunday between two holidays stayed a plain Sunday (5/4/2003).
    const auto y2003 = datesOf(2003);
    EXPECT_EQ(std::find(y2003.begin(), y2003.end(), "05/04"), y2003.end());
    EXPECT_TRUE(holidays::NationalHolidays(1999).empty());
    EXPECT_TRUE(holidays::NationalHolidays(2100).empty());
}

TEST(HolidayRules, TheShippedListIsTheRulesFrom2000To2050) {
    QFile f(testing_support::exeDir() + QStringLiteral("/HolidayList/holiday.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_EQ(text.toStdString(), holidays::HolidayFileText(2000, 2050));
    EXPECT_TRUE(text.startsWith("20000101\r\n"));
    EXPECT_TRUE(text.contains("20501123\r\n"));
    EXPECT_FALSE(text.contains("2051"));
}
