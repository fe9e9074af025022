/*
 * Stores a paper as sixteen Int32 fields reached through one table of member pointers in record
 * order. The array accessors, the 1-based accessors, the writer and the reader all walk that
 * table, so they share one order. The reader checks each value as it arrives and stops at the
 * first bad one.
 */
#include "store/PriPaper.h"

#include "io/PriStream.h"

#include <algorithm>

namespace {

std::int32_t TPriPaper::* const kFields[TPriPaper::kValueCount] = {
    &TPriPaper::PaperValue1, &TPriPaper::PaperValue2, &TPriPaper::Portrait,  &TPriPaper::PaperFlag,
    &TPriPaper::SheetWidth,  &TPriPaper::SheetHeight, &TPriPaper::OffsetX,   &TPriPaper::OffsetY,
    &TPriPaper::PaperValue3, &TPriPaper::PaperValue4, &TPriPaper::GapX,      &TPriPaper::GapY,
    &TPriPaper::Columns,     &TPriPaper::Rows,        &TPriPaper::LabelWidth, &TPriPaper::LabelHeight};

} // namespace

bool TPriPaper::IsWholePage() const {
    if (!IsSingleLabel())
        return false;
    if (SheetWidth <= 0 || SheetHeight <= 0)
        return true;
    constexpr int kSlack = 10; // 0.1 mm units
    // Short is compared with short and long with long, so either orientation passes: a 2095 by
    // 2970 label on a 2970 by 2100 sheet holds, since 2095 >= 2100 - 10.
    const auto [labelShort, labelLong] = std::minmax(LabelWidth, LabelHeight);
    const auto [sheetShort, sheetLong] = std::minmax(SheetWidth, SheetHeight);
    return labelShort >= sheetShort - kSlack && labelLong >= sheetLong - kSlack;
}

TPriPaper TPriPaper::Default() {
    TPriPaper p;
    // Portrait, one column and one row, a 10 by 10 label and a sheet size of 0, so IsWholePage
    // holds.
    p.setValues({0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 10, 10});
    return p;
}

std::array<std::int32_t, TPriPaper::kValueCount> TPriPaper::values() const {
    std::array<std::int32_t, kValueCount> v{};
    for (int i = 0; i < kValueCount; ++i)
        v[static_cast<size_t>(i)] = this->*kFields[i];
    return v;
}

void TPriPaper::setValues(const std::array<std::int32_t, kValueCount>& v) {
    for (int i = 0; i < kValueCount; ++i)
        this->*kFields[i] = v[static_cast<size_t>(i)];
}

void TPriPaper::setValue(int n, std::int32_t v) {
    if (n >= 1 && n <= kValueCount)
        this->*kFields[n - 1] = v;
}

std::int32_t TPriPaper::value(int n) const { return n >= 1 && n <= kValueCount ? this->*kFields[n - 1] : 0; }

int TPriPaper::WritePaper(TStreamWriter& stream, int) const {
    for (auto f : kFields)
        stream.writeInt32(this->*f);
    return 0;
}

int TPriPaper::ReadPaper(TStreamReader& stream, int) {
    for (int n = 1; n <= kValueCount; ++n) {
        std::int32_t v;
        try {
            v = stream.readInt32();
        } catch (const EStreamError&) {
            return -1;
        }
        if (n == 3 && v != 0 && v != 1)
            return -5;
        if (n == 4 && v != 0 && v != 1)
            return -6;
        // Value 5 below zero returns -7, and value 16 below zero returns -18.
        if (n >= 5 && v < 0)
            return -(n + 2);
        this->*kFields[n - 1] = v;
    }
    return 0;
}
