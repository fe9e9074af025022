#pragma once

#include "objects/PriBase.h"
#include "objects/TextEditable.h"
#include "objects/text/TextLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TTextMeasurer;

// The text print object: a Japanese or Latin text written across or down its box. It is
// also the base of the effect label and the field. Enumerated properties keep whatever
// ordinal a record gave them, so a value this program does not know survives a save
// (and lays out like the first value of its kind).
//
// The label never draws strings: the text is broken into lines and every character is
// placed once, at the layout resolution, into Glyphs; screen, printer, preview and
// thumbnail all draw those glyphs at their positions mapped to the target. Layout runs
// on edits, loads and resolution changes only (MmToScreen, ScreenToMm, RelayoutText, and
// the editors' CalcCharSpace → RebuildLines → Relayout); drawing only walks the list.
class TPriLabel : public TPriBase, public TTextEditable {
public:
    TPriLabel();

    // --- published properties ---
    TSidePos SidePos = psLeft;
    TLongPos LongPos = tlTop;
    int BltAngle = 0;    // escapement, tenths of a degree
    int CharSpace = 0;   // extra space after every character, whole millimetres
    bool SmallCheck = false;
    TFontAngle FontAngle = faSide;
    TLongSpace LongSpace = lsNormal;
    bool KinsokuCheck = false;
    bool LongKanaCheck = false;
    // The font: face name, bold and italic (the only styles a record keeps), colour, and
    // its size in points at 100 %, which is also SameFSize.
    QString FontName;
    TFontStyles FontStyle = 0;
    TColor FontColor = 0x000000;
    int SameFSize = 0;

    const QString& DataString() const { return mDataString; }
    // Stores the text (CR LF is a hard line break) and breaks it into lines again
    // (RebuildLines); positions change only with the next Relayout.
    void SetDataString(const QString& text);

    // --- layout state ---
    QStringList BltStrings;          // the broken lines
    std::vector<TBltPos> Glyphs;     // one record per character of BltStrings
    bool NotLaidOut = true;          // until the first Relayout the label draws its background only
    bool TextCut = false;            // the last layout did not fit the box: the end is cut
    static void DrawCutMark(QPainter& canvas, const TRect& r);
    int ScreenSpace = 0;             // character extra at the layout resolution, pixels
    mutable int PrintSpace = 0;      // character extra on the device last asked for, pixels

    // --- operations of the label, in slot order (the effect label and the field inherit them) ---
    // Unless TransParent, fills `r` with Color.
    /* 1 */ virtual void FillBack(QPainter& canvas, const TRect& r, TBltMode mode);
    // Face by the writing direction ("@" variant for vertical Japanese faces), size in
    // points and the character extra of `mode` (0 under kintou).
    /* 2 */ virtual void SelectFont(TTextMeasurer& canvas, int size, TBltMode mode);
    // Breaks `text` into `lines` at `width` pixels of `canvas`, with the line-breaking
    // rules when KinsokuCheck is set.
    /* 3 */ virtual void BreakLines(const QString& text, int width, TTextMeasurer& canvas, QStringList& lines);
    // Start of one line (horizontal) or column (vertical) inside `r`, and its gaps.
    /* 4 */ virtual int LineStartX(const QStringList& segments, int charCount, int& gapQuot, int& gapRem,
                                   const TRect& r, TTextMeasurer& canvas, TBltMode mode);
    /* 5 */ virtual void PlaceSegments(TTextMeasurer& canvas, const QStringList& segments, int x, int y,
                                      TBltMode mode, int& index);
    /* 6 */ virtual void PlaceDistributed(TTextMeasurer& canvas, const QStringList& segments, int x, int y,
                                         int gapQuot, int gapRem, TBltMode mode, int& index);
    // Draws the glyphs. r1: the label's rectangle on the target; r2: the cell (print),
    // picture (thumbnail) or r1; r3: the page margins (print). Printing and preview clip
    // to r1 ∩ r2. The font is `size` points at the target's resolution.
    /* 7 */ virtual void RenderText(QPainter& canvas, const TRect& r1, const TRect& r2, int size, TBltMode mode,
                                   const TRect& r3, QPoint origin, bool areaMapping, QPoint pageSize);
    /* 8 */ virtual void ClipIntersect(const TRect& a, const TRect& b, TRect& c) const;
    // Places `lines` inside `r` into Glyphs; no lines leave Glyphs as it was.
    /* 9 */ virtual void LayoutGlyphs(TTextMeasurer& canvas, const TRect& r, const QStringList& lines,
                                     TBltMode mode);
    // Breaks DataString again at the box's width (vertical: height) at the screen
    // resolution; with no display bitmap set the label has no lines.
    /* 10 */ virtual void RebuildLines();
    /* 11 */ virtual void CalcCharSpace(int inch);
    // Sizes the box to the lines: line height × line count, widest line with "**".
    /* 12 */ virtual void FitToText();
    // With `full`, places the lines in the box at `inch`; then the draw positions are the
    // laid-out ones and the label counts as laid out.
    /* 13 */ virtual void Relayout(int inch, bool full);

    // The label's settings as the layout reads them.
    TTextSettings TextSettings() const;

    // --- overrides ---
    // Only the handles when selected (locked: white with a black outline), no frame.
    void DrawFocus(QPainter& canvas) override;
    // Base, then the layout at `screenInch`.
    void MmToScreen(QPoint pageSize, int screenInch) override;
    // Base, then the layout again when the label was laid out before.
    void ScreenToMm(QPoint pageSize, int screenInch) override;
    // Base, then PrintSpace for the device's resolution along the writing direction.
    void CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const override;
    void CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint deviceInch,
                      QRect& r) const override;
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;
    // Copies the text settings unless geometryOnly; a text of 30720 bytes or more and a face
    // name of 1024 bytes or more are not copied. The glyphs are always copied.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // False when the record ends early; fields read so far keep their values.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

    // --- input-mode editor ---
    // The editor knows line breaks as LF; the label keeps CR LF.
    QString EditorText() const override;
    void SetEditorText(const QString& text) override { SetDataString(FromEditorText(text)); }
    int EditorLineCount() const override { return static_cast<int>(BltStrings.size()); }
    QFont EditorFont() const override;
    int EditorFontSize() const override { return SameFSize; }
    void RelayoutText(int screenInch) override;

    // Text from the editor with every line break (LF, CR or CR LF) as CR LF.
    static QString FromEditorText(const QString& text);

protected:
    explicit TPriLabel(TObjectNumber kind);
    // The label record after the base record. `text` is the record's text field: the
    // label's DataString, a field's DirectString.
    void ReadLabelRecord(TStreamReader& stream, int version, QString& text, QByteArray& textKept);
    void WriteLabelRecord(TStreamWriter& stream, const QString& text, const QByteArray& textKept) const;

    QString mDataString;
    QByteArray mDataStringKept; // the record's bytes of mDataString, when they differ from a fresh encoding
    QByteArray mFontNameKept;
};
