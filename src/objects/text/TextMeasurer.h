#pragma once

#include <QString>
#include <QStringView>

// What line breaking and glyph placement ask of a font: the canvas of the layout. The
// program measures with real font metrics (TFontMeasurer); tests measure with
// synthetic widths (TFixedMeasurer) so that positions can be stated exactly.
//
// All results are whole pixels at the measurer's own resolution. A measurer starts
// with no face chosen, size 0 and character extra 0.
class TTextMeasurer {
public:
    virtual ~TTextMeasurer() = default;

    // The face as the label names it after the writing-direction rule. A name that
    // begins with "@" asks for vertical measuring: characters set upright advance by
    // their vertical advance, turned ones by their horizontal advance.
    virtual void SetFace(const QString& faceName, bool bold, bool italic) = 0;
    // Font size in whole points.
    virtual void SetSize(int points) = 0;
    virtual int Size() const = 0;
    // Pixels added after every UTF-16 code unit, by measuring as by drawing.
    virtual void SetCharExtra(int pixels) = 0;
    virtual int CharExtra() const = 0;

    // Advance of `text`: the sum of its characters' advances plus the character extra
    // once per code unit. Control characters advance by the extra only.
    virtual int TextWidth(QStringView text) = 0;
    // Cell height of the current font (ascent + descent). It does not depend on the
    // text; an empty text measures like any other.
    virtual int TextHeight(QStringView text) = 0;
};
