#pragma once

#include <array>
#include <cstdint>

class TStreamReader;
class TStreamWriter;

// The sheet and its label grid: sixteen signed 32-bit values, lengths in 0.1 mm, in
// record order. The page the user designs is one label.
class TPriPaper {
public:
    std::int32_t PaperValue1 = 0;
    std::int32_t PaperValue2 = 0;
    std::int32_t Portrait = 0;
    std::int32_t PaperFlag = 0;
    std::int32_t SheetWidth = 0;
    std::int32_t SheetHeight = 0;
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    std::int32_t PaperValue3 = 0;
    std::int32_t PaperValue4 = 0;
    std::int32_t GapX = 0;
    std::int32_t GapY = 0;
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;
    std::int32_t LabelWidth = 0;
    std::int32_t LabelHeight = 0;

    static constexpr int kValueCount = 16;

    // The paper of the placeholder document made at start-up: one 1 mm portrait label.
    static TPriPaper Default();

    std::array<std::int32_t, kValueCount> values() const;
    void setValues(const std::array<std::int32_t, kValueCount>& v);
    // Sets value n (1..16).
    void setValue(int n, std::int32_t v);
    std::int32_t value(int n) const;

    bool IsSingleLabel() const { return Columns == 1 && Rows == 1; }
    // A single label that is the sheet itself (within 1 mm, either way round), or whose
    // sheet is not known: it is fitted into what the printer can reach. A smaller single
    // label prints at its true size where the sheet places it, as a label of a grid does.
    bool IsWholePage() const;
    // A single-label landscape paper is designed turned.
    std::int32_t PageWidth() const { return IsSingleLabel() && Portrait == 0 ? LabelHeight : LabelWidth; }
    std::int32_t PageHeight() const { return IsSingleLabel() && Portrait == 0 ? LabelWidth : LabelHeight; }

    // 0, or -1 when the stream failed.
    int WritePaper(TStreamWriter& stream, int version = 11) const;
    // 0, or a negative check code: -1 stream, -5 Portrait, -6 PaperFlag, -(n + 2) for value n
    // of 5..16 below zero. Values read before the failure stay in the paper.
    int ReadPaper(TStreamReader& stream, int version = 11);

    friend bool operator==(const TPriPaper&, const TPriPaper&) = default;
};

inline void CopyPaper(TPriPaper& destination, const TPriPaper& source) { destination = source; }
