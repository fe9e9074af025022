// Writes the holiday file the calendar reads: sorvela-holidays FIRST LAST OUT.
#include "JapaneseHolidays.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sorvela-holidays FIRST-YEAR LAST-YEAR OUT\n");
        return 2;
    }
    const int first = std::atoi(argv[1]), last = std::atoi(argv[2]);
    if (first < holidays::kFirstYear || last > holidays::kLastYear || first > last) {
        std::fprintf(stderr, "sorvela-holidays: the rules cover %d through %d only\n", holidays::kFirstYear,
                     holidays::kLastYear);
        return 2;
    }
    const std::string text = holidays::HolidayFileText(first, last);
    // Written beside the target and renamed over it, so an interrupted build never leaves
    // a half list that the calendar would take for the whole.
    const std::string out = argv[3], temp = out + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f.flush()) {
            std::fprintf(stderr, "sorvela-holidays: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "sorvela-holidays: cannot replace %s\n", out.c_str());
        return 1;
    }
    return 0;
}
