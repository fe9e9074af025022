/*
 * Base behaviour shared by layout objects: geometry kept both in layout pixels (Left, Top, Width,
 * Height) and in tenths of a millimetre (the Mm fields), focus drawing, hit testing, dragging and
 * the common record fields. MmToScreen and ScreenToMm convert between the two sets and store the
 * page size and resolution in statics, which MoveBy later uses as bounds. During a drag, DragRect
 * holds the proposed bounds and LastFrame holds the XOR frame now on screen, so that frame can be
 * drawn again to erase it. Several virtual methods here do nothing.
 */
#include "objects/PriBase.h"

#include "objects/FigurePainting.h"
#include "objects/PriColor.h"
#include "io/PriStream.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

int TPriBase::sScreenInch = 96;
QPoint TPriBase::sPageSize;

// A positive integer in the environment variable wins. Otherwise the primary screen's logical DPI
// is used, at least 1, or 96 when there is no screen.
int TPriBase::ReadScreenInch() {
    bool ok = false;
    const int env = qEnvironmentVariableIntValue("SORVELA_SCREEN_DPI", &ok);
    if (ok && env > 0)
        return env;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return std::max(1, qRound(s->logicalDotsPerInch()));
    return 96;
}

TPriBase::TPriBase() = default;
TPriBase::TPriBase(TObjectNumber kind) : mObjectNum(kind) {}
TPriBase::~TPriBase() = default;

// These statics are shared by every object, so the most recent conversion sets the page bounds
// that MoveBy checks for all of them.
void TPriBase::RememberScreen(QPoint pageSize, int screenInch) {
    sScreenInch = screenInch;
    sPageSize = pageSize;
}

void TPriBase::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

bool TPriBase::IntersectsRect(const TRect& r) const {
    // Touching edges count as intersecting because the tests are strict. An object at Left 10 with
    // Width 5 meets a rect whose Left is 15.
    return !(Left + Width < r.Left || r.Right < Left || Top + Height < r.Top || r.Bottom < Top);
}

void TPriBase::SetForcusCheck(bool value) {
    // Handles are recomputed from the current bounds only when focus is switched on.
    mForcusCheck = value;
    if (value)
        UpdateHandles();
}

void TPriBase::DrawFocus(QPainter& canvas) {
    if (!mForcusCheck)
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // A Windows rectangle covers [Left, Right) so its outline is one pixel inside the
    // right and bottom edges; a QPainter outline of width-1 sits on the same pixels.
    canvas.setPen(QPen(toQColor(clr::clSkyBlue), 0));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(Left, Top, std::max(Width - 1, 0), std::max(Height - 1, 0));
    canvas.restore();
    DrawHandleSquares(canvas, mHandles, LockCheck);
}

// Indexes 0-2 are the top row, 3-4 the middle row and 5-7 the bottom row. The -3 centres the
// handle square on its edge.
int TPriBase::GetHandleTop(int index) const {
    if (index <= 2)
        return Top - 3;
    if (index <= 4)
        return Top + Height / 2 - 3;
    return Top + Height - 3;
}

int TPriBase::GetHandleLeft(int column) const {
    switch (column) {
    case 0: return Left - 3;
    case 1: return Left + Width / 2 - 3;
    default: return Left + Width - 3;
    }
}

// Geometry, flags and the Mm fields are copied whatever geometryOnly says. mObjectNum, UndoCheck,
// focus and handles keep their values.
void TPriBase::AssignObject(const TPriBase& source, bool /*geometryOnly*/) {
    Left = source.Left;
    Top = source.Top;
    Width = source.Width;
    Height = source.Height;
    Tag = source.Tag;
    PrintCheck = source.PrintCheck;
    LockCheck = source.LockCheck;
    TransParent = source.TransParent;
    ListNum = source.ListNum;
    BackImage = source.BackImage;
    MmLeft = source.MmLeft;
    MmTop = source.MmTop;
    MmWidth = source.MmWidth;
    MmHeight = source.MmHeight;
}

bool TPriBase::PtInObject(QPoint pt) const {
    // Objects flagged UndoCheck are ignored by hit tests. Points on the edges count as inside.
    if (UndoCheck)
        return false;
    return Left <= pt.x() && pt.x() <= Left + Width && Top <= pt.y() && pt.y() <= Top + Height;
}

bool TPriBase::InRect(const TRect& rect) const {
    if (UndoCheck)
        return false;
    return rect.Left <= Left && Left + Width <= rect.Right && rect.Top <= Top && Top + Height <= rect.Bottom;
}

bool TPriBase::PtInHandle(QPoint pt, int& index) const {
    if (UndoCheck)
        return false;
    // Where squares overlap, as on a very small object, the lowest index wins. On a miss, index is
    // left as it was.
    for (int i = 0; i < 8; ++i) {
        const TRect& h = mHandles[static_cast<size_t>(i)];
        if (h.Left <= pt.x() && pt.x() <= h.Right && h.Top <= pt.y() && pt.y() <= h.Bottom) {
            index = i;
            return true;
        }
    }
    return false;
}

namespace {
// A counter rather than a flag, so nested scopes work: clamping is on again only after every scope
// has ended.
int gPageClampOff = 0; // the user-interface thread's; nested TPageClampOff scopes
} // namespace

TPageClampOff::TPageClampOff() { ++gPageClampOff; }
TPageClampOff::~TPageClampOff() { --gPageClampOff; }

bool TPriBase::PageClampOn() { return gPageClampOff == 0; }

void TPriBase::MmToScreen(QPoint pageSize, int screenInch) {
    Left = MmToPixel(MmLeft, screenInch);
    Top = MmToPixel(MmTop, screenInch);
    Width = MmToPixel(MmWidth, screenInch);
    Height = MmToPixel(MmHeight, screenInch);
    // Each axis is judged on its own. An object at Left -50 with Width 20 ends at -30, so Left
    // becomes 0 and Top is unaffected.
    if (PageClampOn() && (Left + Width < 0 || Left > pageSize.x()))
        Left = 0;
    if (PageClampOn() && (Top + Height < 0 || Top > pageSize.y()))
        Top = 0;
    RememberScreen(pageSize, screenInch);
}

void TPriBase::ScreenToMm(QPoint pageSize, int screenInch) {
    MmLeft = PixelToMm(Left, screenInch);
    MmTop = PixelToMm(Top, screenInch);
    MmWidth = PixelToMm(Width, screenInch);
    MmHeight = PixelToMm(Height, screenInch);
    RememberScreen(pageSize, screenInch);
}

void TPriBase::CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const {
    // Mm fields count 254 per inch, while the offsets are in millimetres, hence ×10. MmLeft 254 at
    // 600 dpi gives x 600. Without an offset, 10 device pixels are added to width and height.
    if (offset) {
        r = QRect(Rnd((MmLeft - offsetX * 10) / 254 * deviceInch.x()), Rnd((MmTop - offsetY * 10) / 254 * deviceInch.y()),
                  Rnd(MmWidth / 254.0 * deviceInch.x()), Rnd(MmHeight / 254.0 * deviceInch.y()));
    } else {
        r = QRect(Rnd(MmLeft / 254.0 * deviceInch.x()), Rnd(MmTop / 254.0 * deviceInch.y()),
                  Rnd(MmWidth / 254.0 * deviceInch.x()) + 10, Rnd(MmHeight / 254.0 * deviceInch.y()) + 10);
    }
}

void TPriBase::CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint /*deviceInch*/,
                            QRect& r) const {
    // With destSize 500 wide, a page of 1100 and margins of 50 and 50, fx is 500/1000 = 0.5, so
    // Left 150 maps to 50.
    const double fx = static_cast<double>(destSize.x()) / (pageSize.x() - margins.Left - margins.Right);
    const double fy = static_cast<double>(destSize.y()) / (pageSize.y() - margins.Top - margins.Bottom);
    r = QRect(Rnd(fx * (Left - margins.Left)), Rnd(fy * (Top - margins.Top)), Rnd(fx * Width), Rnd(fy * Height));
}

void TPriBase::PrintObject(QPainter&, const QRect&, const QRect&, const TRect&, QPoint, bool) {}

void TPriBase::DrawObject(TBltMode, QPainter&) {}

void TPriBase::MoveBy(QPoint delta) {
    if (LockCheck)
        return;
    const int nl = Left + delta.x();
    const int nt = Top + delta.y();
    // A move that would take the object wholly past the remembered page bounds is dropped
    // entirely, not clamped.
    if (nl <= sPageSize.x() && nt <= sPageSize.y() && nl + Width >= 0 && nt + Height >= 0) {
        Left = nl;
        Top = nt;
    }
}

void TPriBase::SizeBy(QPoint delta) {
    if (LockCheck)
        return;
    // A side of 1 or less no longer changes under sizing.
    if (Width > 1)
        Width += delta.x();
    if (Height > 1)
        Height += delta.y();
}

void TPriBase::LoadBase(TStreamReader& s) {
    // Every object from a file or the clipboard comes through here, so this is where
    // damaged geometry is brought back into the range the arithmetic is made for.
    auto bounded = [&s] { return std::clamp(s.readInt32(), -kMaxMmGeometry, kMaxMmGeometry); };
    // The field order must match SaveBase. The clamp is applied only when loading.
    MmLeft = bounded();
    MmTop = bounded();
    MmWidth = bounded();
    MmHeight = bounded();
    PrintCheck = s.readFlag32();
    LockCheck = s.readFlag32();
    TransParent = s.readFlag32();
}

void TPriBase::SaveBase(TStreamWriter& s) const {
    // Only the Mm values are written, so ScreenToMm has to run before saving for pixel edits to be
    // kept.
    s.writeInt32(MmLeft);
    s.writeInt32(MmTop);
    s.writeInt32(MmWidth);
    s.writeInt32(MmHeight);
    s.writeFlag32(PrintCheck);
    s.writeFlag32(LockCheck);
    s.writeFlag32(TransParent);
}

bool TPriBase::LoadFromStream(TStreamReader& stream, int) {
    // The base kind reads only the common fields and ignores the version.
    LoadBase(stream);
    return true;
}

bool TPriBase::SaveToStream(TStreamWriter& stream, int) const {
    SaveBase(stream);
    return true;
}

void TPriBase::BeginDrag(QPoint pageSize, QPoint viewSize) {
    const double fx = static_cast<double>(viewSize.x()) / pageSize.x();
    const double fy = static_cast<double>(viewSize.y()) / pageSize.y();
    DragRect = {Rnd(Left * fx), Rnd(Top * fy), Rnd((Left + Width) * fx), Rnd((Top + Height) * fy)};
    // Clearing LastFrame means the first DrawDragFrame has nothing to erase.
    LastFrame = {};
}

void TPriBase::DragMove(QPainter*, QPoint delta) {
    if (!LockCheck)
        DragRect = DragRect.translated(delta.x(), delta.y());
}

TRect TPriBase::DraggedRect(TRect r, int handle, QPoint delta, QPoint pageSize, QPoint viewSize) {
    // delta is in view pixels and is divided by the view scale. With a view of 500 and a page of
    // 1000, a delta of 10 moves the edge by 20. Corner handles move two edges and side handles
    // one. An edge dragged past its opposite is swapped with it, so the rect stays ordered.
    const int dx = Rnd(delta.x() / (static_cast<double>(viewSize.x()) / pageSize.x()));
    const int dy = Rnd(delta.y() / (static_cast<double>(viewSize.y()) / pageSize.y()));
    if (handle == hnTopLeft || handle == hnLeft || handle == hnBottomLeft)
        r.Left += dx;
    else if (handle == hnTopRight || handle == hnRight || handle == hnBottomRight)
        r.Right += dx;
    if (handle == hnTopLeft || handle == hnTop || handle == hnTopRight)
        r.Top += dy;
    else if (handle == hnBottomLeft || handle == hnBottom || handle == hnBottomRight)
        r.Bottom += dy;
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    return r;
}

void TPriBase::DragSize(QPainter*, QPoint delta, QPoint, int handle, QPoint pageSize, QPoint viewSize) {
    if (LockCheck)
        return;
    DragRect = DraggedRect(BoundsRect(), handle, delta, pageSize, viewSize);
}

void TPriBase::EndDrag(QPainter* canvas) {
    // Drawing the last XOR frame again restores the pixels under it.
    if (mForcusCheck && !LockCheck && canvas && !LastFrame.isEmpty())
        DrawXorFocusRect(*canvas, LastFrame);
    DragRect = {};
    LastFrame = {};
}

void TPriBase::UpdateHandles() {
    // Handle index to column: the top and bottom rows use left, centre and right, while the middle
    // row uses only left and right.
    static constexpr int column[8] = {0, 1, 2, 0, 2, 0, 1, 2};
    for (int i = 0; i < 8; ++i) {
        const int l = GetHandleLeft(column[i]);
        const int t = GetHandleTop(i);
        // Right and Bottom lie 7 past Left and Top, and PtInHandle tests them inclusively.
        mHandles[static_cast<size_t>(i)] = {l, t, l + 7, t + 7};
    }
}

void TPriBase::ApplyDrag(QPoint pageSize, QPoint) {
    // The proposed rect is applied only while it still reaches the page. Otherwise the object
    // keeps its bounds.
    if (DragRect.Left <= pageSize.x() && DragRect.Top <= pageSize.y() && DragRect.Right >= 0 && DragRect.Bottom >= 0)
        SetBounds(DragRect.Left, DragRect.Top, DragRect.width(), DragRect.height());
}

void TPriBase::DrawDragFrame(QPainter* canvas) {
    if (!mForcusCheck || LockCheck)
        return;
    // The old frame is erased before the new one is drawn. LastFrame is updated even without a
    // canvas.
    if (canvas) {
        if (!LastFrame.isEmpty())
            DrawXorFocusRect(*canvas, LastFrame);
        DrawXorFocusRect(*canvas, DragRect);
    }
    LastFrame = DragRect;
}

void TPriBase::DrawToBitmap(QPainter&, const QRect&, QPoint, QPoint) {}

void TPriBase::DrawDragOutline(QPainter& canvas, QPoint viewSize, QPoint pageSize) {
    const double fx = static_cast<double>(viewSize.x()) / pageSize.x();
    const double fy = static_cast<double>(viewSize.y()) / pageSize.y();
    // DragRect is scaled to view pixels and drawn as a plain dotted outline, not with XOR.
    const int l = Rnd(DragRect.Left * fx), t = Rnd(DragRect.Top * fy);
    const int r = Rnd(DragRect.Right * fx), b = Rnd(DragRect.Bottom * fy);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(toQColor(clr::clMedGray), 0, Qt::DotLine));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(l, t, std::max(r - l - 1, 0), std::max(b - t - 1, 0));
    canvas.restore();
}

void TPriBase::ScaleAxis(int, int, double, int) {}

void DrawXorFocusRect(QPainter& canvas, const TRect& r) {
    // An empty rect draws nothing, so callers may pass a LastFrame that was never set.
    if (r.isEmpty())
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 0, Qt::DotLine);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(r.Left, r.Top, r.width() - 1, r.height() - 1);
    canvas.restore();
}
