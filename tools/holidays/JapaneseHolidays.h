#pragma once

#include <string>
#include <vector>

// The national holidays of Japan as the holiday law sets them, computed from its rules
// rather than typed in: the fixed days, the Monday days, the equinox days, substitute
// holidays and citizens' holidays, with the one-off changes of 2019 (the enthronement),
// 2020 and 2021 (the Games).
//
// The equinox days come from the usual approximation of the sun's longitude, which
// matches the observatory's announcements for 1980 through 2099; outside those years the
// table refuses to answer, since the law itself only names a day once it is announced.
// Rules are those in force from 2000 on; earlier years are not covered either.
namespace holidays {

constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2099;

struct THoliday {
    int Year;
    int Month;
    int Day;
    std::string Name; // UTF-8, as the law names the day
};

// The holidays of `year` in date order; empty outside kFirstYear..kLastYear.
std::vector<THoliday> NationalHolidays(int year);

// Day of the week, Sunday 0 … Saturday 6 (Gregorian).
int Weekday(int year, int month, int day);

// The spring (3) or autumn (9) equinox day of `year` in March or September.
int EquinoxDay(int year, int month);

// "yyyymmdd" lines with CR LF ends for every holiday of first..last, the holiday file's
// form.
std::string HolidayFileText(int first, int last);

} // namespace holidays
