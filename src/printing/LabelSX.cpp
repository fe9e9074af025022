#include "printing/LabelSX.h"

#include <QFontMetrics>
#include <QPainter>

TLabelSX::TLabelSX(QWidget* parent) : QWidget(parent) {}

void TLabelSX::SetCaption(const QString& text) {
    mCaption = text;
    update();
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

void TLabelSX::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!mTransparent)
        p.fillRect(rect(), palette().color(backgroundRole()));
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const bool turned = mBltAngle == 900 || mBltAngle == 2700;
    // Turned text is laid out in a frame whose width is the control's height.
    const int across = turned ? height() : width();
    const int along = turned ? width() : height();
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-mBltAngle / 10.0);
    p.translate(-across / 2.0, -along / 2.0);
    const QFontMetrics fm(font());
    const QStringList lines = BreakLines(across);
    const int lineHeight = fm.height();
    const int n = int(lines.size());
    const int spare = along - n * lineHeight;
    for (int i = 0; i < n; ++i) {
        int top = 0;
        switch (mLongPos) {
        case tlBottom: top = spare + i * lineHeight; break;
        case tlCenter: top = spare / 2 + i * lineHeight; break;
        case tlKintou:
        case tlRyoutan: top = n == 1 ? spare / 2 : i * lineHeight + spare * i / (n - 1); break;
        default: top = i * lineHeight; break;
        }
        if (top >= along)
            break;
        const QString& line = lines[i];
        const int w = fm.horizontalAdvance(line);
        const int baseline = top + fm.ascent();
        if (mSidePos == psKintou || mSidePos == psRyoutan) {
            const int chars = int(line.size());
            if (chars == 1) {
                p.drawText(across / 2 - w / 2, baseline, line);
                continue;
            }
            int used = 0;
            for (const QChar ch : line)
                used += fm.horizontalAdvance(ch);
            int x = 0;
            for (int c = 0; c < chars; ++c) {
                p.drawText(x + (across - used) * c / std::max(chars - 1, 1), baseline, QString(line[c]));
                x += fm.horizontalAdvance(line[c]);
            }
            continue;
        }
        int left = 0;
        if (mSidePos == psRight)
            left = across - w;
        else if (mSidePos == psCenter)
            left = across / 2 - w / 2;
        p.drawText(left, baseline, line);
    }
}
