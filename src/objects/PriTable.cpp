#include "objects/PriTable.h"

#include "objects/FigurePainting.h"
#include "objects/PriColor.h"
#include "io/PriStream.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Lines beyond this many on an axis have no handle code of their own.
constexpr int kCodedLines = hnTableColumnLine - hnTableRowLine;

// One axis of the table seen the same way for rows and columns: the rows are the vertical
// axis (Top, Height, RowLines), the columns the horizontal one. Every row and column edit
// is written once over this.
struct TAxis {
    int& count;
    std::vector<double>& lines;
    int& origin;
    int& extent;
    int& sel;
};

int lineCount(const TAxis& a) { return static_cast<int>(a.lines.size()); }

// Line pixel offsets from the origin, as editing and hit testing place them. Wide so that
// sums over a damaged record cannot overflow.
std::vector<std::int64_t> offsetsOf(const std::vector<double>& lines, int extent) {
    std::vector<std::int64_t> out;
    out.reserve(lines.size());
    for (double v : lines)
        out.push_back(Rnd(extent * v));
    return out;
}

// No table is larger than what a record may store in 0.1 mm, which is more pixels than any
// screen gives it; only the rules of a damaged record could ask for more.
constexpr std::int64_t kMaxExtent = kMaxMmGeometry;

// An edit that would turn the table inside out, flatten it or blow it up is not made.
bool sensibleExtent(std::int64_t extent) { return extent > 0 && extent <= kMaxExtent; }

// The lines put back as fractions of the new extent: each keeps the pixel offset given.
// Nothing changes when the extent is not sensible.
void takeOffsets(TAxis a, const std::vector<std::int64_t>& offsets, std::int64_t extent) {
    if (!sensibleExtent(extent))
        return;
    const int e = static_cast<int>(extent);
    a.lines.clear();
    for (std::int64_t o : offsets)
        a.lines.push_back(static_cast<double>(o) / e);
    a.count = lineCount(a);
    a.extent = e;
}

// The band's near and far offsets (the edges for the outer bands).
std::int64_t bandStart(const std::vector<std::int64_t>& o, int k) { return k == 0 ? 0 : o[static_cast<size_t>(k - 1)]; }
std::int64_t bandEnd(const std::vector<std::int64_t>& o, int k, int extent) {
    return k == static_cast<int>(o.size()) ? extent : o[static_cast<size_t>(k)];
}

bool validBand(const TAxis& a, int k) { return k >= 0 && k <= lineCount(a); }

// The line that goes with band k: the one after it, or for the last band the one before.
int lineOfBand(const TAxis& a, int k) { return k < lineCount(a) ? k : k - 1; }

void insertBand(TAxis a) {
    const int n = lineCount(a);
    const int k = a.sel;
    a.sel = -1;
    if (n == 0) {
        const std::int64_t doubled = 2 * static_cast<std::int64_t>(a.extent);
        if (!sensibleExtent(doubled))
            return;
        a.extent = static_cast<int>(doubled);
        a.lines = {0.5};
        a.count = 1;
        return;
    }
    if (k < 0 || k > n)
        return;
    const std::vector<std::int64_t> o = offsetsOf(a.lines, a.extent);
    const std::int64_t end = bandEnd(o, k, a.extent);
    const std::int64_t c = end - bandStart(o, k);
    // Band k's own end becomes a line (it is one already unless k is the last band); the
    // copy follows it, and every later line moves down by the copy's size.
    std::vector<std::int64_t> next(o.begin(), o.begin() + k);
    next.push_back(end);
    if (k < n)
        next.push_back(end + c);
    for (int i = k + 1; i < n; ++i)
        next.push_back(o[static_cast<size_t>(i)] + c);
    takeOffsets(a, next, a.extent + c);
}

void deleteBand(TAxis a) {
    const int n = lineCount(a);
    const int k = a.sel;
    a.sel = -1;
    if (n == 0 || !validBand(a, k))
        return;
    const std::vector<std::int64_t> o = offsetsOf(a.lines, a.extent);
    const std::int64_t c = bandEnd(o, k, a.extent) - bandStart(o, k);
    const int gone = lineOfBand(a, k);
    std::vector<std::int64_t> next;
    for (int i = 0; i < n; ++i) {
        if (i < gone)
            next.push_back(o[static_cast<size_t>(i)]);
        else if (i > gone)
            next.push_back(o[static_cast<size_t>(i)] - c);
    }
    takeOffsets(a, next, a.extent - c);
}

void joinBand(TAxis a) {
    const int n = lineCount(a);
    const int k = a.sel;
    a.sel = -1;
    if (n == 1) {
        a.lines.clear();
    } else if (n > 1 && validBand(a, k)) {
        a.lines.erase(a.lines.begin() + lineOfBand(a, k));
    } else {
        return;
    }
    a.count = lineCount(a);
}

void spread(TAxis a) {
    const int n = lineCount(a);
    for (int i = 0; i < n; ++i)
        a.lines[static_cast<size_t>(i)] = static_cast<double>(i + 1) / (n + 1);
}

// Which part of an axis a drag code moves.
enum class TDragPart : std::uint8_t { StartEdge, EndEdge, Line };

// An axis as the read-only checks see it.
struct TAxisView {
    const std::vector<double>& lines;
    int origin;
    int extent;
};

bool canDrag(const TAxisView& a, int p, TDragPart part, int line, int margin) {
    const int n = static_cast<int>(a.lines.size());
    const std::vector<std::int64_t> o = offsetsOf(a.lines, a.extent);
    const std::int64_t at = static_cast<std::int64_t>(p) - a.origin;
    switch (part) {
    case TDragPart::StartEdge: return at < (n > 0 ? o.front() : a.extent) - margin;
    case TDragPart::EndEdge: return at > (n > 0 ? o.back() : 0) + margin;
    case TDragPart::Line:
        if (line < 0 || line >= n)
            return false;
        return bandStart(o, line) + margin < at && at < bandEnd(o, line + 1, a.extent) - margin;
    }
    return false;
}

// Every other line keeps its pixel place on the page while the extent takes up the move.
void drag(TAxis a, int p, TDragPart part, int line) {
    const int n = lineCount(a);
    if (part == TDragPart::Line && (line < 0 || line >= n))
        return;
    const std::vector<std::int64_t> o = offsetsOf(a.lines, a.extent);
    std::int64_t d = 0;
    switch (part) {
    case TDragPart::StartEdge: d = static_cast<std::int64_t>(a.origin) - p; break;
    case TDragPart::EndEdge: d = static_cast<std::int64_t>(p) - a.origin - a.extent; break;
    case TDragPart::Line: d = static_cast<std::int64_t>(p) - a.origin - o[static_cast<size_t>(line)]; break;
    }
    const std::int64_t extent = a.extent + d;
    // A table turned inside out has no meaning; the drag checks keep the mouse from it.
    if (!sensibleExtent(extent))
        return;
    std::vector<std::int64_t> next(o);
    for (int i = 0; i < n; ++i) {
        const bool shifts = part == TDragPart::StartEdge || (part == TDragPart::Line && i > line);
        if (shifts)
            next[static_cast<size_t>(i)] += d;
    }
    if (part == TDragPart::Line)
        next[static_cast<size_t>(line)] = static_cast<std::int64_t>(p) - a.origin;
    if (part == TDragPart::StartEdge)
        a.origin = p;
    takeOffsets(a, next, extent);
}

int bandAt(const TAxisView& a, int p) {
    const std::vector<std::int64_t> o = offsetsOf(a.lines, a.extent);
    const std::int64_t at = static_cast<std::int64_t>(p) - a.origin;
    for (size_t i = 0; i < o.size(); ++i)
        if (at < o[i])
            return static_cast<int>(i);
    return static_cast<int>(o.size());
}

// A rule's width for hit tests and drag margins. Wider than any page only in a damaged
// record, which must not overflow the sums.
int ruleWidth(int penWidth) { return std::clamp(penWidth, 0, 100000); }

bool onRule(QPoint pt, int x1, int y1, int x2, int y2) {
    return x1 <= pt.x() && pt.x() <= x2 && y1 <= pt.y() && pt.y() <= y2;
}

// Where a line of `lines` is drawn inside [from, from + extent): truncated. Sums are taken
// in floating point and saturated, so a damaged record draws wrongly but defined.
int drawnAt(int from, int extent, double v) { return SaturateToInt(from + std::trunc(extent * v)); }

// Where editing and hit tests place a line: rounded.
int placedAt(int from, int extent, double v) { return SaturateToInt(from + std::nearbyint(extent * v)); }

// The bands the user picked, in silver across the whole table.
void drawBands(QPainter& canvas, const TRect& r, const std::vector<double>& rows, int selRow,
               const std::vector<double>& cols, int selCol) {
    canvas.save();
    canvas.setPen(Qt::NoPen);
    const QColor silver = toQColor(clr::clSilver);
    const auto span = [](int from, int to, const std::vector<double>& lines, int k, int& a, int& b) {
        const int n = static_cast<int>(lines.size());
        a = k == 0 ? from : drawnAt(from, to - from, lines[static_cast<size_t>(k - 1)]);
        b = k == n ? to - 1 : drawnAt(from, to - from, lines[static_cast<size_t>(k)]);
    };
    int a = 0, b = 0;
    if (selRow >= 0 && selRow <= static_cast<int>(rows.size())) {
        span(r.Top, r.Bottom, rows, selRow, a, b);
        canvas.fillRect(QRect(QPoint(r.Left, a), QPoint(r.Right - 1, b)), silver);
    }
    if (selCol >= 0 && selCol <= static_cast<int>(cols.size())) {
        span(r.Left, r.Right, cols, selCol, a, b);
        canvas.fillRect(QRect(QPoint(a, r.Top), QPoint(b, r.Bottom - 1)), silver);
    }
    canvas.restore();
}

} // namespace

TPriTable::TPriTable() : TPriShape(OBJECT_TABLE) { RoundNum = 0; }

void TPriTable::DrawSelection(QPainter& canvas) {
    if (mForcusCheck)
        drawBands(canvas, BoundsRect(), RowLines, SelRow, ColLines, SelCol);
}

void TPriTable::SetLineCounts(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows != mRows) {
        mRows = rows;
        RowLines.assign(static_cast<size_t>(rows), 0.0);
        SpreadRows();
    }
    if (cols != mCuls) {
        mCuls = cols;
        ColLines.assign(static_cast<size_t>(cols), 0.0);
        SpreadColumns();
    }
}

void TPriTable::SpreadRows() { spread({mRows, RowLines, Top, Height, SelRow}); }
void TPriTable::SpreadColumns() { spread({mCuls, ColLines, Left, Width, SelCol}); }
void TPriTable::InsertRow() { insertBand({mRows, RowLines, Top, Height, SelRow}); }
void TPriTable::InsertColumn() { insertBand({mCuls, ColLines, Left, Width, SelCol}); }
void TPriTable::DeleteRow() { deleteBand({mRows, RowLines, Top, Height, SelRow}); }
void TPriTable::DeleteColumn() { deleteBand({mCuls, ColLines, Left, Width, SelCol}); }
void TPriTable::JoinRows() { joinBand({mRows, RowLines, Top, Height, SelRow}); }
void TPriTable::JoinColumns() { joinBand({mCuls, ColLines, Left, Width, SelCol}); }

bool TPriTable::CanDragLine(QPoint p, int code) const {
    const TAxisView rows{RowLines, Top, Height};
    const TAxisView cols{ColLines, Left, Width};
    const int m = 3 * ruleWidth(Pen.Width);
    if (code >= hnTableRowLine && code < hnTableColumnLine)
        return canDrag(rows, p.y(), TDragPart::Line, code - hnTableRowLine, m);
    if (code >= hnTableColumnLine && code < hnTableTopEdge)
        return canDrag(cols, p.x(), TDragPart::Line, code - hnTableColumnLine, m);
    switch (code) {
    case hnTableTopEdge: return canDrag(rows, p.y(), TDragPart::StartEdge, 0, m);
    case hnTableLeftEdge: return canDrag(cols, p.x(), TDragPart::StartEdge, 0, m);
    case hnTableRightEdge: return canDrag(cols, p.x(), TDragPart::EndEdge, 0, m);
    case hnTableBottomEdge: return canDrag(rows, p.y(), TDragPart::EndEdge, 0, m);
    default: return false;
    }
}

void TPriTable::DragLine(QPoint p, int code) {
    const TAxis rows{mRows, RowLines, Top, Height, SelRow};
    const TAxis cols{mCuls, ColLines, Left, Width, SelCol};
    if (code >= hnTableRowLine && code < hnTableColumnLine)
        drag(rows, p.y(), TDragPart::Line, code - hnTableRowLine);
    else if (code >= hnTableColumnLine && code < hnTableTopEdge)
        drag(cols, p.x(), TDragPart::Line, code - hnTableColumnLine);
    else if (code == hnTableTopEdge)
        drag(rows, p.y(), TDragPart::StartEdge, 0);
    else if (code == hnTableLeftEdge)
        drag(cols, p.x(), TDragPart::StartEdge, 0);
    else if (code == hnTableRightEdge)
        drag(cols, p.x(), TDragPart::EndEdge, 0);
    else if (code == hnTableBottomEdge)
        drag(rows, p.y(), TDragPart::EndEdge, 0);
}

bool TPriTable::GetRowLineRect(int index, QPoint& p1, QPoint& p2) const {
    if (index < 0 || index >= static_cast<int>(RowLines.size()))
        return false;
    const int y = placedAt(Top, Height, RowLines[static_cast<size_t>(index)]);
    p1 = QPoint(Left, y);
    p2 = QPoint(Left + Width, SaturateToInt(static_cast<double>(y) + Pen.Width));
    return true;
}

bool TPriTable::GetColLineRect(int index, QPoint& p1, QPoint& p2) const {
    if (index < 0 || index >= static_cast<int>(ColLines.size()))
        return false;
    const int x = placedAt(Left, Width, ColLines[static_cast<size_t>(index)]);
    p1 = QPoint(x, Top);
    p2 = QPoint(SaturateToInt(static_cast<double>(x) + Pen.Width), Top + Height);
    return true;
}

void TPriTable::DrawDragLine(QPainter& canvas, int code, QPoint pageSize, QPoint viewSize, QPoint p) {
    if (pageSize.x() <= 0 || pageSize.y() <= 0)
        return;
    const double gx = static_cast<double>(viewSize.x()) / pageSize.x();
    const double gy = static_cast<double>(viewSize.y()) / pageSize.y();
    const double w = gy * ruleWidth(Pen.Width);
    const int width = w - std::floor(w) <= 0.7 ? Trunc(w) : Rnd(w);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(toQColor(Pen.Color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    canvas.setBrush(Qt::NoBrush);
    const auto vx = [gx](int x) { return Rnd(x * gx); };
    const auto vy = [gy](int y) { return Rnd(y * gy); };
    if (code >= hnTableRowLine && code < hnTableColumnLine) {
        canvas.drawLine(vx(Left), vy(p.y()), vx(Left + Width), vy(p.y()));
    } else if (code >= hnTableColumnLine && code < hnTableTopEdge) {
        canvas.drawLine(vx(p.x()), vy(Top), vx(p.x()), vy(Top + Height));
    } else {
        TRect r = BoundsRect();
        switch (code) {
        case hnTableTopEdge: r.Top = p.y(); break;
        case hnTableLeftEdge: r.Left = p.x(); break;
        case hnTableRightEdge: r.Right = p.x(); break;
        case hnTableBottomEdge: r.Bottom = p.y(); break;
        default: canvas.restore(); return;
        }
        const QRect view(QPoint(vx(r.Left), vy(r.Top)), QPoint(vx(r.Right), vy(r.Bottom)));
        canvas.drawRoundedRect(view.normalized(), RoundNum * gx / 2.0, RoundNum * gy / 2.0, Qt::AbsoluteSize);
    }
    canvas.restore();
}

void TPriTable::SetForcusCheck(bool value) {
    TPriShape::SetForcusCheck(value);
    if (!value) {
        SelRow = -1;
        SelCol = -1;
    }
}

bool TPriTable::PtInObject(QPoint pt) const {
    if (!TPriShape::PtInObject(pt)) {
        SelRow = -1;
        SelCol = -1;
        return false;
    }
    if (!RowLines.empty())
        SelRow = bandAt({RowLines, Top, Height}, pt.y());
    if (!ColLines.empty())
        SelCol = bandAt({ColLines, Left, Width}, pt.x());
    return true;
}

bool TPriTable::PtInHandle(QPoint pt, int& index) const {
    if (UndoCheck)
        return false;
    if (TPriShape::PtInHandle(pt, index))
        return true;
    const int pw = ruleWidth(Pen.Width);
    const int right = Left + Width, bottom = Top + Height;
    // The right and bottom edges are drawn on the table's last pixel column and row.
    const struct {
        int code, x1, y1, x2, y2;
    } edges[] = {
        {hnTableTopEdge, Left, Top, right, Top + pw},
        {hnTableLeftEdge, Left, Top, Left + pw, bottom},
        {hnTableRightEdge, right - 1, Top, right - 1 + pw, bottom},
        {hnTableBottomEdge, Left, bottom - 1, right, bottom - 1 + pw},
    };
    for (const auto& e : edges) {
        if (onRule(pt, e.x1, e.y1, e.x2, e.y2)) {
            index = e.code;
            return true;
        }
    }
    QPoint p1, p2;
    for (int i = std::min(static_cast<int>(RowLines.size()), kCodedLines) - 1; i >= 0; --i) {
        if (GetRowLineRect(i, p1, p2) && onRule(pt, p1.x(), p1.y(), p2.x(), p2.y())) {
            index = hnTableRowLine + i;
            return true;
        }
    }
    for (int j = std::min(static_cast<int>(ColLines.size()), kCodedLines) - 1; j >= 0; --j) {
        if (GetColLineRect(j, p1, p2) && onRule(pt, p1.x(), p1.y(), p2.x(), p2.y())) {
            index = hnTableColumnLine + j;
            return true;
        }
    }
    return false;
}

void TPriTable::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriShape::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriTable*>(&source);
    if (!s || geometryOnly)
        return;
    mRows = s->mRows;
    mCuls = s->mCuls;
    SelRow = s->SelRow;
    SelCol = s->SelCol;
    RowLines = s->RowLines;
    ColLines = s->ColLines;
}

bool TPriTable::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        ReadShapeRecord(stream, version);
        const int rows = stream.readInt32();
        const int cols = stream.readInt32();
        const qint64 lines = static_cast<qint64>(std::max(rows, 0)) + std::max(cols, 0);
        if (lines * 8 > stream.remaining())
            throw EStreamError("TPriTable: more lines than the record holds");
        std::vector<double> rowLines(static_cast<size_t>(std::max(rows, 0)));
        for (double& v : rowLines)
            v = stream.readDouble64();
        std::vector<double> colLines(static_cast<size_t>(std::max(cols, 0)));
        for (double& v : colLines)
            v = stream.readDouble64();
        mRows = rows;
        mCuls = cols;
        RowLines = std::move(rowLines);
        ColLines = std::move(colLines);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriTable::SaveToStream(TStreamWriter& stream, int version) const {
    try {
        SaveBase(stream);
        WriteShapeRecord(stream, version);
        stream.writeInt32(mRows);
        stream.writeInt32(mCuls);
        // The counts say how many lines follow; the arrays always hold that many.
        for (int i = 0; i < mRows; ++i)
            stream.writeDouble64(i < static_cast<int>(RowLines.size()) ? RowLines[static_cast<size_t>(i)] : 0.0);
        for (int j = 0; j < mCuls; ++j)
            stream.writeDouble64(j < static_cast<int>(ColLines.size()) ? ColLines[static_cast<size_t>(j)] : 0.0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TPriTable::DrawObject(TBltMode mode, QPainter& canvas) {
    const TRect clip{0, 0, BackImage ? BackImage->width() : 0, BackImage ? BackImage->height() : 0};
    DrawShape(canvas, BoundsRect(), clip, Pen.Width, mode);
    DrawFocus(canvas);
}

void TPriTable::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect&, QPoint, bool) {
    DrawShape(canvas, TRect::fromQRect(r), TRect::fromQRect(cell), PrintPenSize, bmPrint);
}

void TPriTable::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint, QPoint) {
    // A catalogue picture shows the page as printed: no band selection, no clip.
    const TRect box = TRect::fromQRect(r);
    DrawShape(canvas, box, box, Pen.Width, bmBrowse);
}

void TPriTable::DrawShape(QPainter& canvas, const TRect& r, const TRect& clipRect, int penWidth, TBltMode mode) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // The corner grows with the device like the pen does: a fixed factor would only be
    // right at one printer resolution and wrong in every preview.
    int corner = RoundNum;
    if (mode == bmPreview || mode == bmPrint) {
        canvas.setClipRect(clipRect.toQRect());
        corner = PrintRoundSize;
    }
    const int l = std::min(r.Left, r.Right), t = std::min(r.Top, r.Bottom);
    const int w = std::abs(r.width()), h = std::abs(r.height());
    const QRect figure(l, t, std::max(w - 1, 0), std::max(h - 1, 0));
    const auto frame = [&] {
        if (corner > 0)
            canvas.drawRoundedRect(figure, corner / 2.0, corner / 2.0, Qt::AbsoluteSize);
        else
            canvas.drawRect(figure);
    };
    // Fill, bands, then the outline over them, so a selected band never hides the frame.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(MakeFigureBrush(Brush));
    frame();
    const TRect box{l, t, l + w, t + h};
    if (mode == bmLayout && mForcusCheck)
        drawBands(canvas, box, RowLines, SelRow, ColLines, SelCol);
    canvas.setPen(MakeGeometricPen(Pen.Color, Pen.Style, penWidth, RoundNum == 0 ? Qt::FlatCap : Qt::RoundCap));
    canvas.setBrush(Qt::NoBrush);
    frame();
    for (double v : RowLines) {
        const int y = drawnAt(t, h, v);
        canvas.drawLine(l, y, l + w - 1, y);
    }
    for (double v : ColLines) {
        const int x = drawnAt(l, w, v);
        canvas.drawLine(x, t, x, t + h - 1);
    }
    canvas.restore();
}
