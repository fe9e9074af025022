#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// The template catalogue of the wizard, without its widgets: where each category keeps
// its templates and their cached thumbnails, one card's data, and the scan of a folder.
namespace catalogue {

// Category numbers: the Tags of the three category buttons.
constexpr int kUser = 14;
constexpr int kDisc = 18;
constexpr int kCover = 22; // any other value reads as this one

// The size a card shows its thumbnail in; pictures are kept no larger than this fit.
constexpr int kThumbnailWidth = 280;
constexpr int kThumbnailHeight = 170;

struct TFolders {
    QString Templates;  // where the category's .tda files lie
    QString Thumbnails; // the JPEG cache beside the user's data
};

// User templates live below the documents folder, disc and cover templates below the
// program folder; every category's thumbnails below the documents folder.
TFolders FoldersFor(int category, const QString& exeFolder, const QString& documentsFolder);

// "NAME.tda" in any letter case; "NAME.tda.bak" is not a template.
bool IsTemplateFileName(const QString& fileName);

// The cache file of the template called `name` (file name without its extension).
QString CachePath(const QString& thumbnailFolder, const QString& name);

} // namespace catalogue

// One card of the catalogue: a template's name, path and thumbnail.
class TTemplateData {
public:
    QString Name; // file name without its extension
    QString Path; // full path of the template
    // The thumbnail, already fitted into kThumbnailWidth x kThumbnailHeight logical
    // pixels (never enlarged) at the screen's density; null when the template has none.
    QImage ThumbnailImage;
    int Index = -1; // position in the catalogue

    // Where the thumbnail came from, for tests and the benchmark.
    enum class TSource { None, Cache, Template };
    TSource Source = TSource::None;

    // Fills the card from the template at `path`. False when the file is not to be
    // listed: not a regular file, unreadable, or not a template (wrong magic, version 0 or
    // below, invalid paper). The header is checked every time, so a damaged template
    // gets no card even when an old picture of it is cached. The cached picture is used
    // while it is at least as new as the template; otherwise (or when it does not decode)
    // the first page's thumbnail is read from the template, written to the cache and
    // used. A template of an old single-page version without a usable cache is not listed;
    // a newer one whose first page carries no thumbnail is listed with an empty picture.
    // `density` is the screen's device pixel ratio: the picture keeps that many pixels per
    // logical pixel, so it is sharp on a scaled screen.
    bool ReadTemplateCard(const QString& path, const QString& thumbnailFolder, qreal density = 1);

    // The thumbnail JPEG of a template's first page, as the file stores it; empty when
    // the page has none. False for a file that is not a readable template of version 11
    // or later. Reads only the bytes it needs; every length is checked against the file.
    static bool ReadFirstThumbnail(const QString& path, QByteArray& jpeg);

    // Decodes a thumbnail JPEG and fits it into the card's picture size at `density`;
    // null when the data is not a picture.
    static QImage DecodeThumbnail(const QByteArray& jpeg, qreal density = 1);
};

// Reads one folder's templates a file at a time, so the window can show each card as it
// is read and stay responsive between them.
class TTemplateScan {
public:
    // Lists the folder's template files, by name. False when the folder does not exist.
    bool Start(const QString& folder, const QString& thumbnailFolder, qreal density = 1);
    int Total() const { return static_cast<int>(mFiles.size()); }
    int Position() const { return mNext; }
    bool AtEnd() const { return mNext >= Total(); }
    // Reads the next file; null when it is not listed (or the scan is at its end).
    std::unique_ptr<TTemplateData> Next();

private:
    QString mFolder;
    QString mThumbnails;
    qreal mDensity = 1;
    QStringList mFiles;
    int mNext = 0;
};
