#include "printing/MetafileEx.h"

#include "io/FileRead.h"
#include "io/Limits.h"
#include "io/SafeWrite.h"

#include <QBuffer>
#include <QDataStream>
#include <QGlyphRun>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <climits>
#include <cmath>
#include <variant>
#include <vector>

// One recorded step each. Integer and floating-point variants of a primitive are kept
// apart because the raster engine draws them differently (an integer rectangle with a
// hairline pen lands on other pixels than the same rectangle as QRectF), and the canvas
// at 100 % must show exactly what the objects drew.
namespace rec {
struct Pen { QPen pen; };
struct Brush { QBrush brush; };
struct BrushOrigin { QPointF origin; };
struct Background { QBrush brush; };
struct BackgroundMode { Qt::BGMode mode; };
// pixelSize is the font's height in recorded pixels, or -1 for a font given in pixels.
struct Font { QFont font; double pixelSize; };
struct Transform { QTransform transform; };
struct ClipRegion { QRegion region; Qt::ClipOperation op; };
struct ClipPath { QPainterPath path; Qt::ClipOperation op; };
struct ClipEnabled { bool enabled; };
struct Hints { QPainter::RenderHints hints; };
struct Composition { QPainter::CompositionMode mode; };
struct Opacity { qreal opacity; };
struct RectsI { QList<QRect> rects; };
struct RectsF { QList<QRectF> rects; };
struct LinesI { QList<QLine> lines; };
struct LinesF { QList<QLineF> lines; };
struct EllipseI { QRect rect; };
struct EllipseF { QRectF rect; };
struct Path { QPainterPath path; };
struct PointsI { QPolygon points; };
struct PointsF { QPolygonF points; };
struct PolygonI { QPolygon points; QPaintEngine::PolygonDrawMode mode; };
struct PolygonF { QPolygonF points; QPaintEngine::PolygonDrawMode mode; };
struct Pixmap { QRectF rect; QPixmap pixmap; QRectF source; };
struct Tiled { QRectF rect; QPixmap pixmap; QPointF offset; };
struct Image { QRectF rect; QImage image; QRectF source; Qt::ImageConversionFlags flags; };
struct Text { QPointF pos; QString text; QFont font; double pixelSize; };
// The font as a page file names it, kept beside a run read from one: a font found again
// by these may be one that cannot say its own family (Qt's stand-in when nothing matches).
// A run recorded here leaves it empty; its font is asked only when the page is saved.
struct GlyphFont { QString family, style; qint32 weight = 0; quint8 italic = 0; double pixelSize = 0; };
struct Glyphs { QPointF pos; QGlyphRun run; GlyphFont font; };

using Command = std::variant<Pen, Brush, BrushOrigin, Background, BackgroundMode, Font, Transform, ClipRegion,
                             ClipPath, ClipEnabled, Hints, Composition, Opacity, RectsI, RectsF, LinesI, LinesF,
                             EllipseI, EllipseF, Path, PointsI, PointsF, PolygonI, PolygonF, Pixmap, Tiled, Image,
                             Text, Glyphs>;
} // namespace rec

static_assert(std::variant_size_v<rec::Command> == 29, "page files number the steps by their place here");

struct TPageRecording {
    std::vector<rec::Command> commands;
};

namespace {

// Qt's PNG writer takes (100 - quality) * 9 / 91 as the zlib level: 89 is level 1.
constexpr int kPageFilePngQuality = 89;

double recordedPixelSize(const QFont& font, int dpiY) {
    return font.pixelSize() > 0 ? -1.0 : font.pointSizeF() * dpiY / 72.0;
}

// The painter of the target resolves point sizes at its own resolution; giving the font
// the point size that comes out at the recorded pixel height keeps text as large as it
// was recorded, whatever the target's dots per inch.
QFont replayFont(const QFont& font, double pixelSize, const QPainter& target) {
    if (pixelSize <= 0)
        return font;
    QFont f = font;
    const int dpi = target.device() ? target.device()->logicalDpiY() : 0;
    if (dpi > 0)
        f.setPointSizeF(pixelSize * 72.0 / dpi);
    return f;
}

template <typename T, typename S>
QList<T> listOf(const S* items, int count) {
    return count > 0 ? QList<T>(items, items + count) : QList<T>();
}

} // namespace

// Turns every painter call into a step of the current recording.
class TMetafileEngine : public QPaintEngine {
public:
    explicit TMetafileEngine(TMetafileEx* device) : QPaintEngine(AllFeatures), mDevice(device) {}

    bool begin(QPaintDevice*) override {
        mRecording = std::make_shared<TPageRecording>();
        mDevice->mData = mRecording;
        return true;
    }
    bool end() override {
        mRecording.reset();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        // The transform goes first: a clip set in the same flush was set under it.
        if (f & DirtyTransform)
            add(rec::Transform{s.transform()});
        if (f & DirtyPen)
            add(rec::Pen{s.pen()});
        if (f & DirtyBrush)
            add(rec::Brush{s.brush()});
        if (f & DirtyBrushOrigin)
            add(rec::BrushOrigin{s.brushOrigin()});
        if (f & DirtyBackground)
            add(rec::Background{s.backgroundBrush()});
        if (f & DirtyBackgroundMode)
            add(rec::BackgroundMode{s.backgroundMode()});
        if (f & DirtyFont)
            add(rec::Font{s.font(), recordedPixelSize(s.font(), mDevice->mDeviceInch.y())});
        if (f & DirtyClipRegion)
            add(rec::ClipRegion{s.clipRegion(), s.clipOperation()});
        if (f & DirtyClipPath)
            add(rec::ClipPath{s.clipPath(), s.clipOperation()});
        if (f & DirtyClipEnabled)
            add(rec::ClipEnabled{s.isClipEnabled()});
        if (f & DirtyHints)
            add(rec::Hints{s.renderHints()});
        if (f & DirtyCompositionMode)
            add(rec::Composition{s.compositionMode()});
        if (f & DirtyOpacity)
            add(rec::Opacity{s.opacity()});
    }

    void drawRects(const QRect* rects, int count) override { add(rec::RectsI{listOf<QRect>(rects, count)}); }
    void drawRects(const QRectF* rects, int count) override { add(rec::RectsF{listOf<QRectF>(rects, count)}); }
    void drawLines(const QLine* lines, int count) override { add(rec::LinesI{listOf<QLine>(lines, count)}); }
    void drawLines(const QLineF* lines, int count) override { add(rec::LinesF{listOf<QLineF>(lines, count)}); }
    void drawEllipse(const QRect& r) override { add(rec::EllipseI{r}); }
    void drawEllipse(const QRectF& r) override { add(rec::EllipseF{r}); }
    void drawPath(const QPainterPath& path) override { add(rec::Path{path}); }
    void drawPoints(const QPoint* points, int count) override {
        add(rec::PointsI{QPolygon(listOf<QPoint>(points, count))});
    }
    void drawPoints(const QPointF* points, int count) override {
        add(rec::PointsF{QPolygonF(listOf<QPointF>(points, count))});
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        add(rec::PolygonI{QPolygon(listOf<QPoint>(points, count)), mode});
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        add(rec::PolygonF{QPolygonF(listOf<QPointF>(points, count)), mode});
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { add(rec::Pixmap{r, pm, sr}); }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override {
        add(rec::Tiled{r, pm, offset});
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
        add(rec::Image{r, image, sr, flags});
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) {
            // Glyph runs carry glyphs but no characters: the glyph painter hands over the
            // run itself; any other is kept as its outlines.
            if (const QGlyphRun* run = mDevice->PendingGlyphRun) {
                mDevice->PendingGlyphRun = nullptr;
                add(rec::Glyphs{p, *run, {}});
            } else {
                QPaintEngine::drawTextItem(p, item);
            }
            return;
        }
        // The painter draws underlines and strike-outs as rectangles of their own, which
        // are recorded separately; the replayed text must not draw them a second time.
        QFont f = item.font();
        f.setUnderline(false);
        f.setOverline(false);
        f.setStrikeOut(false);
        add(rec::Text{p, text, f, recordedPixelSize(f, mDevice->mDeviceInch.y())});
    }

private:
    template <typename C>
    void add(C&& command) {
        if (mRecording)
            mRecording->commands.emplace_back(std::forward<C>(command));
    }

    TMetafileEx* mDevice;
    std::shared_ptr<TPageRecording> mRecording;
};

namespace {

struct Player {
    Player(QPainter& painter) : p(painter), base(painter.worldTransform()) {}

    QPainter& p;
    QTransform base;         // where the page lands; recorded transforms apply within it
    QPen pen;                // as recorded
    bool antialias = false;
    // The font the painter holds for text items, and what it was made from. Text items
    // carry their own font, so the painter's font matters for nothing else.
    QFont textSource;
    double textPixels = 0;
    bool textFontSet = false;

    // A pen shrunk below one pixel still draws one pixel, as a printer's or a screen's
    // lines always do; otherwise thin frames vanish when a page is shown smaller.
    void applyPen() {
        QPen use = pen;
        if (!antialias && !use.isCosmetic() && use.style() != Qt::NoPen) {
            const QTransform t = p.worldTransform();
            const double scale = std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
            if (use.widthF() * scale < 1.0) {
                use.setCosmetic(true);
                use.setWidthF(0);
            }
        }
        p.setPen(use);
    }

    void operator()(const rec::Pen& c) {
        pen = c.pen;
        applyPen();
    }
    void operator()(const rec::Brush& c) { p.setBrush(c.brush); }
    void operator()(const rec::BrushOrigin& c) { p.setBrushOrigin(c.origin); }
    void operator()(const rec::Background& c) { p.setBackground(c.brush); }
    void operator()(const rec::BackgroundMode& c) { p.setBackgroundMode(c.mode); }
    void operator()(const rec::Font& c) {
        p.setFont(replayFont(c.font, c.pixelSize, p));
        textFontSet = false;
    }
    void operator()(const rec::Transform& c) {
        p.setWorldTransform(c.transform * base);
        applyPen();
    }
    void operator()(const rec::ClipRegion& c) { p.setClipRegion(c.region, c.op); }
    void operator()(const rec::ClipPath& c) { p.setClipPath(c.path, c.op); }
    void operator()(const rec::ClipEnabled& c) { p.setClipping(c.enabled); }
    void operator()(const rec::Hints& c) {
        p.setRenderHints(~QPainter::RenderHints(), false);
        p.setRenderHints(c.hints, true);
        antialias = c.hints.testFlag(QPainter::Antialiasing);
        applyPen();
    }
    void operator()(const rec::Composition& c) { p.setCompositionMode(c.mode); }
    void operator()(const rec::Opacity& c) { p.setOpacity(c.opacity); }
    void operator()(const rec::RectsI& c) { p.drawRects(c.rects.constData(), int(c.rects.size())); }
    void operator()(const rec::RectsF& c) { p.drawRects(c.rects.constData(), int(c.rects.size())); }
    void operator()(const rec::LinesI& c) { p.drawLines(c.lines.constData(), int(c.lines.size())); }
    void operator()(const rec::LinesF& c) { p.drawLines(c.lines.constData(), int(c.lines.size())); }
    void operator()(const rec::EllipseI& c) { p.drawEllipse(c.rect); }
    void operator()(const rec::EllipseF& c) { p.drawEllipse(c.rect); }
    void operator()(const rec::Path& c) { p.drawPath(c.path); }
    void operator()(const rec::PointsI& c) { p.drawPoints(c.points); }
    void operator()(const rec::PointsF& c) { p.drawPoints(c.points); }
    void operator()(const rec::PolygonI& c) { polygon(c.points, c.mode); }
    void operator()(const rec::PolygonF& c) { polygon(c.points, c.mode); }
    void operator()(const rec::Pixmap& c) { p.drawPixmap(c.rect, c.pixmap, c.source); }
    void operator()(const rec::Tiled& c) { p.drawTiledPixmap(c.rect, c.pixmap, c.offset); }
    void operator()(const rec::Image& c) { p.drawImage(c.rect, c.image, c.source, c.flags); }
    // Text reaches Qt's glyph cache only through a transform that keeps glyphs in shape.
    // Text flattened to nothing (a page drawn into an empty rectangle) shows nothing; so
    // does text through a transform that stretches beyond any page, and text squeezed out
    // of its proportions (a page drawn into a rectangle of another shape than its own):
    // the raster engine caches a glyph whenever its area is small, however long and flat it
    // is, and a glyph a thousand pixels long and one high comes back from FreeType without
    // a bitmap, which Qt then reads. Pages are drawn in their own proportions, where every
    // glyph keeps its shape but for the effect label's width ratio (at most 3).
    bool textShows() const {
        const QTransform t = p.combinedTransform();
        constexpr double kMostStretch = 1e4;
        if (!t.isInvertible() || std::abs(t.m11()) > kMostStretch || std::abs(t.m12()) > kMostStretch ||
            std::abs(t.m21()) > kMostStretch || std::abs(t.m22()) > kMostStretch)
            return false;
        // The square of the larger stretch against the area factor: at most k when the
        // larger stretch is at most k times the smaller (their product is the area factor).
        constexpr double kMostSquash = 16;
        const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
        const double sum = a * a + b * b + c * c + d * d, det = std::abs(a * d - b * c);
        const double larger = (sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2;
        return larger <= kMostSquash * det;
    }
    void operator()(const rec::Glyphs& c) {
        if (c.run.rawFont().isValid() && textShows())
            p.drawGlyphRun(c.pos, c.run);
    }
    void operator()(const rec::Text& c) {
        if (!textShows())
            return;
        // Runs of text in one font set it once: resolving a font costs more than the
        // drawing of a short caption.
        if (!textFontSet || c.pixelSize != textPixels || !(c.font == textSource)) {
            p.setFont(replayFont(c.font, c.pixelSize, p));
            textSource = c.font;
            textPixels = c.pixelSize;
            textFontSet = true;
        }
        p.drawText(c.pos, c.text);
    }

    template <typename Poly>
    void polygon(const Poly& points, QPaintEngine::PolygonDrawMode mode) {
        switch (mode) {
        case QPaintEngine::PolylineMode: p.drawPolyline(points); break;
        case QPaintEngine::ConvexMode: p.drawConvexPolygon(points); break;
        case QPaintEngine::WindingMode: p.drawPolygon(points, Qt::WindingFill); break;
        case QPaintEngine::OddEvenMode: p.drawPolygon(points, Qt::OddEvenFill); break;
        }
    }
};

} // namespace

TMetafileEx::TMetafileEx() = default;

TMetafileEx::TMetafileEx(QSize size, QPoint deviceInch) { SetDevice(size, deviceInch); }

TMetafileEx::~TMetafileEx() = default;

void TMetafileEx::SetDevice(QSize size, QPoint deviceInch) {
    mSize = QSize(std::max(size.width(), 0), std::max(size.height(), 0));
    mDeviceInch = QPoint(std::max(deviceInch.x(), 1), std::max(deviceInch.y(), 1));
}

bool TMetafileEx::IsEmpty() const { return !mData || mData->commands.empty(); }

int TMetafileEx::CommandCount() const { return mData ? int(mData->commands.size()) : 0; }

void TMetafileEx::Clear() { mData.reset(); }

void TMetafileEx::Assign(const TMetafileEx& other) {
    if (&other == this)
        return;
    mSize = other.mSize;
    mDeviceInch = other.mDeviceInch;
    mData = other.mData;
}

QPaintEngine* TMetafileEx::paintEngine() const {
    if (!mEngine)
        mEngine = std::make_unique<TMetafileEngine>(const_cast<TMetafileEx*>(this));
    return mEngine.get();
}

int TMetafileEx::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth: return mSize.width();
    case PdmHeight: return mSize.height();
    case PdmWidthMM: return qRound(mSize.width() * 25.4 / mDeviceInch.x());
    case PdmHeightMM: return qRound(mSize.height() * 25.4 / mDeviceInch.y());
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return mDeviceInch.x();
    case PdmDpiY:
    case PdmPhysicalDpiY: return mDeviceInch.y();
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    }
    return QPaintDevice::metric(m);
}

void TMetafileEx::Draw(QPainter& target, const QRectF& rect) const {
    if (IsEmpty() || mSize.isEmpty() || !target.isActive() || rect.isEmpty())
        return;
    // The whole page is drawn whatever clip the target has: a page recorded for a label
    // cell must not lose what lies beyond a clip the caller set for its own drawing.
    // save/restore hands the clip back unchanged, also when a step throws.
    target.save();
    struct Restore {
        QPainter& p;
        ~Restore() { p.restore(); }
    } restore{target};
    target.setClipRegion(QRegion(), Qt::NoClip);
    target.setClipping(false);
    target.translate(rect.topLeft());
    target.scale(rect.width() / mSize.width(), rect.height() / mSize.height());
    // Start from a fresh painter's state, as the recording did.
    target.setPen(QPen());
    target.setBrush(Qt::NoBrush);
    target.setBrushOrigin(0, 0);
    target.setBackground(Qt::white);
    target.setBackgroundMode(Qt::TransparentMode);
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    target.setOpacity(1.0);
    Player player(target);
    player.applyPen();
    const std::shared_ptr<const TPageRecording> data = mData; // kept alive for the replay
    for (const rec::Command& c : data->commands)
        std::visit(player, c);
}

void TMetafileEx::Draw(QPainter& target, QPointF pos) const {
    const QPaintDevice* device = target.device();
    if (!device)
        return;
    const double w = mSize.width() * double(device->logicalDpiX()) / mDeviceInch.x();
    const double h = mSize.height() * double(device->logicalDpiY()) / mDeviceInch.y();
    Draw(target, QRectF(pos, QSizeF(w, h)));
}

// --- page files -------------------------------------------------------------------------
//
// Our own layout, little-endian: "SVPG", version, the device (width, height, dots per
// inch), the step count, then each step as its kind and its values. Every count and
// length is checked against the bytes left before anything is reserved, so a damaged
// file fails instead of asking for memory it cannot fill.

namespace {

constexpr quint32 kPageMagic = 0x47505653; // "SVPG"
constexpr quint32 kPageVersion = 1;

class Writer {
public:
    explicit Writer(QDataStream& s) : s(s) {}
    QDataStream& s;

    void real(double v) { s << v; }
    void point(QPointF p) { s << p.x() << p.y(); }
    void rect(const QRectF& r) { s << r.x() << r.y() << r.width() << r.height(); }
    void irect(const QRect& r) { s << qint32(r.x()) << qint32(r.y()) << qint32(r.width()) << qint32(r.height()); }
    void color(const QColor& c) { s << quint64(c.rgba64()); }
    void string(const QString& t) {
        s << quint32(t.size());
        s.writeRawData(reinterpret_cast<const char*>(t.utf16()), int(t.size() * 2));
    }
    void transform(const QTransform& t) {
        s << t.m11() << t.m12() << t.m13() << t.m21() << t.m22() << t.m23() << t.m31() << t.m32() << t.m33();
    }
    void image(const QImage& img) {
        QByteArray png;
        if (!img.isNull()) {
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            // The quickest compression: a page file lives from its sheet's recording to
            // its printing, and zlib's default level costs a long merge more time than the
            // bytes it saves.
            img.save(&b, "PNG", kPageFilePngQuality);
        }
        s << quint32(png.size());
        s.writeRawData(png.constData(), int(png.size()));
    }
    void gradient(const QGradient& g) {
        s << quint8(g.type()) << quint8(g.spread()) << quint8(g.coordinateMode()) << quint8(g.interpolationMode());
        const QGradientStops stops = g.stops();
        s << quint32(stops.size());
        for (const QGradientStop& stop : stops) {
            real(stop.first);
            color(stop.second);
        }
        switch (g.type()) {
        case QGradient::LinearGradient: {
            const auto& l = static_cast<const QLinearGradient&>(g);
            point(l.start());
            point(l.finalStop());
            break;
        }
        case QGradient::RadialGradient: {
            const auto& r = static_cast<const QRadialGradient&>(g);
            point(r.center());
            real(r.centerRadius());
            point(r.focalPoint());
            real(r.focalRadius());
            break;
        }
        case QGradient::ConicalGradient: {
            const auto& c = static_cast<const QConicalGradient&>(g);
            point(c.center());
            real(c.angle());
            break;
        }
        default: break;
        }
    }
    void brush(const QBrush& b) {
        s << quint8(b.style());
        color(b.color());
        transform(b.transform());
        if (b.style() == Qt::TexturePattern)
            image(b.textureImage());
        else if (const QGradient* g = b.gradient())
            gradient(*g);
    }
    void pen(const QPen& p) {
        brush(p.brush());
        real(p.widthF());
        s << quint8(p.style()) << quint16(p.capStyle()) << quint16(p.joinStyle()) << quint8(p.isCosmetic());
        real(p.miterLimit());
        real(p.dashOffset());
        const QList<qreal> dashes = p.style() == Qt::CustomDashLine ? p.dashPattern() : QList<qreal>();
        s << quint32(dashes.size());
        for (qreal d : dashes)
            real(d);
    }
    void font(const QFont& f, double pixelSize) {
        string(f.toString());
        real(pixelSize);
    }
    void region(const QRegion& r) {
        s << quint32(r.rectCount());
        for (const QRect& rc : r)
            irect(rc);
    }
    void path(const QPainterPath& p) {
        s << quint8(p.fillRule()) << quint32(p.elementCount());
        for (int i = 0; i < p.elementCount(); ++i) {
            const QPainterPath::Element e = p.elementAt(i);
            s << quint8(e.type) << e.x << e.y;
        }
    }
    template <typename Poly>
    void polygon(const Poly& poly) {
        s << quint32(poly.size());
        for (const auto& pt : poly)
            point(pt);
    }

    void operator()(const rec::Pen& c) { pen(c.pen); }
    void operator()(const rec::Brush& c) { brush(c.brush); }
    void operator()(const rec::BrushOrigin& c) { point(c.origin); }
    void operator()(const rec::Background& c) { brush(c.brush); }
    void operator()(const rec::BackgroundMode& c) { s << quint8(c.mode); }
    void operator()(const rec::Font& c) { font(c.font, c.pixelSize); }
    void operator()(const rec::Transform& c) { transform(c.transform); }
    void operator()(const rec::ClipRegion& c) {
        s << quint8(c.op);
        region(c.region);
    }
    void operator()(const rec::ClipPath& c) {
        s << quint8(c.op);
        path(c.path);
    }
    void operator()(const rec::ClipEnabled& c) { s << quint8(c.enabled); }
    void operator()(const rec::Hints& c) { s << quint32(c.hints.toInt()); }
    void operator()(const rec::Composition& c) { s << quint32(c.mode); }
    void operator()(const rec::Opacity& c) { real(c.opacity); }
    void operator()(const rec::RectsI& c) {
        s << quint32(c.rects.size());
        for (const QRect& r : c.rects)
            irect(r);
    }
    void operator()(const rec::RectsF& c) {
        s << quint32(c.rects.size());
        for (const QRectF& r : c.rects)
            rect(r);
    }
    void operator()(const rec::LinesI& c) {
        s << quint32(c.lines.size());
        for (const QLine& l : c.lines)
            s << qint32(l.x1()) << qint32(l.y1()) << qint32(l.x2()) << qint32(l.y2());
    }
    void operator()(const rec::LinesF& c) {
        s << quint32(c.lines.size());
        for (const QLineF& l : c.lines) {
            point(l.p1());
            point(l.p2());
        }
    }
    void operator()(const rec::EllipseI& c) { irect(c.rect); }
    void operator()(const rec::EllipseF& c) { rect(c.rect); }
    void operator()(const rec::Path& c) { path(c.path); }
    void operator()(const rec::PointsI& c) {
        s << quint32(c.points.size());
        for (const QPoint& pt : c.points)
            s << qint32(pt.x()) << qint32(pt.y());
    }
    void operator()(const rec::PointsF& c) { polygon(c.points); }
    void operator()(const rec::PolygonI& c) {
        s << quint8(c.mode) << quint32(c.points.size());
        for (const QPoint& pt : c.points)
            s << qint32(pt.x()) << qint32(pt.y());
    }
    void operator()(const rec::PolygonF& c) {
        s << quint8(c.mode);
        polygon(c.points);
    }
    void operator()(const rec::Pixmap& c) {
        rect(c.rect);
        image(c.pixmap.toImage());
        rect(c.source);
    }
    void operator()(const rec::Tiled& c) {
        rect(c.rect);
        image(c.pixmap.toImage());
        point(c.offset);
    }
    void operator()(const rec::Image& c) {
        rect(c.rect);
        image(c.image);
        rect(c.source);
        s << quint32(c.flags.toInt());
    }
    void operator()(const rec::Text& c) {
        point(c.pos);
        string(c.text);
        font(c.font, c.pixelSize);
    }
    // The font by what finds it again: family, style and size.
    void operator()(const rec::Glyphs& c) {
        point(c.pos);
        rec::GlyphFont named = c.font;
        const QRawFont font = c.run.rawFont();
        if (named.family.isEmpty() && font.isValid())
            named = {font.familyName(), font.styleName(), qint32(font.weight()), quint8(font.style()),
                     font.pixelSize()};
        string(named.family);
        string(named.style);
        s << named.weight << named.italic << named.pixelSize;
        const QList<quint32> glyphs = c.run.glyphIndexes();
        const QList<QPointF> positions = c.run.positions();
        const qsizetype n = std::min(glyphs.size(), positions.size());
        s << quint32(n);
        for (qsizetype i = 0; i < n; ++i) {
            s << glyphs[i];
            point(positions[i]);
        }
    }
};

// Every read checks what is left first; a false result leaves the reader useless.
class Reader {
public:
    Reader(QDataStream& s, qint64 size) : s(s), size(size) {}
    QDataStream& s;
    qint64 size;
    int dpiY = 96; // the page's, once its header is read
    bool ok = true;

    bool need(qint64 bytes) {
        if (!ok || bytes < 0 || s.status() != QDataStream::Ok || s.device()->pos() + bytes > size)
            ok = false;
        return ok;
    }
    // A count of items each at least `itemBytes` long that must all fit in what is left.
    bool count(quint32& n, qint64 itemBytes) {
        if (!need(4))
            return false;
        s >> n;
        return need(qint64(n) * itemBytes);
    }
    template <typename T>
    T plain() {
        T v{};
        if (need(sizeof(T)))
            s >> v;
        return v;
    }
    // No recorded step has a coordinate, size or factor that is not a finite number.
    double real() {
        const double v = plain<double>();
        if (!std::isfinite(v)) {
            ok = false;
            return 0;
        }
        return v;
    }
    QPointF point() {
        const double x = real();
        return {x, real()};
    }
    QRectF rect() {
        const double x = real(), y = real(), w = real();
        return {x, y, w, real()};
    }
    QRect irect() {
        const qint32 x = plain<qint32>(), y = plain<qint32>(), w = plain<qint32>(), h = plain<qint32>();
        // The far edges (x + w - 1, y + h - 1) must be integers too, as in every rectangle a
        // painter recorded, and so must the sums they are made from.
        const qint64 right = qint64(x) + w, bottom = qint64(y) + h;
        if (right <= INT_MIN || right > INT_MAX || bottom <= INT_MIN || bottom > INT_MAX) {
            ok = false;
            return {};
        }
        return {x, y, w, h};
    }
    QColor color() { return QColor::fromRgba64(QRgba64::fromRgba64(plain<quint64>())); }
    QString string() {
        quint32 n = 0;
        if (!count(n, 2))
            return {};
        QString t(qsizetype(n), Qt::Uninitialized);
        s.readRawData(reinterpret_cast<char*>(t.data()), int(n * 2));
        return t;
    }
    QTransform transform() {
        double m[9];
        for (double& v : m)
            v = real();
        const QTransform t(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
        // A painter's state is affine, and no page turns, scales or moves by such numbers;
        // a page with another transform was not recorded here.
        constexpr double kMostScale = 1e6, kMostShift = 1e9;
        if (t.type() == QTransform::TxProject ||
            std::max({std::abs(m[0]), std::abs(m[1]), std::abs(m[3]), std::abs(m[4])}) > kMostScale ||
            std::max(std::abs(m[6]), std::abs(m[7])) > kMostShift) {
            ok = false;
            return {};
        }
        return t;
    }
    QImage image() {
        quint32 n = 0;
        if (!count(n, 1) || n == 0)
            return {};
        QByteArray png(qsizetype(n), Qt::Uninitialized);
        s.readRawData(png.data(), int(n));
        QBuffer b(&png);
        b.open(QIODevice::ReadOnly);
        QImageReader reader(&b, "PNG");
        const QSize sz = reader.size();
        const qint64 bytes = qint64(sz.width()) * sz.height() * 4;
        if (!sz.isValid() || bytes > limits::kPagePictureBytes) {
            ok = false;
            return {};
        }
        // Our own pages hold pictures as large as a printer page; the reader's default
        // ceiling is lower than that, and the size was checked just above.
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(std::max<int>(limit, int(bytes >> 20) + 1));
        QImage img = reader.read();
        QImageReader::setAllocationLimit(limit);
        if (img.isNull())
            ok = false;
        return img;
    }
    QBrush gradient(const QTransform& t) {
        const auto type = plain<quint8>();
        const auto spread = plain<quint8>();
        const auto mode = plain<quint8>();
        const auto interpolation = plain<quint8>();
        quint32 n = 0;
        if (!count(n, 16))
            return {};
        QGradientStops stops;
        stops.reserve(n);
        for (quint32 i = 0; i < n && ok; ++i) {
            const double at = real();
            stops.append({at, color()});
        }
        std::unique_ptr<QGradient> g;
        if (type == QGradient::LinearGradient) {
            const QPointF a = point();
            g = std::make_unique<QLinearGradient>(a, point());
        } else if (type == QGradient::RadialGradient) {
            const QPointF c = point();
            const double r = real();
            const QPointF f = point();
            g = std::make_unique<QRadialGradient>(c, r, f, real());
        } else if (type == QGradient::ConicalGradient) {
            const QPointF c = point();
            g = std::make_unique<QConicalGradient>(c, real());
        }
        if (!g || !ok || spread > QGradient::RepeatSpread || mode > QGradient::ObjectMode ||
            interpolation > QGradient::ComponentInterpolation) {
            ok = false;
            return {};
        }
        g->setSpread(QGradient::Spread(spread));
        g->setCoordinateMode(QGradient::CoordinateMode(mode));
        g->setInterpolationMode(QGradient::InterpolationMode(interpolation));
        g->setStops(stops);
        QBrush b(*g);
        b.setTransform(t);
        return b;
    }
    QBrush brush() {
        // A value is checked before it becomes an enumeration: outside its range it would
        // not even compare soundly.
        const auto raw = plain<quint8>();
        const QColor c = color();
        const QTransform t = transform();
        if (!ok || (raw > Qt::ConicalGradientPattern && raw != Qt::TexturePattern)) {
            ok = false;
            return {};
        }
        const auto style = Qt::BrushStyle(raw);
        QBrush b;
        if (style == Qt::TexturePattern) {
            b = QBrush(image());
            b.setColor(c);
        } else if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern ||
                   style == Qt::ConicalGradientPattern) {
            return gradient(t);
        } else {
            b = QBrush(c, style);
        }
        b.setTransform(t);
        return b;
    }
    QPen pen() {
        QPen p;
        p.setBrush(brush());
        p.setWidthF(std::max(0.0, real()));
        const auto style = plain<quint8>();
        const auto cap = plain<quint16>();
        const auto join = plain<quint16>();
        const auto cosmetic = plain<quint8>();
        const double miter = real();
        const double offset = real();
        quint32 n = 0;
        if (!count(n, 8) || style > Qt::CustomDashLine) {
            ok = false;
            return p;
        }
        QList<qreal> dashes;
        dashes.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            dashes.append(real());
        p.setStyle(Qt::PenStyle(style));
        p.setCapStyle(Qt::PenCapStyle(cap & Qt::MPenCapStyle));
        p.setJoinStyle(Qt::PenJoinStyle(join & Qt::MPenJoinStyle));
        p.setCosmetic(cosmetic != 0);
        p.setMiterLimit(miter);
        if (style == Qt::CustomDashLine && !dashes.isEmpty() && dashes.size() % 2 == 0)
            p.setDashPattern(dashes);
        p.setDashOffset(offset);
        return p;
    }
    // Every font of a page, whichever step carries it, is held to the sizes a page records:
    // `recorded` is the height in page pixels the recorder noted (-1: the font's own pixel
    // size), and what the font then comes to must be a size some page could have.
    void fontSize(double recorded, const QFont& f) {
        double pixels = recorded;
        if (recorded <= 0)
            pixels = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * dpiY / 72.0;
        if (!std::isfinite(pixels) || pixels > limits::kPageFontPixels || (recorded <= 0 && recorded != -1))
            ok = false;
    }
    QFont font(double& pixelSize) {
        QFont f;
        const QString description = string();
        if (description.isEmpty() || !f.fromString(description))
            ok = false;
        pixelSize = real();
        fontSize(pixelSize, f);
        return f;
    }
    QRegion region() {
        quint32 n = 0;
        if (!count(n, 16))
            return {};
        QList<QRect> rects;
        rects.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            rects.append(irect());
        QRegion r;
        r.setRects(rects.constData(), int(rects.size()));
        return r;
    }
    QPainterPath path() {
        QPainterPath p;
        const auto rule = plain<quint8>();
        quint32 n = 0;
        if (!count(n, 17) || rule > Qt::WindingFill) {
            ok = false;
            return p;
        }
        if (n == 0)
            return p; // giving an empty path a fill rule would give it an element
        p.reserve(int(n));
        // Curve data follow their curve; anything else out of place means a damaged path.
        for (quint32 i = 0; i < n && ok; ++i) {
            const auto type = plain<quint8>();
            const QPointF pt = point();
            if (type == QPainterPath::MoveToElement) {
                p.moveTo(pt);
            } else if (type == QPainterPath::LineToElement) {
                p.lineTo(pt);
            } else if (type == QPainterPath::CurveToElement && i + 2 < n) {
                const auto t2 = plain<quint8>();
                const QPointF c2 = point();
                const auto t3 = plain<quint8>();
                const QPointF end = point();
                if (t2 != QPainterPath::CurveToDataElement || t3 != QPainterPath::CurveToDataElement)
                    ok = false;
                p.cubicTo(pt, c2, end);
                i += 2;
            } else {
                ok = false;
            }
        }
        p.setFillRule(Qt::FillRule(rule));
        return p;
    }
    template <typename Poly>
    Poly polygonF() {
        Poly poly;
        quint32 n = 0;
        if (!count(n, 16))
            return poly;
        poly.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            poly.append(point());
        return poly;
    }
    QPolygon polygonI() {
        QPolygon poly;
        quint32 n = 0;
        if (!count(n, 8))
            return poly;
        poly.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            const qint32 x = plain<qint32>();
            poly.append(QPoint(x, plain<qint32>()));
        }
        return poly;
    }
    QPaintEngine::PolygonDrawMode polygonMode() {
        const auto m = plain<quint8>();
        if (m > QPaintEngine::PolylineMode) {
            ok = false;
            return QPaintEngine::OddEvenMode;
        }
        return QPaintEngine::PolygonDrawMode(m);
    }
    Qt::ClipOperation clipOperation() {
        const auto op = plain<quint8>();
        if (op > Qt::IntersectClip) {
            ok = false;
            return Qt::NoClip;
        }
        return Qt::ClipOperation(op);
    }

    bool command(quint8 kind, rec::Command& out) {
        using namespace rec;
        switch (kind) {
        case 0: out = rec::Pen{pen()}; break;
        case 1: out = rec::Brush{brush()}; break;
        case 2: out = BrushOrigin{point()}; break;
        case 3: out = Background{brush()}; break;
        case 4: out = BackgroundMode{Qt::BGMode(plain<quint8>() & 1)}; break;
        case 5: {
            double px = 0;
            QFont f = font(px);
            out = rec::Font{f, px};
            break;
        }
        case 6: out = rec::Transform{transform()}; break;
        case 7: {
            const Qt::ClipOperation op = clipOperation();
            out = ClipRegion{region(), op};
            break;
        }
        case 8: {
            const Qt::ClipOperation op = clipOperation();
            out = ClipPath{path(), op};
            break;
        }
        case 9: out = ClipEnabled{plain<quint8>() != 0}; break;
        case 10: out = Hints{QPainter::RenderHints(int(plain<quint32>() & 0xFFFF))}; break;
        case 11: {
            const auto mode = plain<quint32>();
            if (mode > QPainter::RasterOp_NotDestination)
                ok = false;
            else
                out = Composition{QPainter::CompositionMode(mode)};
            break;
        }
        case 12: out = rec::Opacity{std::clamp(real(), 0.0, 1.0)}; break;
        case 13: {
            quint32 n = 0;
            RectsI c;
            if (count(n, 16)) {
                c.rects.reserve(n);
                for (quint32 i = 0; i < n; ++i)
                    c.rects.append(irect());
            }
            out = std::move(c);
            break;
        }
        case 14: {
            quint32 n = 0;
            RectsF c;
            if (count(n, 32)) {
                c.rects.reserve(n);
                for (quint32 i = 0; i < n; ++i)
                    c.rects.append(rect());
            }
            out = std::move(c);
            break;
        }
        case 15: {
            quint32 n = 0;
            LinesI c;
            if (count(n, 16)) {
                c.lines.reserve(n);
                for (quint32 i = 0; i < n; ++i) {
                    const qint32 a = plain<qint32>(), b = plain<qint32>(), d = plain<qint32>();
                    c.lines.append(QLine(a, b, d, plain<qint32>()));
                }
            }
            out = std::move(c);
            break;
        }
        case 16: {
            quint32 n = 0;
            LinesF c;
            if (count(n, 32)) {
                c.lines.reserve(n);
                for (quint32 i = 0; i < n; ++i) {
                    const QPointF a = point();
                    c.lines.append(QLineF(a, point()));
                }
            }
            out = std::move(c);
            break;
        }
        case 17: out = EllipseI{irect()}; break;
        case 18: out = EllipseF{rect()}; break;
        case 19: out = rec::Path{path()}; break;
        case 20: out = PointsI{polygonI()}; break;
        case 21: out = PointsF{polygonF<QPolygonF>()}; break;
        case 22: {
            const auto mode = polygonMode();
            out = PolygonI{polygonI(), mode};
            break;
        }
        case 23: {
            const auto mode = polygonMode();
            out = rec::PolygonF{polygonF<QPolygonF>(), mode};
            break;
        }
        case 24: {
            const QRectF r = rect();
            const QImage img = image();
            out = rec::Pixmap{r, QPixmap::fromImage(img), rect()};
            break;
        }
        case 25: {
            const QRectF r = rect();
            const QImage img = image();
            out = Tiled{r, QPixmap::fromImage(img), point()};
            break;
        }
        case 26: {
            const QRectF r = rect();
            const QImage img = image();
            const QRectF sr = rect();
            out = rec::Image{r, img, sr, Qt::ImageConversionFlags(int(plain<quint32>()))};
            break;
        }
        case 27: {
            const QPointF pos = point();
            const QString text = string();
            double px = 0;
            QFont f = font(px);
            out = rec::Text{pos, text, f, px};
            break;
        }
        case 28: {
            rec::Glyphs c;
            c.pos = point();
            c.font.family = string();
            c.font.style = string();
            c.font.weight = plain<qint32>();
            c.font.italic = plain<quint8>();
            c.font.pixelSize = real();
            if (c.font.family.isEmpty() || c.font.pixelSize > limits::kPageFontPixels)
                ok = false; // every run we record names its font's family
            QFont f(c.font.family);
            if (!c.font.style.isEmpty())
                f.setStyleName(c.font.style);
            f.setWeight(QFont::Weight(std::clamp<qint32>(c.font.weight, 1, 1000)));
            f.setStyle(c.font.italic <= QFont::StyleOblique ? QFont::Style(c.font.italic) : QFont::StyleNormal);
            f.setPixelSize(qRound(std::clamp(c.font.pixelSize, 1.0, limits::kPageFontPixels)));
            quint32 n = 0;
            if (count(n, 4 + 16)) {
                QList<quint32> glyphs;
                QList<QPointF> positions;
                glyphs.reserve(n);
                positions.reserve(n);
                for (quint32 i = 0; i < n && ok; ++i) {
                    glyphs.append(plain<quint32>());
                    positions.append(point());
                }
                const QRawFont raw = QRawFont::fromFont(f);
                // What no font can be found for cannot be drawn: the page is not one we wrote.
                if (!raw.isValid())
                    ok = false;
                c.run.setRawFont(raw);
                c.run.setGlyphIndexes(glyphs);
                c.run.setPositions(positions);
            }
            out = std::move(c);
            break;
        }
        default: ok = false;
        }
        return ok;
    }
};

} // namespace

QByteArray TMetafileEx::SaveToBytes() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    s.setVersion(QDataStream::Qt_6_0);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    s << kPageMagic << kPageVersion << qint32(mSize.width()) << qint32(mSize.height()) << qint32(mDeviceInch.x())
      << qint32(mDeviceInch.y());
    const std::shared_ptr<const TPageRecording> data = mData;
    s << quint32(data ? data->commands.size() : 0);
    if (data) {
        Writer w(s);
        for (const rec::Command& c : data->commands) {
            s << quint8(c.index());
            std::visit(w, c);
        }
    }
    return bytes;
}

bool TMetafileEx::LoadFromBytes(const QByteArray& bytes) {
    QByteArray copy = bytes; // QBuffer wants a writable array; this one is shared, not copied
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream s(&buffer);
    s.setVersion(QDataStream::Qt_6_0);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    Reader r(s, bytes.size());
    const auto magic = r.plain<quint32>();
    const auto version = r.plain<quint32>();
    const qint32 w = r.plain<qint32>(), h = r.plain<qint32>(), dx = r.plain<qint32>(), dy = r.plain<qint32>();
    quint32 n = 0;
    // Every step takes at least its kind byte.
    if (!r.ok || magic != kPageMagic || version != kPageVersion || w < 0 || h < 0 || dx <= 0 || dy <= 0 ||
        !r.count(n, 1))
        return false;
    r.dpiY = dy;
    auto data = std::make_shared<TPageRecording>();
    data->commands.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        const auto kind = r.plain<quint8>();
        rec::Command c;
        if (!r.ok || !r.command(kind, c))
            return false;
        data->commands.push_back(std::move(c));
    }
    if (buffer.pos() != bytes.size())
        return false;
    SetDevice(QSize(w, h), QPoint(dx, dy));
    mData = std::move(data);
    return true;
}

bool TMetafileEx::SaveToFile(const QString& path, QString* error) const {
    const io::TWriteResult written = io::WriteFileAtomically(path, SaveToBytes());
    if (!written && error)
        *error = written.Error;
    return written.Ok;
}

bool TMetafileEx::LoadFromFile(const QString& path) {
    QByteArray bytes;
    return io::ReadRegularFile(path, bytes, limits::kPageFileBytes).Ok() && LoadFromBytes(bytes);
}
