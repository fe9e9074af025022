#include "objects/text/TextLayout.h"

#include "objects/text/Kinsoku.h"
#include "objects/text/TextMeasurer.h"
#include "io/Cp932.h"

#include <algorithm>
#include <limits>

namespace {

// The percentages of the layout are applied in integers: a floating 0.6 or 0.4 lies
// a hair below its value, which would truncate an exact product one pixel short.
int percentOf(int value, int percent) { return static_cast<int>(static_cast<qint64>(value) * percent / 100); }

int clampInt(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool crlfAt(const QString& text, qsizetype i) {
    return i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n';
}

} // namespace

TTextLayout::TTextLayout(const TTextSettings& settings, TTextMeasurer& canvas)
    : mSettings(settings), mCanvas(canvas) {}

void TTextLayout::beginCall() {
    if (++mCall == 0) {
        // After four billion operations the stamps come round again: forget everything.
        if (mMemo)
            std::fill(mMemo.get(), mMemo.get() + kMemoSlots, TMemoSlot{});
        mHeightCall = 0;
        mCall = 1;
    }
    mSize = mCanvas.Size();
}

void TTextLayout::setSize(int size) {
    mCanvas.SetSize(size);
    mSize = size;
}

int TTextLayout::charWidth(QChar c) {
    if (!mMemo)
        mMemo.reset(new TMemoSlot[kMemoSlots]());
    TMemoSlot& slot = mMemo[c.unicode() & (kMemoSlots - 1)];
    if (slot.Call != mCall || slot.Size != mSize || slot.Char != c.unicode()) {
        slot.Call = mCall;
        slot.Size = mSize;
        slot.Char = c.unicode();
        slot.Width = mCanvas.TextWidth(QStringView(&c, 1));
    }
    return slot.Width;
}

qint64 TTextLayout::textWidth(QStringView text) {
    qint64 width = 0;
    for (QChar c : text) {
        // A surrogate pair is one character to the measurer: such a text is measured whole.
        if (c.isSurrogate())
            return mCanvas.TextWidth(text);
        width += charWidth(c);
    }
    return clampInt(width); // as the measurer reports a sum
}

int TTextLayout::textHeight() {
    // The cell height depends on the font alone, not on the text measured.
    if (mHeightCall != mCall || mHeightSize != mSize) {
        mHeight = mCanvas.TextHeight(u"A");
        mHeightCall = mCall;
        mHeightSize = mSize;
    }
    return mHeight;
}

QString TTextLayout::FaceForAngle(const QString& faceName, TFontAngle angle) {
    const bool atFace = faceName.startsWith(u'@');
    if (angle == faSide)
        return atFace ? faceName.mid(1) : faceName;
    if (atFace)
        return faceName;
    // Only a Japanese font has a vertical variant; a name of single-byte characters
    // (a Latin font) stays as it is and its text is simply turned.
    if (cp932::encode(faceName).size() != faceName.size())
        return QLatin1Char('@') + faceName;
    return faceName;
}

int TTextLayout::CharSpacePixels(int inch, int charSpaceMm) {
    // inch × mm / 25.4 in exact integers, truncated toward zero.
    return clampInt(static_cast<qint64>(inch) * charSpaceMm * 10 / 254);
}

int TTextLayout::PrintSpacePixels(int deviceInch, int screenInch, int screenSpace) {
    if (screenInch <= 0)
        return 0;
    return clampInt(static_cast<qint64>(deviceInch) * screenSpace / screenInch);
}

TRect TTextLayout::ClipIntersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

QStringList TTextLayout::SplitSegments(const QString& line) {
    QStringList segments;
    QString current;
    bool open = false;
    for (QChar c : line) {
        if (!open) {
            if (c == u'(') {
                segments.append(current);
                current = c;
                open = true;
            } else {
                current += c;
            }
        } else {
            current += c;
            if (c == u')') {
                segments.append(current);
                current.clear();
                open = false;
            }
        }
    }
    if (!current.isEmpty())
        segments.append(current);
    return segments;
}

int TTextLayout::LineGapFor(TLongSpace space, int lineHeight) {
    switch (space) {
    case lsSmallWide: return percentOf(lineHeight, 40);
    case lsWide: return percentOf(lineHeight, 80);
    default: return 0;
    }
}

int TTextLayout::SmallSize(int size) { return percentOf(size, 60); }

int TTextLayout::CharExtraFor(TBltMode mode) const {
    if (mSettings.SidePos == psKintou || mSettings.LongPos == tlKintou)
        return 0;
    return mode == bmLayout || mode == bmBrowse ? mSettings.ScreenSpace : mSettings.PrintSpace;
}

void TTextLayout::SelectFont(const QString& faceName, bool bold, bool italic, int size, TBltMode mode) {
    mCanvas.SetFace(FaceForAngle(faceName, mSettings.FontAngle), bold, italic);
    mCanvas.SetSize(size);
    mCanvas.SetCharExtra(CharExtraFor(mode));
}

QChar TTextLayout::ConvertChar(QChar c) const {
    if (mSettings.FontAngle != faLong || !mSettings.LongKanaCheck)
        return c;
    if (c == u'\u30FC')
        return QChar(u'-');
    return kinsoku::VerticalNumeral(c);
}

QStringList TTextLayout::BreakLines(const QString& text, int width) {
    beginCall();
    // The text as it is taken into lines, converted once, so that every line is a slice
    // of it. The conversion never makes or takes a CR or LF.
    QString taken = text;
    if (mSettings.FontAngle == faLong && mSettings.LongKanaCheck) {
        for (qsizetype k = 0; k < taken.size(); ++k)
            taken[k] = ConvertChar(text[k]);
    }
    // Widths are summed a character at a time (a measurer adds advances), so a long
    // paragraph costs one measurement per character rather than one per prefix.
    QStringList lines;
    std::vector<bool> hard; // the line ended at a CR LF
    const qsizetype n = taken.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        qsizetype count = 0;
        qint64 lineWidth = 0;
        for (;;) {
            if (i >= n || crlfAt(taken, i) || lineWidth >= width)
                break;
            lineWidth += charWidth(taken[i]);
            ++count;
            // The look-ahead stops short of a CR LF: the line ends there anyway, and
            // measuring the CR would end it one character early and leave an empty
            // line behind.
            const qint64 ahead = i + 1 < n && !crlfAt(taken, i + 1) ? lineWidth + charWidth(taken[i + 1]) : lineWidth;
            if (ahead > width)
                break;
            ++i;
        }
        lines.append(count > 0 ? taken.mid(start, count) : QString());
        if (crlfAt(taken, i)) {
            hard.push_back(true);
            i += 2;
        } else {
            hard.push_back(false);
            ++i;
        }
    }

    if (mSettings.KinsokuCheck)
        kinsoku::ApplyLineRules(lines, hard, width, [this](QStringView text) { return textWidth(text); });
    return lines;
}

int TTextLayout::lineHeight(const QString&) {
    // An empty line is measured as "A"; any other measures the same.
    return textHeight();
}

QStringList TTextLayout::segmentsOf(const QString& line) const {
    return mSettings.SmallCheck ? SplitSegments(line) : QStringList{line};
}

bool TTextLayout::isSmall(const QString& segment) const {
    // Without SmallCheck the line is one segment whatever its first character.
    return mSettings.SmallCheck && segment.startsWith(u'(');
}

qint64 TTextLayout::lineLength(const QStringList& segments) {
    if (!mSettings.SmallCheck)
        return segments.size() == 1 ? textWidth(segments.front()) : textWidth(segments.join(QString()));
    const int full = mSize;
    qint64 total = 0;
    for (const QString& s : segments) {
        setSize(isSmall(s) ? SmallSize(full) : full);
        total += textWidth(s);
    }
    setSize(full);
    return total;
}

void TTextLayout::LayoutGlyphs(const TRect& r, const QStringList& lines, std::vector<TBltPos>& glyphs) {
    mCut = false;
    if (lines.isEmpty())
        return;
    beginCall();
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size();
    glyphs.assign(static_cast<size_t>(total), TBltPos{});
    const int lineGap = LineGapFor(mSettings.LongSpace, textHeight());
    if (vertical())
        layoutVertical(r, lines, lineGap, glyphs);
    else
        layoutHorizontal(r, lines, lineGap, glyphs);
}

void TTextLayout::layoutHorizontal(const TRect& r, const QStringList& lines, int lineGap,
                                   std::vector<TBltPos>& glyphs) {
    const qint64 n = lines.size();
    const qint64 hf = lineHeight(lines.front());
    const qint64 block = n * hf + (n - 1) * lineGap;
    // Turned text hangs from its reference point, so the first line starts one line lower.
    const qint64 shift = mSettings.BltAngle != 0 ? hf : 0;
    const qint64 room = static_cast<qint64>(r.Bottom) - r.Top - block;
    qint64 gapQuot = 0, gapRem = 0, y = 0;
    // A placement this program does not know (a newer file's) places like the first.
    switch (mSettings.LongPos) {
    default:
    case tlTop: y = r.Top + shift; break;
    case tlBottom: y = room >= 0 ? r.Bottom - block + shift : r.Top + shift; break;
    case tlCenter: y = room >= 0 ? (static_cast<qint64>(r.Bottom) + r.Top - block) / 2 + shift : r.Top + shift; break;
    case tlKintou:
    case tlRyoutan:
        if (room < 0) {
            y = r.Top + shift;
        } else if (n == 1) {
            y = (static_cast<qint64>(r.Bottom) + r.Top) / 2 - block / 2 + shift;
        } else {
            gapQuot = room / (n - 1);
            gapRem = room % (n - 1);
            y = r.Top + shift;
        }
        break;
    }
    if (room < 0)
        mCut = true;
    qsizetype index = 0;
    for (const QString& line : lines) {
        const int h = lineHeight(line);
        if (!line.isEmpty()) {
            const QStringList segments = segmentsOf(line);
            const TLineStart start = lineStart(segments, line.size(), r);
            const bool spread = mSettings.SidePos == psKintou || start.GapQuot != 0 || start.GapRem != 0;
            place(segments, start.Start, y, spread, start.GapQuot, start.GapRem, index, glyphs);
        }
        y += static_cast<qint64>(h) + lineGap + gapQuot;
        if (gapRem > 0) {
            ++y;
            --gapRem;
        }
        const bool full = mSettings.BltAngle == 0 ? y + h > static_cast<qint64>(r.Bottom) + 1
                                                  : y > static_cast<qint64>(r.Bottom) + 1;
        if (full)
            break;
    }
}

void TTextLayout::layoutVertical(const TRect& r, const QStringList& lines, int lineGap, std::vector<TBltPos>& glyphs) {
    const qint64 n = lines.size();
    const qint64 hf = lineHeight(lines.front());
    const qint64 block = n * hf + (n - 1) * lineGap;
    const qint64 room = static_cast<qint64>(r.Right) - r.Left - block;
    qint64 gapQuot = 0, gapRem = 0, x = 0; // x: right edge of the current column
    switch (mSettings.SidePos) {
    default:
    case psLeft: x = room >= 0 ? r.Left + block : r.Right; break;
    case psRight: x = r.Right; break;
    case psCenter: x = room >= 0 ? (static_cast<qint64>(r.Right) + r.Left) / 2 + block / 2 : r.Right; break;
    case psKintou:
    case psRyoutan:
        if (room < 0) {
            x = r.Right;
        } else if (n == 1) {
            x = (static_cast<qint64>(r.Right) + r.Left) / 2 + block / 2;
        } else {
            gapQuot = room / (n - 1);
            gapRem = room % (n - 1);
            x = r.Right;
        }
        break;
    }
    if (room < 0)
        mCut = true;
    qsizetype index = 0;
    for (const QString& line : lines) {
        const int h = lineHeight(line);
        if (!line.isEmpty()) {
            const QStringList segments = segmentsOf(line);
            const TLineStart start = lineStart(segments, line.size(), r);
            const bool spread = mSettings.LongPos == tlKintou || start.GapQuot != 0 || start.GapRem != 0;
            place(segments, x, start.Start, spread, start.GapQuot, start.GapRem, index, glyphs);
        }
        x -= static_cast<qint64>(h) + lineGap + gapQuot;
        if (gapRem > 0) {
            --x;
            --gapRem;
        }
        if (x - h < r.Left)
            break;
    }
}

TTextLayout::TLineStart TTextLayout::LineStart(const QStringList& segments, qsizetype charCount, const TRect& r) {
    beginCall();
    return lineStart(segments, charCount, r);
}

TTextLayout::TLineStart TTextLayout::lineStart(const QStringList& segments, qsizetype charCount, const TRect& r) {
    const qint64 w = lineLength(segments);
    const qint64 a = static_cast<qint64>(charWidth(QChar(u'\u3042'))) * 3 / 2;
    qint64 s, e, offset;
    int pos; // 0 start, 1 centre, 2 end, 3 kintou, 4 ryoutan: the two enums agree
    if (!vertical()) {
        s = r.Left;
        e = r.Right;
        offset = 0;
        pos = mSettings.SidePos;
    } else {
        s = r.Top;
        e = r.Bottom;
        // Columns set with escapement 2700 start at the top; any other angle hangs
        // the column one cell lower.
        offset = mSettings.BltAngle == 2700 ? 0 : textHeight();
        pos = mSettings.LongPos;
    }
    static_assert(psKintou == 3 && tlKintou == 3 && psRyoutan == 4 && tlRyoutan == 4 && psRight == 2 && tlBottom == 2);
    if (pos > 4)
        pos = 0; // a placement this program does not know places like the first
    TLineStart out;
    const qint64 space = e - s;
    // A line longer than its space starts where the space does: its end is cut, never
    // its beginning.
    const bool over = w > space;
    if (over)
        mCut = true;
    const auto centred = [&] { return over ? s + offset : (s + e) / 2 - w / 2 + offset; };
    switch (pos) {
    case 0: out.Start = s + offset; break;
    case 1: out.Start = centred(); break;
    case 2: out.Start = over ? s + offset : e - w + offset; break;
    default:
        // Under ryoutan a line at least one and a half full-width characters shorter
        // than its space keeps the start alignment; otherwise it is spread.
        if (pos == 4 && space >= w + a) {
            out.Start = s + offset;
        } else if (charCount <= 1) {
            out.Start = centred();
        } else {
            out.GapQuot = (space - w) / (charCount - 1);
            out.GapRem = (space - w) % (charCount - 1);
            out.Start = s + offset;
        }
        break;
    }
    return out;
}

void TTextLayout::PlaceSegments(const QStringList& segments, qint64 x, qint64 y, qsizetype& index,
                                std::vector<TBltPos>& glyphs) {
    beginCall();
    place(segments, x, y, false, 0, 0, index, glyphs);
}

void TTextLayout::PlaceDistributed(const QStringList& segments, qint64 x, qint64 y, qint64 gapQuot, qint64 gapRem,
                                   qsizetype& index, std::vector<TBltPos>& glyphs) {
    beginCall();
    place(segments, x, y, true, gapQuot, gapRem, index, glyphs);
}

void TTextLayout::place(const QStringList& segments, qint64 x, qint64 y, bool distributed, qint64 gapQuot,
                        qint64 gapRem, qsizetype& index, std::vector<TBltPos>& glyphs) {
    const int full = mSize;
    const int fullHeight = textHeight();
    qint64 pos = vertical() ? y : x;
    for (const QString& segment : segments) {
        const bool small = isSmall(segment);
        setSize(small ? SmallSize(full) : full);
        // Small text sits on the line's bottom in horizontal writing and in the
        // middle of the column in vertical writing.
        const int drop = small ? fullHeight - textHeight() : 0;
        for (QChar c : segment) {
            if (index < 0 || index >= static_cast<qsizetype>(glyphs.size()))
                break;
            TBltPos& g = glyphs[static_cast<size_t>(index++)];
            g.Text = c;
            g.Small = small;
            const qint64 w = charWidth(c);
            if (!vertical()) {
                g.X = clampInt(pos);
                g.Y = clampInt(y + drop);
                if (distributed)
                    pos += w + gapQuot;
                else if (mSettings.BltAngle == 0)
                    pos += w;
                else
                    pos += (w + textHeight()) / 2;
            } else {
                g.X = clampInt(x - drop / 2);
                g.Y = clampInt(pos);
                pos += w;
                if (distributed)
                    pos += gapQuot;
            }
            if (distributed && gapRem > 0) {
                ++pos;
                --gapRem;
            }
        }
    }
    setSize(full);
}

QSize TTextLayout::FitToText(const QStringList& lines) {
    if (lines.isEmpty())
        return {};
    beginCall();
    const qint64 height = static_cast<qint64>(lineHeight(lines.front())) * lines.size();
    qint64 widest = 0;
    for (const QString& line : lines) {
        // The widest line is found by its own width, and recorded with room for two
        // more characters so the box does not wrap it again.
        if (textWidth(line) > widest)
            widest = textWidth(QString(line + QStringLiteral("**")));
    }
    return {clampInt(widest), clampInt(height)};
}
