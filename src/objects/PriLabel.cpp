/*
 * A text label: it keeps its text and font settings, reads and writes them as a template record,
 * breaks the text into lines and places its glyphs, then paints them for the layout, preview,
 * print and image output. SetDataString stores the text and RebuildLines breaks it into BltStrings
 * at screen resolution. Relayout turns the millimetre bounds into a pixel box, fills Glyphs and
 * copies their positions to DrawX/DrawY, and RenderText paints Glyphs through TGlyphPainter. Each
 * layout helper builds a fresh TTextLayout from TextSettings(), so it always sees the current
 * fields. Until Relayout has run, or when there are no lines, drawing only fills the background.
 */
#include "objects/PriLabel.h"

#include "objects/FigurePainting.h"

#include "objects/PriColor.h"
#include "objects/RecordText.h"
#include "objects/text/FontMeasurer.h"
#include "objects/text/GlyphPainter.h"
#include "io/PriStream.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

// Copy limits for AssignObject: a text or font name whose record size, as RecordTextBytes counts
// it, reaches these is not copied, and the target keeps its own.
constexpr qsizetype kMaxCopiedText = 30720;
constexpr qsizetype kMaxCopiedName = 1024;

// Saturates instead of wrapping, e.g. 3000000000 becomes 2147483647, so 64-bit layout results and
// scaled sizes always fit an int.
int clampInt(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

TPriLabel::TPriLabel() : TPriLabel(OBJECT_LABEL) {}

// Labels start transparent and with one glyph slot.
TPriLabel::TPriLabel(TObjectNumber kind) : TPriBase(kind) {
    TransParent = true;
    Glyphs.resize(1);
}

void TPriLabel::SetDataString(const QString& text) {
    mDataString = text;
    RebuildLines();
}

// The base part is copied even from a non-label source. Glyphs is copied in both modes, so the
// glyph positions follow the copied geometry.
void TPriLabel::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriLabel*>(&source);
    if (!s)
        return;
    if (!geometryOnly) {
        SmallCheck = s->SmallCheck;
        CharSpace = s->CharSpace;
        BltAngle = s->BltAngle;
        LongPos = s->LongPos;
        SidePos = s->SidePos;
        Color = s->Color;
        LongSpace = s->LongSpace;
        KinsokuCheck = s->KinsokuCheck;
        LongKanaCheck = s->LongKanaCheck;
        // The text and its kept bytes are copied as a pair, and SetDataString rebuilds the lines
        // for the new text.
        if (RecordTextBytes(s->mDataString, s->mDataStringKept) < kMaxCopiedText) {
            SetDataString(s->mDataString);
            mDataStringKept = s->mDataStringKept;
        }
        FontColor = s->FontColor;
        if (RecordTextBytes(s->FontName, s->mFontNameKept) < kMaxCopiedName) {
            FontName = s->FontName;
            mFontNameKept = s->mFontNameKept;
        }
        FontStyle = s->FontStyle;
        SameFSize = s->SameFSize;
        FontAngle = s->FontAngle;
    }
    Glyphs = s->Glyphs;
}

// The field order must match WriteLabelRecord exactly. Fields a version lacks keep their current
// values: FontAngle comes from version 8, LongSpace and KinsokuCheck after 8, LongKanaCheck from
// 10. The text is handed back so the caller can set it once the font fields are read.
void TPriLabel::ReadLabelRecord(TStreamReader& s, int version, QString& text, QByteArray& textKept) {
    CharSpace = s.readInt32();
    BltAngle = s.readInt32();
    LongPos = static_cast<TLongPos>(s.readEnum32());
    SidePos = static_cast<TSidePos>(s.readEnum32());
    FontName = ReadRecordText(s, mFontNameKept);
    FontStyle = s.readFontStyle32(FontStyle);
    SameFSize = s.readInt32();
    FontColor = s.readColor64();
    Color = s.readColor64();
    text = ReadRecordText(s, textKept);
    SmallCheck = s.readFlag32();
    if (version >= 8)
        FontAngle = static_cast<TFontAngle>(s.readEnum32());
    else
        // Older files knew vertical writing only by the angle.
        FontAngle = BltAngle != 0 && BltAngle != 1800 ? faLong : faSide;
    if (version > 8) {
        LongSpace = static_cast<TLongSpace>(s.readEnum32());
        KinsokuCheck = s.readFlag32();
    }
    if (version >= 10)
        LongKanaCheck = s.readFlag32();
}

// Every optional field is always written, in the newest layout.
void TPriLabel::WriteLabelRecord(TStreamWriter& s, const QString& text, const QByteArray& textKept) const {
    s.writeInt32(CharSpace);
    s.writeInt32(BltAngle);
    s.writeEnum32(LongPos);
    s.writeEnum32(SidePos);
    WriteRecordText(s, FontName, mFontNameKept);
    s.writeFontStyle32(FontStyle);
    s.writeInt32(SameFSize);
    s.writeColor64(FontColor);
    s.writeColor64(Color);
    WriteRecordText(s, text, textKept);
    s.writeFlag32(SmallCheck);
    s.writeEnum32(FontAngle);
    s.writeEnum32(LongSpace);
    s.writeFlag32(KinsokuCheck);
    s.writeFlag32(LongKanaCheck);
}

// A short or bad record raises EStreamError and gives false. Fields read before the failure stay
// changed. The text is set last so RebuildLines measures it with the font just read.
bool TPriLabel::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        QString text;
        QByteArray kept;
        ReadLabelRecord(stream, version, text, kept);
        SetDataString(text);
        mDataStringKept = std::move(kept);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

// The version is ignored, so the newest layout is always written. Any std::exception from the
// writer gives false.
bool TPriLabel::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        WriteLabelRecord(stream, mDataString, mDataStringKept);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The point size is set only when SameFSize is positive. Otherwise QFont keeps its default size.
QFont TPriLabel::EditorFont() const {
    QFont f(FontName);
    f.setBold(FontStyle & fsBold);
    f.setItalic(FontStyle & fsItalic);
    if (SameFSize > 0)
        f.setPointSize(SameFSize);
    return f;
}

void TPriLabel::RelayoutText(int screenInch) {
    CalcCharSpace(screenInch);
    RebuildLines();
    Relayout(screenInch, true);
}

// The stored text ends lines with CR LF, and the editor gets LF only.
QString TPriLabel::EditorText() const {
    QString text = mDataString;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// Turns every kind of line break into CR LF: "a\rb", "a\nb" and "a\r\nb" all become "a\r\nb",
// because a CR LF pair is taken as one break. The reserve allows one extra character per LF.
QString TPriLabel::FromEditorText(const QString& text) {
    QString out;
    out.reserve(text.size() + text.count(u'\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += QLatin1String("\r\n");
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// --- layout ---

TTextSettings TPriLabel::TextSettings() const {
    // A snapshot of the current settings, including ScreenSpace and PrintSpace, which every layout
    // helper passes to a new TTextLayout.
    TTextSettings s;
    s.SidePos = SidePos;
    s.LongPos = LongPos;
    s.FontAngle = FontAngle;
    s.LongSpace = LongSpace;
    s.BltAngle = BltAngle;
    s.SmallCheck = SmallCheck;
    s.KinsokuCheck = KinsokuCheck;
    s.LongKanaCheck = LongKanaCheck;
    s.ScreenSpace = ScreenSpace;
    s.PrintSpace = PrintSpace;
    return s;
}

// A transparent label leaves the canvas under it as it is.
void TPriLabel::FillBack(QPainter& canvas, const TRect& r, TBltMode) {
    if (!TransParent)
        canvas.fillRect(r.toQRect(), toQColor(Color));
}

void TPriLabel::SelectFont(TTextMeasurer& canvas, int size, TBltMode mode) {
    TTextLayout(TextSettings(), canvas)
        .SelectFont(FontName, FontStyle & fsBold, FontStyle & fsItalic, size, mode);
}

void TPriLabel::BreakLines(const QString& text, int width, TTextMeasurer& canvas, QStringList& lines) {
    lines = TTextLayout(TextSettings(), canvas).BreakLines(text, width);
}

// The layout's start and gap values are clamped to int on the way out.
int TPriLabel::LineStartX(const QStringList& segments, int charCount, int& gapQuot, int& gapRem, const TRect& r,
                          TTextMeasurer& canvas, TBltMode) {
    const TTextLayout::TLineStart start = TTextLayout(TextSettings(), canvas).LineStart(segments, charCount, r);
    gapQuot = clampInt(start.GapQuot);
    gapRem = clampInt(start.GapRem);
    return clampInt(start.Start);
}

void TPriLabel::PlaceSegments(TTextMeasurer& canvas, const QStringList& segments, int x, int y, TBltMode,
                              int& index) {
    qsizetype i = index;
    TTextLayout(TextSettings(), canvas).PlaceSegments(segments, x, y, i, Glyphs);
    index = clampInt(i);
}

void TPriLabel::PlaceDistributed(TTextMeasurer& canvas, const QStringList& segments, int x, int y, int gapQuot,
                                 int gapRem, TBltMode, int& index) {
    qsizetype i = index;
    TTextLayout(TextSettings(), canvas).PlaceDistributed(segments, x, y, gapQuot, gapRem, i, Glyphs);
    index = clampInt(i);
}

// A small red corner inside the box's bottom right: the text goes on past what is shown.
void TPriLabel::DrawCutMark(QPainter& canvas, const TRect& r) {
    // The side is at most 6 pixels and never larger than the box. A box 1 pixel wide or high gets
    // no mark, and a 4x20 box gets side 4.
    const int side = std::min({6, r.Right - r.Left, r.Bottom - r.Top});
    if (side <= 1)
        return;
    const QPoint corner(r.Right - 1, r.Bottom - 1);
    const QPoint points[] = {corner, corner - QPoint(side, 0), corner - QPoint(0, side)};
    canvas.save();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(220, 0, 0));
    canvas.drawPolygon(points, 3);
    canvas.restore();
}

void TPriLabel::ClipIntersect(const TRect& a, const TRect& b, TRect& c) const { c = TTextLayout::ClipIntersect(a, b); }

void TPriLabel::LayoutGlyphs(TTextMeasurer& canvas, const TRect& r, const QStringList& lines, TBltMode) {
    TTextLayout layout(TextSettings(), canvas);
    layout.LayoutGlyphs(r, lines, Glyphs);
    // TextCut stays false when there are no lines, so an empty label shows no cut mark.
    TextCut = !lines.isEmpty() && layout.Cut();
}

// The lines are cleared first, so a label without BackImage ends with no lines, and RenderText
// then only fills its background.
void TPriLabel::RebuildLines() {
    BltStrings.clear();
    // The lines are measured on the display bitmap's terms; a label that no canvas has
    // taken in yet has none.
    if (!BackImage)
        return;
    const int inch = iScreenInch();
    TFontMeasurer canvas(inch);
    SelectFont(canvas, SameFSize, bmLayout);
    // Vertical writing breaks lines along the height. E.g. at 96 pixels per inch with an extent of
    // 500, the width is 96*500/254 = 188 pixels.
    const qint64 extent = FontAngle == faLong ? MmHeight : MmWidth;
    BreakLines(mDataString, clampInt(static_cast<qint64>(inch) * extent / 254), canvas, BltStrings);
}

void TPriLabel::CalcCharSpace(int inch) { ScreenSpace = TTextLayout::CharSpacePixels(inch, CharSpace); }

// Width and Height change only when the layout returns a valid size.
void TPriLabel::FitToText() {
    // Measured with the label's font as it is: no "@" face and no character extra.
    TFontMeasurer canvas(iScreenInch());
    canvas.SetFace(FontName, FontStyle & fsBold, FontStyle & fsItalic);
    canvas.SetSize(SameFSize);
    const QSize size = TTextLayout(TextSettings(), canvas).FitToText(BltStrings);
    if (size.isValid()) {
        Width = size.width();
        Height = size.height();
    }
}

// With full, the millimetre bounds become a pixel box (the sums are computed in 64 bits and
// clamped) and the glyphs are laid out again. Without it, only the draw positions are reset.
// NotLaidOut is cleared in both cases.
void TPriLabel::Relayout(int inch, bool full) {
    if (full) {
        const int left = MmToPixel(MmLeft, inch);
        const int top = MmToPixel(MmTop, inch);
        const TRect r{left, top, clampInt(static_cast<qint64>(left) + MmToPixel(MmWidth, inch)),
                      clampInt(static_cast<qint64>(top) + MmToPixel(MmHeight, inch))};
        TFontMeasurer canvas(inch);
        SelectFont(canvas, SameFSize, bmLayout);
        LayoutGlyphs(canvas, r, BltStrings, bmLayout);
    }
    // DrawX/DrawY go back to the laid-out X/Y.
    if (!BltStrings.isEmpty()) {
        for (TBltPos& g : Glyphs) {
            g.DrawX = g.X;
            g.DrawY = g.Y;
        }
    }
    NotLaidOut = false;
}

void TPriLabel::RenderText(QPainter& canvas, const TRect& r1, const TRect& r2, int size, TBltMode mode,
                           const TRect& r3, QPoint origin, bool areaMapping, QPoint pageSize) {
    // Before the first layout, or with no lines, only the background is filled.
    if (NotLaidOut || BltStrings.isEmpty()) {
        FillBack(canvas, r1, mode);
        return;
    }
    TRect clip;
    ClipIntersect(r1, r2, clip);
    const bool device = mode == bmPrint || mode == bmPreview;
    canvas.save();
    // Every view cuts the text at its box as the print does: what the canvas shows past
    // the box would not be on paper.
    canvas.setClipRegion(clip.isEmpty() ? QRegion() : QRegion(clip.toQRect()));
    FillBack(canvas, r1, mode);

    TGlyphStyle style;
    style.FaceName = TTextLayout::FaceForAngle(FontName, FontAngle);
    style.Bold = FontStyle & fsBold;
    style.Italic = FontStyle & fsItalic;
    style.Color = toQColor(FontColor);
    style.BltAngle = BltAngle;
    style.FontAngle = FontAngle;
    TGlyphTarget target;
    target.Mode = mode;
    target.R2 = r2;
    target.R3 = r3;
    target.Origin = origin;
    target.AreaMapping = areaMapping;
    target.PageSize = pageSize;
    target.Clip = clip;
    // Printers and preview pages draw the font at their own resolution; the screen and
    // thumbnails (a picture of the page at layout size) at the layout's.
    target.Dpi = device && canvas.device() ? canvas.device()->logicalDpiY() : iScreenInch();
    TGlyphPainter::Draw(canvas, Glyphs, style, size, target);
    canvas.restore();
}

// --- overrides of the base ---

void TPriLabel::DrawFocus(QPainter& canvas) {
    // The handles are drawn only for a focused label. LockCheck is passed on to the handle
    // drawing.
    if (!mForcusCheck)
        return;
    DrawHandleSquares(canvas, mHandles, LockCheck);
}

// The character spacing must be set before the lines are broken, because BreakLines reads
// ScreenSpace through TextSettings.
void TPriLabel::MmToScreen(QPoint pageSize, int screenInch) {
    TPriBase::MmToScreen(pageSize, screenInch);
    CalcCharSpace(screenInch);
    RebuildLines();
    Relayout(screenInch, true);
}

void TPriLabel::ScreenToMm(QPoint pageSize, int screenInch) {
    TPriBase::ScreenToMm(pageSize, screenInch);
    // Only a label already laid out is laid out again here. One never placed waits for MmToScreen.
    if (!NotLaidOut) {
        RebuildLines();
        Relayout(screenInch, true);
    }
}

void TPriLabel::CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const {
    TPriBase::CalcPrintRect(offset, deviceInch, offsetX, offsetY, r);
    // The print spacing uses the device resolution along the writing direction: vertical (y) for
    // faLong, horizontal (x) otherwise.
    PrintSpace = TTextLayout::PrintSpacePixels(FontAngle == faLong ? deviceInch.y() : deviceInch.x(), iScreenInch(),
                                               ScreenSpace);
}

void TPriLabel::CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint deviceInch,
                             QRect& r) const {
    TPriBase::CalcAreaRect(destSize, pageSize, margins, deviceInch, r);
    PrintSpace = TTextLayout::PrintSpacePixels(FontAngle == faLong ? deviceInch.y() : deviceInch.x(), iScreenInch(),
                                               ScreenSpace);
}

void TPriLabel::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                            bool singleLabel) {
    // singleLabel is passed on as the area-mapping flag, and the margins as R3.
    RenderText(canvas, TRect::fromQRect(r), TRect::fromQRect(cell), SameFSize, bmPrint, margins, origin, singleLabel,
               GetPageSize());
}

void TPriLabel::DrawObject(TBltMode mode, QPainter& canvas) {
    // On screen the label's own bounds serve as box, cell and R3, with the origin at zero.
    const TRect r = BoundsRect();
    RenderText(canvas, r, r, SameFSize, mode, r, QPoint(0, 0), true, GetPageSize());
    // The cut mark is drawn only in the layout view, never in preview, print or image output.
    if (mode == bmLayout && TextCut)
        DrawCutMark(canvas, r);
    DrawFocus(canvas);
}

void TPriLabel::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint) {
    // Image output clips to the whole picture, which serves as both cell and R3.
    const TRect picture{0, 0, imageSize.x(), imageSize.y()};
    RenderText(canvas, TRect::fromQRect(r), picture, SameFSize, bmImageOut, picture, QPoint(0, 0), true,
               GetPageSize());
}
