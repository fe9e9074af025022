/*
 * Paints a caption as a label, placed on both axes and turned by quarter turns. Each setter stores
 * its value and repaints; the caption and AutoSize setters also resize the control through
 * FitToText. paintEvent takes one of three paths: AutoSize lines drawn plainly, columns through
 * PaintVertical for 900 and 2700, or rows for 0 and 1800. Rows and columns both come from
 * BreakLines, and placeItem positions them along one axis using the mode that placementOf gives
 * for SidePos or LongPos.
 */
#include "printing/LabelSX.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TLabelSX::TLabelSX(QWidget* parent) : QWidget(parent) {}

void TLabelSX::SetCaption(const QString& text) {
    mCaption = text;
    FitToText();
    update();
}

void TLabelSX::SetAutoSize(bool value) {
    mAutoSize = value;
    FitToText();
    update();
}

// The width is the widest CR LF line, and the height is the line count times the font height, each
// at least 1. An empty caption is still one line high.
void TLabelSX::FitToText() {
    if (!mAutoSize)
        return;
    const QFontMetrics fm(font());
    const QStringList lines = mCaption.split(QStringLiteral("\r\n"));
    int w = 0;
    for (const QString& line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    resize(std::max(w, 1), std::max(1, int(lines.size()) * fm.height()));
}

void TLabelSX::SetSidePos(TSidePos value) {
    mSidePos = value;
    update();
}

void TLabelSX::SetLongPos(TLongPos value) {
    mLongPos = value;
    update();
}

void TLabelSX::SetBltAngle(int value) {
    // Both degrees and tenths of degrees are accepted and stored as tenths.
    switch (value) {
    case 90:
    case 900: mBltAngle = 900; break;
    case 180:
    case 1800: mBltAngle = 1800; break;
    case 270:
    case 2700: mBltAngle = 2700; break;
    default: mBltAngle = 0; break;
    }
    update();
}

void TLabelSX::SetTransparent(bool value) {
    mTransparent = value;
    update();
}

QStringList TLabelSX::BreakLines(int length) const {
    const QFontMetrics fm(font());
    QStringList lines;
    for (const QString& paragraph : mCaption.split(QStringLiteral("\r\n"))) {
        QString line;
        for (const QChar ch : paragraph) {
            // A line breaks only when it is not empty, so a single character wider than `length`
            // still gets a line of its own. An empty paragraph still adds an empty line, so blank
            // lines keep their place.
            if (!line.isEmpty() && fm.horizontalAdvance(line + ch) > length) {
                lines.append(line);
                line.clear();
            }
            line += ch;
        }
        lines.append(line);
    }
    return lines;
}

namespace {

// Where item i of n, each `size` long, starts in `room` for a placement: 0 start, 1 centre,
// 2 end, 3 spread evenly (a single item centred).
int placeItem(int mode, int i, int n, int size, int room) {
    // `spare` is negative when the items overflow. For example, centring 3 lines of 20 in 50 gives
    // spare −10 and starts at −5, 15 and 35.
    const int spare = room - n * size;
    switch (mode) {
    case 1: return spare / 2 + i * size;
    case 2: return spare + i * size;
    // For example, with 3 items of 10 in a room of 50, spare is 20 and the items start at 0, 20
    // and 40, so the last one ends at the far edge.
    case 3: return n == 1 ? spare / 2 : i * size + spare * i / (n - 1);
    default: return i * size;
    }
}

int placementOf(TSidePos p) {
    // psKintou and psRyoutan both spread; any value not listed starts at the beginning.
    return p == psCenter ? 1 : p == psRight ? 2 : p == psKintou || p == psRyoutan ? 3 : 0;
}

int placementOf(TLongPos p) {
    return p == tlCenter ? 1 : p == tlBottom ? 2 : p == tlKintou || p == tlRyoutan ? 3 : 0;
}

// Characters set upright in a vertical column; the rest lie on their side, as a
// vertical font sets them.
bool standsUpright(QChar c) {
    const ushort u = c.unicode();
    return u >= 0x2E80 || (u >= 0x3000 && u <= 0x30FF) || (u >= 0xFF01 && u <= 0xFF60);
}

} // namespace

void TLabelSX::paintEvent(QPaintEvent*) {
    if (isHidden())
        return;
    QPainter p(this);
    // Transparent is the default, so nothing is painted behind the text unless it is turned off.
    if (!mTransparent)
        p.fillRect(rect(), palette().color(backgroundRole()));
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics fm(font());
    if (mAutoSize) {
        // A plain label: the lines from the top left, neither placed nor turned.
        const QStringList lines = mCaption.split(QStringLiteral("\r\n"));
        for (int i = 0; i < int(lines.size()); ++i)
            p.drawText(0, i * fm.height() + fm.ascent(), lines[i]);
        return;
    }
    const bool vertical = mBltAngle == 900 || mBltAngle == 2700;
    if (vertical) {
        PaintVertical(p, BreakLines(height()));
        return;
    }
    if (mBltAngle == 1800) {
        // After this translate and rotate, (x, y) lands at (width − x, height − y), so the rows
        // below are laid out exactly as unturned ones.
        p.translate(width(), height());
        p.rotate(180);
    }
    const int across = width(), along = height();
    const QStringList lines = BreakLines(across);
    const int lineHeight = fm.height();
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        const int top = placeItem(placementOf(mLongPos), i, n, lineHeight, along);
        // With end or centre placement an overflowing block can start above 0; those lines are
        // still drawn, partly cut off at the top.
        if (top >= along)
            break; // lines below the bottom are not drawn
        const QString& line = lines[i];
        const int baseline = top + fm.ascent();
        // A one-character line falls through to the centred case below.
        if (placementOf(mSidePos) == 3 && line.size() > 1) {
            // 均等: the room left over goes evenly between the characters.
            const int chars = int(line.size());
            int used = 0;
            for (const QChar ch : line)
                used += fm.horizontalAdvance(ch);
            int x = 0;
            for (int c = 0; c < chars; ++c) {
                // For example, with across 100, used 40 and 3 characters, the gaps add 0, 30 and
                // 60, which puts the last character flush with the right edge.
                p.drawText(x + (across - used) * c / (chars - 1), baseline, QString(line[c]));
                x += fm.horizontalAdvance(line[c]);
            }
            continue;
        }
        const int w = fm.horizontalAdvance(line);
        const int mode = placementOf(mSidePos);
        const int left = mode == 3 || mode == 1 ? across / 2 - w / 2 : mode == 2 ? across - w : 0;
        p.drawText(left, baseline, line);
    }
}

void TLabelSX::PaintVertical(QPainter& p, const QStringList& lines) {
    const QFontMetrics fm(font());
    const int column = fm.height();
    const int n = int(lines.size());
    const int along = height(), across = width();
    for (int i = 0; i < n; ++i) {
        // The first column stands at the right edge; the block is placed across the width.
        const int fromRight = placeItem(placementOf(mLongPos), i, n, column, across);
        // For example, with width 100 and column 20, the first column placed at the start gives
        // left 80, so it touches the right edge.
        const int left = across - fromRight - column;
        // Once a column lies wholly left of the control, so do all the columns after it.
        if (left + column <= 0)
            break;
        const QString& line = lines[i];
        const int chars = int(line.size());
        int used = 0;
        for (const QChar ch : line)
            used += fm.horizontalAdvance(ch);
        const int mode = placementOf(mSidePos);
        // The column's length is the sum of the horizontal advances, since each character takes
        // its advance down the column, whether upright or turned.
        int y = mode == 1 || (mode == 3 && chars == 1) ? along / 2 - used / 2 : mode == 2 ? along - used : 0;
        for (int c = 0; c < chars; ++c) {
            const QChar ch = line[c];
            const int advance = fm.horizontalAdvance(ch);
            const int at = mode == 3 && chars > 1 ? y + (along - used) * c / (chars - 1) : y;
            if (standsUpright(ch)) {
                p.drawText(left + (column - advance) / 2, at + fm.ascent(), QString(ch));
            } else {
                p.save();
                // The baseline sits (ascent − descent)/2 left of the column's centre. After the
                // quarter turn the ascent extends to its right and the descent to its left, so the
                // glyph's body is centred in the column.
                p.translate(left + column / 2 - (fm.ascent() - fm.descent()) / 2, at);
                p.rotate(90);
                p.drawText(0, 0, QString(ch));
                p.restore();
            }
            // Even a turned character moves y by its advance, because its advance now runs along
            // the column.
            y += advance;
        }
    }
}
