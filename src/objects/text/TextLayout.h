#pragma once

#include "objects/PriTypes.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TTextMeasurer;

// One laid-out character of a text label. X and Y are page pixels at the layout
// resolution: for horizontal writing the top-left of the character cell, for vertical
// writing the right edge of its column and the top of the cell. DrawX and DrawY are
// what drawing maps to a device; they start equal to X and Y and may be shifted
// (fields repeated down a portal). A record the layout did not reach keeps an empty
// Text and draws nothing.
struct TBltPos {
    QChar Text; // one UTF-16 code unit; null when the layout did not reach the record
    int X = 0;
    int Y = 0;
    bool Small = false;
    int DrawX = 0;
    int DrawY = 0;

    friend bool operator==(const TBltPos&, const TBltPos&) = default;
};

// The settings of a label that line breaking and placement read.
struct TTextSettings {
    TSidePos SidePos = psLeft;
    TLongPos LongPos = tlTop;
    TFontAngle FontAngle = faSide;
    TLongSpace LongSpace = lsNormal;
    int BltAngle = 0; // tenths of a degree
    bool SmallCheck = false;
    bool KinsokuCheck = false;
    bool LongKanaCheck = false;
    int ScreenSpace = 0; // character extra at the layout resolution, pixels
    int PrintSpace = 0;  // character extra on the device, device pixels
};

// Japanese text layout for one label: breaking into lines with the line-start and
// line-end rules, and placing every character once, so that every later drawing only
// maps positions. Works through a measurer, which stands for the canvas whose font
// the layout selects and measures with; the measurer's current size is "full size".
//
// Arithmetic is integer throughout: div and mod truncate toward zero, so a negative
// gap compresses a line that is longer than its space.
class TTextLayout {
public:
    TTextLayout(const TTextSettings& settings, TTextMeasurer& canvas);

    // --- pure rules ---
    // The face a label of this writing direction draws with: "@" + name for a vertical
    // label whose name holds a double-byte character (the vertical variant of a
    // Japanese font); a horizontal label drops a leading "@".
    static QString FaceForAngle(const QString& faceName, TFontAngle angle);
    // Character extra at `inch` dots per inch for `charSpaceMm` whole millimetres, truncated.
    static int CharSpacePixels(int inch, int charSpaceMm);
    // The layout extra carried to a device of `deviceInch` along the writing direction, truncated.
    static int PrintSpacePixels(int deviceInch, int screenInch, int screenSpace);
    // (max Left, max Top, min Right, min Bottom).
    static TRect ClipIntersect(const TRect& a, const TRect& b);
    // Cuts a line so that each run from "(" up to and including the next ")" is its own
    // segment; the text before a run is flushed first even when empty, a trailing run or
    // text only when not empty. Never fails on any text.
    static QStringList SplitSegments(const QString& line);
    // Line gap for a line height: 40 % or 80 % of it, truncated, or none.
    static int LineGapFor(TLongSpace space, int lineHeight);
    // The size of text between "(" and ")" under SmallCheck: 60 % of `size`, truncated.
    static int SmallSize(int size);

    // --- with the canvas ---
    // The character extra this label draws with in `mode`: 0 under kintou on either
    // axis, else the layout extra on screen modes and the device extra otherwise.
    int CharExtraFor(TBltMode mode) const;
    // Face (after FaceForAngle), size and character extra on the canvas.
    void SelectFont(const QString& faceName, bool bold, bool italic, int size, TBltMode mode);

    // The character as it is taken into a line: kanji numerals and "-" for "ー" only in
    // vertical writing with LongKanaCheck.
    QChar ConvertChar(QChar c) const;
    // Greedy filling to `width` pixels, CR LF as hard breaks, then (with KinsokuCheck)
    // the line-start and line-end rules. Lines are at least one character unless the
    // width is below one pixel; a CR LF never ends up inside a line.
    QStringList BreakLines(const QString& text, int width);

    // Places every character of `lines` inside `r` and writes `glyphs` (one record per
    // UTF-16 code unit of all lines). With no lines `glyphs` is left as it was.
    // Text longer than `r` keeps its beginning in the box whatever the alignment; its end
    // is what is cut, and Cut() says so until the next layout.
    void LayoutGlyphs(const TRect& r, const QStringList& lines, std::vector<TBltPos>& glyphs);
    bool Cut() const { return mCut; }

    // Size of the box that holds `lines` (height: first line height × line count;
    // width: the widest line measured with "**" behind it). Invalid with no lines.
    QSize FitToText(const QStringList& lines);

    // Start and character gaps of one line along the writing axis: horizontal lines
    // by SidePos, vertical columns by LongPos.
    // Pixel values here are 64-bit so that no text or box, however large, can overflow
    // the sums; stored positions are clamped to the int range.
    struct TLineStart {
        qint64 Start = 0;
        qint64 GapQuot = 0;
        qint64 GapRem = 0;
    };
    TLineStart LineStart(const QStringList& segments, qsizetype charCount, const TRect& r);
    // Place one line: x is the line's start (horizontal) or the column's right edge
    // (vertical), y the line's top or the column's start. `index` is the next glyph
    // record and advances; records past the end of `glyphs` are not written.
    void PlaceSegments(const QStringList& segments, qint64 x, qint64 y, qsizetype& index,
                       std::vector<TBltPos>& glyphs);
    void PlaceDistributed(const QStringList& segments, qint64 x, qint64 y, qint64 gapQuot, qint64 gapRem,
                          qsizetype& index, std::vector<TBltPos>& glyphs);

    const TTextSettings& Settings() const { return mSettings; }

private:
    bool vertical() const { return mSettings.FontAngle == faLong; }
    QStringList segmentsOf(const QString& line) const;
    bool isSmall(const QString& segment) const;
    int lineHeight(const QString& line);
    qint64 lineLength(const QStringList& segments);
    TLineStart lineStart(const QStringList& segments, qsizetype charCount, const TRect& r);
    void place(const QStringList& segments, qint64 x, qint64 y, bool distributed, qint64 gapQuot, qint64 gapRem,
               qsizetype& index, std::vector<TBltPos>& glyphs);
    void layoutHorizontal(const TRect& r, const QStringList& lines, int lineGap, std::vector<TBltPos>& glyphs);
    void layoutVertical(const TRect& r, const QStringList& lines, int lineGap, std::vector<TBltPos>& glyphs);

    // Measuring through the memo below. Every public operation starts a new memo, since the
    // measurer may have been changed between calls; within one, only this layout changes
    // the measurer's size, and setSize keeps the memo's idea of it.
    void beginCall();
    void setSize(int size);
    int charWidth(QChar c);
    qint64 textWidth(QStringView text);
    int textHeight();

    // Widths of single characters at a size, kept for one operation: a paragraph measures
    // each of its characters several times (filling lines, the line rules, placing), and
    // the measurer adds advances character by character, so a line is the sum of its
    // characters.
    struct TMemoSlot {
        std::uint32_t Call = 0;
        int Size = 0;
        char16_t Char = 0;
        int Width = 0;
    };
    static constexpr std::size_t kMemoSlots = 1024;

    TTextSettings mSettings;
    TTextMeasurer& mCanvas;
    std::unique_ptr<TMemoSlot[]> mMemo;
    std::uint32_t mCall = 0;
    int mSize = 0;
    int mHeightSize = 0;
    std::uint32_t mHeightCall = 0;
    int mHeight = 0;
    bool mCut = false;
};
