/*
 * Holds a page's objects as an owned, ordered list of top-level objects, together with a
 * background picture. Walks through nested groups go through TPriGroup helpers, over all objects
 * or only live ones, and PrintList flattens the live ones. Each top-level object's ListNum is its
 * position, set by NumberObjects and redone by RenestGroups. The background is loaded into
 * Background, scaled to the page for the view and drawn with the page margins cut off.
 */
#include "store/PriData.h"

#include "io/FileRead.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

TPriData::TPriData() = default;
TPriData::~TPriData() = default;

TPriBase* TPriData::Append(std::unique_ptr<TPriBase> object) {
    Objects.push_back(std::move(object));
    // The list keeps ownership; the returned pointer lives as long as the object stays in it.
    return Objects.back().get();
}

int TPriData::IndexOf(const TPriBase* object) const {
    for (size_t i = 0; i < Objects.size(); ++i)
        if (Objects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

// i must be a valid index. The caller gets ownership, and the ListNum of later objects is not
// renumbered here.
std::unique_ptr<TPriBase> TPriData::Take(int i) {
    auto it = Objects.begin() + i;
    std::unique_ptr<TPriBase> o = std::move(*it);
    Objects.erase(it);
    return o;
}

void TPriData::ForEachObject(const TPriGroup::TVisit& visit) const {
    TPriGroup::ForEachDeep(Objects, TPriGroup::TWalk::All, visit);
}

void TPriData::ForEachLive(const TPriGroup::TVisit& visit) const {
    TPriGroup::ForEachDeep(Objects, TPriGroup::TWalk::Live, visit);
}

std::vector<TPriBase*> TPriData::PrintList() const { return TPriGroup::Flatten(Objects, TPriGroup::TWalk::Live); }

void TPriData::NumberObjects() {
    for (int i = 0; i < Count(); ++i)
        At(i)->ListNum = i;
}

void TPriData::RenestGroups(int maxDepth) {
    // Regrouping changes top-level positions, so ListNum is set again right after.
    Objects = TPriGroup::Renest(std::move(Objects), maxDepth);
    NumberObjects();
}

bool TPriData::LoadBackgroundFromFile(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return false;
    // The suffix is compared in upper case, so "Logo.jpeg" reads as JPEG; other extensions are
    // refused before any reading.
    const QString ext = info.suffix().toUpper();
    QByteArray format;
    if (ext == QLatin1String("BMP"))
        format = "BMP";
    else if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        format = "JPEG";
    else if (ext == QLatin1String("GIF"))
        format = "GIF";
    else if (ext == QLatin1String("PNG"))
        format = "PNG";
    else
        return false;
    QByteArray bytes;
    if (!io::ReadRegularFile(path, bytes, limits::kPictureFileBytes).Ok())
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader is held to the extension's format, so a file whose contents are of another type
    // fails to decode.
    QImageReader reader(&buffer, format);
    QImage img = reader.read();
    if (img.isNull())
        return false;
    // Stored as 32-bit RGB, which drops any alpha.
    Background = img.convertToFormat(QImage::Format_RGB32);
    return true;
}

void TPriData::RefreshBackgroundView(QPoint pageSize) {
    if (Background.isNull() || pageSize.x() <= 0 || pageSize.y() <= 0) {
        BackgroundView = QImage();
        return;
    }
    // Stretched to the page size without keeping the aspect ratio; a missing picture or an empty
    // page clears the view.
    BackgroundView = Background.scaled(pageSize.x(), pageSize.y(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void TPriData::DrawBackground(QPainter& canvas, const QRect& dest, QPoint pageSize, const TRect& margins) const {
    if (Background.isNull() || ShowBackground == 0 || pageSize.x() <= 0 || pageSize.y() <= 0)
        return;
    const int bw = Background.width(), bh = Background.height();
    // Margins are turned from page units into background pixels: with bw 2000, page width 1000 and
    // Left 30, l is 60.
    const int l = Rnd(static_cast<double>(bw) / pageSize.x() * margins.Left);
    const int t = Rnd(static_cast<double>(bh) / pageSize.y() * margins.Top);
    const int r = Rnd(static_cast<double>(bw) / pageSize.x() * margins.Right);
    const int b = Rnd(static_cast<double>(bh) / pageSize.y() * margins.Bottom);
    QRect source(0, 0, bw, bh);
    // With no margins the whole picture is used.
    if (l || t || r || b)
        source = QRect(l, t, bw - l - r, bh - t - b);
    // Margins that take up the whole picture leave nothing to draw.
    if (source.width() <= 0 || source.height() <= 0)
        return;
    // save and restore keep the caller's smoothing setting on the painter.
    canvas.save();
    // Plain pixel copies, no smoothing, as the printed output has always looked.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(dest, Background, source);
    canvas.restore();
}
