#pragma once

#include "objects/PriTypes.h"
#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// Writes a document as a template of the current version. The whole file is assembled in
// memory first; only a complete image is written, through a temporary file in the target's
// folder that replaces the old file in one rename, so a failure at any point leaves an
// existing file as it was. The writer never changes the document.
class TTemplateWriter {
public:
    // The pages are referred to, not copied: they must outlive the writer.
    TTemplateWriter(const TPriPaper& paper, const std::vector<std::unique_ptr<TPriData>>& pages)
        : mPaper(paper), mPages(pages) {}
    TTemplateWriter(const TPriPaper&, std::vector<std::unique_ptr<TPriData>>&&) = delete;

    int ContentKind = tda::ckAll;
    QPoint PageSize;        // layout pixels: the thumbnail's size
    TRect PrintMargins;     // layout pixels: how much of each background the thumbnail crops
    int ScreenInch = 96;
    TTemplateProgress Progress; // told after each object record, when set

    // The file image. Failures: message 12 (paper), the thumbnail text, or message 32 when
    // an object cannot write its record (Page and Object say which).
    TTemplateResult Build(QByteArray& image);
    // Writes a built image to `path`; message 32 when that fails.
    static TTemplateResult WriteFile(const QString& path, const QByteArray& image);
    // Build, then WriteFile.
    TTemplateResult Save(const QString& path);

    // The JPEG thumbnail of the last page built.
    const QByteArray& LastThumbnail() const { return mLastThumbnail; }

    // A page's objects in file order: back to front without those deleted for undo, each
    // group followed by its members, depth first.
    static std::vector<TPriBase*> SaveList(const TPriData& page);

    // Draws the page as its thumbnail (the background cropped by `margins`, then every
    // printed entry of `list` through DrawToBitmap) into a 24-bit bitmap of `pageSize` and
    // encodes it as JPEG with the default settings. False when either step fails.
    static bool MakeThumbnail(const TPriData& page, const std::vector<TPriBase*>& list, QPoint pageSize,
                              const TRect& margins, int screenInch, QByteArray& jpeg);

private:
    TPriPaper mPaper;
    const std::vector<std::unique_ptr<TPriData>>& mPages;
    QByteArray mLastThumbnail;
};
