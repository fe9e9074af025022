#pragma once

#include "objects/PriTypes.h"

#include <QWidget>

// A label that places its lines on both axes and turns by quarter turns: SidePos places
// each line across, LongPos the block of lines along; psKintou and tlKintou spread the
// characters or lines evenly. BltAngle is in tenths of degrees and only 0, 900, 1800 and
// 2700 are kept (90, 180 and 270 mean the same; anything else is 0). Lines end at CR LF
// or before the character that would overrun the width (the height when turned). 1800
// turns the text upside down; 900 and 2700 write it vertically as Japanese is written:
// each line a column running down, Japanese characters upright and others turned, the
// columns from the right edge toward the left (SidePos then places along the column and
// LongPos the block of columns across). With AutoSize the label is a plain one: its lines
// from the top left, the control as large as they are.
class TLabelSX : public QWidget {
    Q_OBJECT
public:
    explicit TLabelSX(QWidget* parent = nullptr);

    QString Caption() const { return mCaption; }
    void SetCaption(const QString& text);
    TSidePos SidePos() const { return mSidePos; }
    void SetSidePos(TSidePos value);
    TLongPos LongPos() const { return mLongPos; }
    void SetLongPos(TLongPos value);
    int BltAngle() const { return mBltAngle; }
    void SetBltAngle(int value);
    bool Transparent() const { return mTransparent; }
    void SetTransparent(bool value);
    bool AutoSize() const { return mAutoSize; }
    void SetAutoSize(bool value);

    // The lines the caption breaks into for `length` pixels with this label's font.
    QStringList BreakLines(int length) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mCaption;
    TSidePos mSidePos = psLeft;
    TLongPos mLongPos = tlTop;
    int mBltAngle = 0;
    bool mTransparent = true;
    bool mAutoSize = false;
    void FitToText();
    void PaintVertical(QPainter& p, const QStringList& lines);
};
