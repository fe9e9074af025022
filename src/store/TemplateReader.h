#pragma once

#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateFormat.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

// What a page block said about its thumbnail, which the reader skips.
struct TPageFileInfo {
    bool HasThumbnail = false;
    int ThumbnailWidth = 0;   // 0.1 mm, as stored
    int ThumbnailHeight = 0;  // 0.1 mm, as stored
    qint64 ThumbnailOffset = -1; // the JPEG's first byte in the file
    qint64 ThumbnailSize = 0;
};

// A template as read, before it replaces a document.
struct TTemplateDocument {
    int Version = 0;
    int ContentKind = 0; // as stored
    TPriPaper Paper;
    std::vector<std::unique_ptr<TPriData>> Pages;
    std::vector<TPageFileInfo> PageInfo; // one per page
};

// Reads template files of every version. Everything is built aside; on failure the result
// names the messages (29 or 30 where they apply, then 31) and where reading stopped, and
// the document is left empty. Lengths are checked against the bytes present before
// anything is allocated for them. Objects are created by their kind code, read with the
// file's version (a kind this program does not know is skipped), numbered in their page,
// and calendars get their holidays and month; groups of multi-page files get their members
// back. Layout pixels and the canvas's display bitmap are the caller's business.
class TTemplateReader {
public:
    // `contentKind` is the kind the caller asks for; a file of another kind is refused.
    static TTemplateResult ReadFile(const QString& path, int contentKind, TTemplateDocument& document,
                                    const TTemplateProgress& progress = {});
    static TTemplateResult ReadBytes(QByteArrayView bytes, int contentKind, TTemplateDocument& document,
                                     const TTemplateProgress& progress = {});

    // Groups nested deeper than this are taken for damage.
    static constexpr int kMaxGroupDepth = 256;
};
