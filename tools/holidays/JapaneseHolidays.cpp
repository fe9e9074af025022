#include "JapaneseHolidays.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace holidays {

namespace {

// Days since 1970-01-01 of a Gregorian date (Howard Hinnant's civil-days method).
long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Sunday 0 … Saturday 6 of a day count; 1970-01-01 was a Thursday.
int weekdayOf(long z) { return static_cast<int>(((z % 7) + 7 + 4) % 7); }

// The n-th Monday of a month (the "Happy Monday" days).
int nthMonday(int year, int month, int n) {
    const int first = Weekday(year, month, 1);
    const int firstMonday = 1 + (8 - first) % 7;
    return firstMonday + 7 * (n - 1);
}

} // namespace

int Weekday(int year, int month, int day) {
    return weekdayOf(daysFromCivil(year, month, day));
}

int EquinoxDay(int year, int month) {
    // The sun's mean motion gives the equinox moment drifting by 0.242194 days a year
    // against the calendar, pulled back a day by each leap year; the constants are the
    // equinox day of 1980 as a fraction of the day in Japan Standard Time.
    const double base = month == 3 ? 20.8431 : 23.2488;
    return static_cast<int>(base + 0.242194 * (year - 1980)) - (year - 1980) / 4;
}

std::vector<THoliday> NationalHolidays(int year) {
    std::vector<THoliday> out;
    if (year < kFirstYear || year > kLastYear)
        return out;
    // The days the law names (国民の祝日), before the rules that add rest days.
    std::map<std::tuple<int, int>, std::string> named;
    auto add = [&](int month, int day, const char* name) { named[{month, day}] = name; };

    add(1, 1, "元日");
    add(1, nthMonday(year, 1, 2), "成人の日");
    add(2, 11, "建国記念の日");
    if (year >= 2020)
        add(2, 23, "天皇誕生日");
    add(3, EquinoxDay(year, 3), "春分の日");
    add(4, 29, year >= 2007 ? "昭和の日" : "みどりの日");
    add(5, 3, "憲法記念日");
    if (year >= 2007)
        add(5, 4, "みどりの日");
    add(5, 5, "こどもの日");
    // The Games of 2020, held over to 2021, moved three days by their own laws.
    if (year == 2020) {
        add(7, 23, "海の日");
        add(7, 24, "スポーツの日");
        add(8, 10, "山の日");
    } else if (year == 2021) {
        add(7, 22, "海の日");
        add(7, 23, "スポーツの日");
        add(8, 8, "山の日");
    } else {
        add(7, year >= 2003 ? nthMonday(year, 7, 3) : 20, "海の日");
        if (year >= 2016)
            add(8, 11, "山の日");
        add(10, nthMonday(year, 10, 2), year >= 2020 ? "スポーツの日" : "体育の日");
    }
    add(9, year >= 2003 ? nthMonday(year, 9, 3) : 15, "敬老の日");
    add(9, EquinoxDay(year, 9), "秋分の日");
    add(11, 3, "文化の日");
    add(11, 23, "勤労感謝の日");
    if (year <= 2018)
        add(12, 23, "天皇誕生日");
    // The enthronement of 2019 made two days national holidays for that year alone.
    if (year == 2019) {
        add(5, 1, "天皇の即位の日");
        add(10, 22, "即位礼正殿の儀の行われる日");
    }

    std::map<long, std::string> rest; // days since 1970 → name
    for (const auto& [md, name] : named)
        rest[daysFromCivil(year, std::get<0>(md), std::get<1>(md))] = name;
    auto isNamed = [&](long z) {
        int y = 0, m = 0, d = 0;
        civilFromDays(z, y, m, d);
        return y == year && named.count({m, d}) > 0;
    };

    // 振替休日: a named day on a Sunday gives its rest to the Monday after it; since 2007
    // to the first following day that is not itself a named day.
    std::map<long, std::string> substitutes;
    for (const auto& [z, name] : rest) {
        if (weekdayOf(z) != 0)
            continue;
        long next = z + 1;
        if (year >= 2007)
            while (isNamed(next))
                ++next;
        else if (isNamed(next))
            continue;
        substitutes[next] = "振替休日";
    }

    // 国民の休日: a day between two named days is a rest day too; before 2007 not when it
    // is a Sunday or a substitute day, since then it must not be a named day itself.
    std::map<long, std::string> citizens;
    for (const auto& [z, name] : rest) {
        const long between = z + 1;
        if (!isNamed(between + 1) || isNamed(between))
            continue;
        if (year < 2007 && (weekdayOf(between) == 0 || substitutes.count(between)))
            continue;
        citizens[between] = "国民の休日";
    }

    rest.insert(substitutes.begin(), substitutes.end());
    rest.insert(citizens.begin(), citizens.end());
    for (const auto& [z, name] : rest) {
        int y = 0, m = 0, d = 0;
        civilFromDays(z, y, m, d);
        if (y == year)
            out.push_back({y, m, d, name});
    }
    return out;
}

std::string HolidayFileText(int first, int last) {
    std::string text;
    for (int year = first; year <= last; ++year)
        for (const THoliday& h : NationalHolidays(year)) {
            char line[16];
            std::snprintf(line, sizeof line, "%04d%02d%02d\r\n", h.Year, h.Month, h.Day);
            text += line;
        }
    return text;
}

} // namespace holidays
