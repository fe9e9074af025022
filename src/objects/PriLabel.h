#pragma once

#include "objects/PriBase.h"
#include "objects/TextEditable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

enum TLongSpace : std::uint8_t { lsNormal, lsSmallWide, lsWide };

// One laid-out character: its text (one character), the position the layout gave it and
// the position it is drawn at, both in layout pixels of the page.
struct TBltPos {
    QString Text;
    int X = 0;
    int Y = 0;
    bool Small = false;
    int DrawX = 0;
    int DrawY = 0;
    friend bool operator==(const TBltPos&, const TBltPos&) = default;
};

// The text print object: a Japanese or Latin text written across or down its box. It is
// also the base of the effect label and the field. Enumerated properties keep whatever
// ordinal a record gave them, so a value this program does not know survives a save.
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
    // Stores the text (CR LF is a hard line break) and drops the broken lines, which the
    // layout builds again.
    void SetDataString(const QString& text);

    // --- layout state ---
    QStringList BltStrings;          // the broken lines
    std::vector<TBltPos> Glyphs;     // one record per character of BltStrings
    bool NotLaidOut = true;
    int ScreenSpace = 0;             // character extra at the layout resolution, pixels
    int PrintSpace = 0;              // character extra on the current device, pixels

    // --- overrides ---
    // Copies the text settings unless geometryOnly; a text of 30720 bytes or more and a face
    // name of 1024 bytes or more are not copied. The glyphs are always copied.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // False when the record ends early; fields read so far keep their values.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

    // --- input-mode editor ---
    QString EditorText() const override { return mDataString; }
    void SetEditorText(const QString& text) override { SetDataString(text); }
    int EditorLineCount() const override { return static_cast<int>(BltStrings.size()); }
    QFont EditorFont() const override;
    int EditorFontSize() const override { return SameFSize; }
    void RelayoutText(int screenInch) override;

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
