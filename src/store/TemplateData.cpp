#include "store/TemplateData.h"

#include "imaging/JpegCodec.h"
#include "io/FileRead.h"
#include "io/PriStream.h"
#include "store/PriPaper.h"
#include "store/TemplateFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace catalogue {

namespace {

QString join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

TFolders FoldersFor(int category, const QString& exeFolder, const QString& documentsFolder) {
    const QString user = join(documentsFolder, QStringLiteral("Sorvela"));
    const QString thumbs = join(user, QStringLiteral("Thumbnail"));
    switch (category) {
    case kUser:
        return {join(user, QStringLiteral("UserData")), join(thumbs, QStringLiteral("UserData"))};
    case kDisc:
        return {join(exeFolder, QStringLiteral("Template/Disc")), join(thumbs, QStringLiteral("Disc"))};
    default:
        return {join(exeFolder, QStringLiteral("Template/Cover")), join(thumbs, QStringLiteral("Cover"))};
    }
}

bool IsTemplateFileName(const QString& fileName) {
    return fileName.size() > 4 && fileName.endsWith(QLatin1String(".tda"), Qt::CaseInsensitive);
}

QString CachePath(const QString& thumbnailFolder, const QString& name) {
    return join(thumbnailFolder, name + QStringLiteral(".jpg"));
}

} // namespace catalogue

namespace {

// Magic, version, content kind and the sixteen paper values.
constexpr qint64 kHeaderBytes = 4 * (3 + TPriPaper::kValueCount);

// What the fixed start of a template says; version 0 when it is not one.
int readHeader(QFile& file) {
    const QByteArray head = file.read(kHeaderBytes);
    if (head.size() != kHeaderBytes)
        return 0;
    TStreamReader in(head);
    if (in.readInt32() != tda::kMagic)
        return 0;
    const int version = in.readInt32();
    in.readInt32(); // the content kind is not the catalogue's business
    TPriPaper paper;
    if (version <= 0 || paper.ReadPaper(in, version) < 0)
        return 0;
    return version;
}

// Reads exactly `n` bytes, refusing a length the file cannot hold before reserving it.
bool readExactly(QFile& file, qint64 n, QByteArray& out) {
    if (n < 0 || n > file.size() - file.pos())
        return false;
    out = file.read(n);
    return out.size() == n;
}

bool readInt(QFile& file, qint64 bytes, qint64& value) {
    QByteArray b;
    if (!readExactly(file, bytes, b))
        return false;
    TStreamReader in(b);
    value = bytes == 4 ? in.readInt32() : in.readInt64();
    return true;
}

// The cache is written whole under another name and renamed into place, but not synced:
// a picture lost to a crash is only taken from its template again, and a first scan of a
// large folder must not wait for the disk once per file.
void writeCache(const QString& path, const QByteArray& jpeg) {
    const QString part = path + QStringLiteral(".part");
    QFile f(part);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const bool written = f.write(jpeg) == jpeg.size();
    f.close();
    if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(part);
}

// A template file to read: a regular file (a pipe would block the window), opened.
bool openTemplate(const QFileInfo& info, QFile& file) {
    if (!info.isFile())
        return false;
    file.setFileName(info.filePath());
    return file.open(QIODevice::ReadOnly);
}

// Names compared as a file manager lists them: runs of digits by their value, the rest
// without regard to letter case.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size();
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;
}

} // namespace

QImage TTemplateData::DecodeThumbnail(const QByteArray& jpeg, qreal density) {
    density = std::clamp(density, 1.0, 4.0);
    const QSize box(qRound(catalogue::kThumbnailWidth * density), qRound(catalogue::kThumbnailHeight * density));
    QImage img = TJpegCodec::DecodeForBox(jpeg.constData(), jpeg.size(), box);
    if (!img.isNull() && (img.width() > box.width() || img.height() > box.height()))
        img = img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A picture smaller than the box at this density is shown at its own size.
    if (!img.isNull())
        img.setDevicePixelRatio(std::max(1.0, std::min(density, std::max(double(img.width()) / catalogue::kThumbnailWidth,
                                                                          double(img.height()) / catalogue::kThumbnailHeight))));
    return img;
}

bool TTemplateData::ReadFirstThumbnail(const QString& path, QByteArray& jpeg) {
    jpeg.clear();
    QFile file;
    if (!openTemplate(QFileInfo(path), file))
        return false;
    const int version = readHeader(file);
    if (version <= tda::kLastSinglePageVersion)
        return false;
    qint64 pages = 0, blockLength = 0, marker = 0;
    if (!readInt(file, 4, pages) || pages <= 0 || !readInt(file, 8, blockLength))
        return false;
    // The block must lie within the file; everything below is read inside it.
    if (blockLength < 4 || blockLength > file.size() - file.pos())
        return false;
    const qint64 blockEnd = file.pos() + blockLength;
    if (!readInt(file, 4, marker))
        return false;
    if (marker != 1)
        return true; // a page without a thumbnail: listed with an empty picture
    qint64 skip = 0, length = 0;
    if (!readInt(file, 4, skip) || !readInt(file, 4, skip) || !readInt(file, 8, length))
        return false;
    // Within its block, and no longer than any page picture: a sparse file can claim a
    // gigabyte it does not hold on disk.
    if (length < 0 || length > blockEnd - file.pos() || length > limits::kThumbnailBytes)
        return false;
    return readExactly(file, length, jpeg);
}

bool TTemplateData::ReadTemplateCard(const QString& path, const QString& thumbnailFolder, qreal density) {
    Path = path;
    const QFileInfo info(path);
    Name = info.completeBaseName();
    ThumbnailImage = QImage();
    Source = TSource::None;

    QFile file;
    if (!openTemplate(info, file))
        return false;
    const int version = readHeader(file);
    file.close();
    if (version <= 0)
        return false;

    const QString cache = catalogue::CachePath(thumbnailFolder, Name);
    const QFileInfo cacheInfo(cache);
    QImage cached;
    if (cacheInfo.isFile()) {
        QByteArray bytes;
        if (io::ReadRegularFile(cache, bytes, limits::kThumbnailBytes).Ok())
            cached = DecodeThumbnail(bytes, density);
        // A picture at least as new as the template is the template's picture.
        if (!cached.isNull() && cacheInfo.lastModified() >= info.lastModified()) {
            ThumbnailImage = cached;
            Source = TSource::Cache;
            return true;
        }
    }

    QByteArray jpeg;
    if (!ReadFirstThumbnail(path, jpeg)) {
        // An old single-page template has no picture of its own to refresh from.
        if (version <= tda::kLastSinglePageVersion && !cached.isNull()) {
            ThumbnailImage = cached;
            Source = TSource::Cache;
            return true;
        }
        return false;
    }
    if (jpeg.isEmpty()) {
        ThumbnailImage = cached;
        Source = cached.isNull() ? TSource::None : TSource::Cache;
        return true;
    }
    ThumbnailImage = DecodeThumbnail(jpeg, density);
    if (ThumbnailImage.isNull())
        return false; // the picture itself is damaged
    Source = TSource::Template;
    // The cache only spares work: a folder that cannot be written still gets its card.
    if (QDir().mkpath(thumbnailFolder))
        writeCache(cache, jpeg);
    return true;
}

bool TTemplateScan::Start(const QString& folder, const QString& thumbnailFolder, qreal density) {
    mFolder = folder;
    mDensity = density;
    mThumbnails = thumbnailFolder;
    mFiles.clear();
    mNext = 0;
    if (!QFileInfo(folder).isDir())
        return false;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        if (!f.isDir() && catalogue::IsTemplateFileName(f.fileName()))
            mFiles.append(f.fileName());
    }
    // A folder's own order is the order files were made in, or a hash; users look for a
    // name in the order a file manager shows, numbers by their value.
    std::sort(mFiles.begin(), mFiles.end(), naturalLess);
    return true;
}

std::unique_ptr<TTemplateData> TTemplateScan::Next() {
    if (AtEnd())
        return nullptr;
    const QString path = QDir(mFolder).filePath(mFiles[mNext++]);
    auto card = std::make_unique<TTemplateData>();
    if (!card->ReadTemplateCard(path, mThumbnails, mDensity))
        return nullptr;
    return card;
}
