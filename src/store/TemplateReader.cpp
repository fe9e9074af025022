/*
 * Parses a template held whole in memory into pages. ReadFile loads the bytes for ReadBytes, which
 * checks the header and paper and has a Parser read each page's items and object records. Damage
 * is thrown as ReadFailure or EStreamError and turned into a failed result carrying message 31,
 * the byte offset, the page and the object. The document is handed over only when every page has
 * been read.
 */
#include "store/TemplateReader.h"

#include "imaging/PictureBudget.h"
#include "objects/ObjectFactory.h"
#include "objects/PriCarendar.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "io/FileRead.h"
#include "io/PriStream.h"

#include <QFile>

#include <limits>

namespace {

// Raised inside the reader for a file that cannot be read; carries what the result needs.
struct ReadFailure {
    QString detail;
    // Byte offset from the start of the file, not of the block being read.
    qint64 offset;
    int object = -1;
};

// Block lengths are Int64 in the file but no block of a real template comes near 2 GiB.
constexpr qint64 kMaxBlock = std::numeric_limits<std::int32_t>::max();

// Keeps the start of the whole file, so offsets found through nested block readers are still file
// offsets.
class Parser {
public:
    Parser(const char* base, int version, int fileKind, const TTemplateProgress& progress)
        : mBase(base), mVersion(version), mFileKind(fileKind), mProgress(progress) {}
    // The page the next readPage reads, for the progress.
    void setPage(int page, int pages) {
        mPage = page;
        mPages = pages;
    }

    // A block reader's data starts inside the file: a block beginning at byte 100 and read to
    // position 8 gives 108.
    qint64 offsetOf(const TStreamReader& r) const { return (r.data() - mBase) + r.position(); }

    // Items a-f of one page.
    void readPage(TStreamReader& r, TPriData& page, TPageFileInfo& info) const {
        // Versions 1 and 2 have no thumbnail item. The JPEG is not copied: only its offset from
        // the file's start and its size are noted.
        if (mVersion > 2) {
            if (r.readInt32() == 1) {
                info.ThumbnailWidth = r.readInt32();
                info.ThumbnailHeight = r.readInt32();
                const QByteArrayView jpeg = r.readBlob64View();
                info.HasThumbnail = true;
                info.ThumbnailOffset = jpeg.data() - mBase;
                info.ThumbnailSize = jpeg.size();
            }
        }
        page.PrintType = r.readInt32();
        page.RecordFile1 = r.readStr32();
        page.RecordFile2 = r.readStr32();
        // A text-only file has no background item at all, so its flag is read only for other
        // kinds; a flag other than 1 means no picture follows.
        if (mFileKind != tda::ckText && r.readInt32() == 1) {
            const std::int32_t show = r.readInt32();
            // Taken before the blob, so a picture that fails to decode is reported at its length
            // field.
            const qint64 at = offsetOf(r);
            const QByteArrayView blob = r.readBlob64View();
            // The first files kept the background as a BMP.
            QString why;
            const QImage picture = TPriImage::DecodePicture(mVersion == 1 ? imBmp : imJpg, blob, &why);
            if (picture.isNull())
                throw ReadFailure{QStringLiteral("page background cannot be decoded (%1)").arg(why), at};
            page.ShowBackground = show;
            page.Background = picture.format() == QImage::Format_RGB32 ? picture
                                                                       : picture.convertToFormat(QImage::Format_RGB32);
        }
        const std::int32_t count = r.readInt32();
        if (count < 0)
            throw ReadFailure{QStringLiteral("negative object count %1").arg(count), offsetOf(r) - 4};
        for (int i = 0; i < count; ++i) {
            readObject(r, page, i);
            if (mProgress)
                mProgress(mPage, mPages, i + 1, count);
        }
    }

    // A record is a kind Int32, an Int64 length and that many bytes. The take call moves r past
    // the whole record, and the object reads only inside its own block.
    void readObject(TStreamReader& r, TPriData& page, int index) const {
        const qint64 at = offsetOf(r);
        const std::int32_t kind = r.readInt32();
        const std::int64_t length = r.readInt64();
        // at + 4 points at the length field: a record whose kind sits at byte 200 is reported at
        // 204.
        if (length < 0 || length > r.remaining() || length > kMaxBlock)
            throw ReadFailure{QStringLiteral("object record length %1 runs past the page").arg(length), at + 4,
                              index};
        const char* record = r.take(static_cast<qsizetype>(length));
        // Only the low byte of the kind chooses the class.
        std::unique_ptr<TPriBase> object = CreateObjectByKind(kind & 0xFF);
        if (!object)
            return; // a kind of a later program: its record is skipped whole
        TStreamReader block(record, static_cast<qsizetype>(length));
        if (!object->LoadFromStream(block, mVersion))
            throw ReadFailure{QStringLiteral("record of object kind %1 cannot be read").arg(kind & 0xFF),
                              (record - mBase) + block.position(), index};
        // The place the object takes on append; skipped records take none.
        object->ListNum = page.Count();
        if (auto* calendar = dynamic_cast<TPriCarendar*>(object.get())) {
            calendar->LoadHolidays();
            calendar->BuildMonth();
        }
        page.Append(std::move(object));
    }

private:
    const char* mBase;
    int mVersion;
    int mFileKind;
    const TTemplateProgress& mProgress;
    int mPage = 0;
    int mPages = 1;
};

// Gives every group of the page its members back; a count the records cannot fill is
// damage at the group's record.
void renestGroups(TPriData& page, qint64 pageOffset) {
    // Turns a group count the records cannot fill into a ReadFailure at the page's block, keeping
    // the index the error names.
    try {
        page.RenestGroups(TTemplateReader::kMaxGroupDepth);
    } catch (const TPriGroup::ERenestError& e) {
        throw ReadFailure{e.Detail, pageOffset, e.Index};
    }
}

TTemplateResult failure(std::vector<int> messages, const QString& detail, qint64 offset, int page = -1,
                        int object = -1) {
    TTemplateResult r;
    r.Ok = false;
    r.Messages = std::move(messages);
    r.Detail = detail;
    r.Offset = offset;
    r.Page = page;
    r.Object = object;
    return r;
}

} // namespace

TTemplateResult TTemplateReader::ReadFile(const QString& path, int contentKind, TTemplateDocument& document,
                                          const TTemplateProgress& progress) {
    // Cleared first, so a failed read leaves the caller with an empty document.
    document = TTemplateDocument();
    QByteArray bytes;
    const io::TReadResult read = io::ReadRegularFile(path, bytes);
    if (!read.Ok())
        return failure({31}, QStringLiteral("cannot read %1").arg(read.Error), -1);
    return ReadBytes(bytes, contentKind, document, progress);
}

TTemplateResult TTemplateReader::ReadBytes(QByteArrayView bytes, int contentKind, TTemplateDocument& document,
                                           const TTemplateProgress& progress) {
    document = TTemplateDocument();
    // Built apart and moved into document only on success, so pages read before a failure never
    // reach the caller.
    TTemplateDocument doc;
    // All pictures of the file, backgrounds included, share one allowance of pixels; a
    // picture beyond it fails its object (or its page), and so the whole read.
    const TPictureBudget::Scope pictures;
    TStreamReader r(bytes.data(), bytes.size());
    int pageIndex = -1;
    try {
        if (r.readInt32() != tda::kMagic)
            return failure({31}, QStringLiteral("not a template (wrong magic number)"), 0);
        doc.Version = r.readInt32();
        if (doc.Version <= 0)
            return failure({29, 31}, QStringLiteral("invalid template version %1").arg(doc.Version), 4);
        doc.ContentKind = r.readInt32();
        // Only the low bytes are compared: a stored kind of 0x101 passes when 1 is asked.
        if ((doc.ContentKind & 0xFF) != (contentKind & 0xFF))
            return failure({30, 31},
                           QStringLiteral("template of content kind %1, %2 asked").arg(doc.ContentKind).arg(contentKind),
                           8);
        const int paper = doc.Paper.ReadPaper(r, doc.Version);
        if (paper < 0)
            return failure({31}, QStringLiteral("invalid paper record (check %1)").arg(paper), r.position());
        Parser parser(bytes.data(), doc.Version, doc.ContentKind, progress);
        // No setPage here, so progress reports page 0 of 1 from the Parser's defaults.
        if (doc.Version <= tda::kLastSinglePageVersion) {
            // One page, its items straight after the paper; groups stay as they were stored.
            pageIndex = 0;
            auto page = std::make_unique<TPriData>();
            TPageFileInfo info;
            parser.readPage(r, *page, info);
            doc.Pages.push_back(std::move(page));
            doc.PageInfo.push_back(info);
        } else {
            const std::int32_t count = r.readInt32();
            if (count < 1)
                return failure({31}, QStringLiteral("page count %1").arg(count), r.position() - 4);
            // Each page is framed by an Int64 length; take moves r past the whole block however
            // much of it the page uses.
            for (pageIndex = 0; pageIndex < count; ++pageIndex) {
                const qint64 at = r.position();
                const std::int64_t length = r.readInt64();
                if (length < 0 || length > r.remaining() || length > kMaxBlock)
                    return failure({31}, QStringLiteral("page block length %1 runs past the file").arg(length), at,
                                   pageIndex);
                const char* data = r.take(static_cast<qsizetype>(length));
                TStreamReader block(data, static_cast<qsizetype>(length));
                auto page = std::make_unique<TPriData>();
                TPageFileInfo info;
                parser.setPage(pageIndex, count);
                try {
                    parser.readPage(block, *page, info);
                } catch (const EStreamError&) {
                    return failure({31}, QStringLiteral("page block ends early"), parser.offsetOf(block), pageIndex);
                }
                renestGroups(*page, at);
                doc.Pages.push_back(std::move(page));
                doc.PageInfo.push_back(info);
            }
            // Reset so that a missing end marker is not attributed to a page.
            pageIndex = -1;
            const qint64 at = r.position();
            // The remaining check makes a short tail report the missing marker rather than an
            // early end of file.
            if (r.remaining() < 4 || r.readInt32() != tda::kEndMarker)
                return failure({31}, QStringLiteral("end marker missing"), at);
        }
    } catch (const ReadFailure& e) {
        return failure({31}, e.detail, e.offset, pageIndex, e.object);
    } catch (const EStreamError&) {
        // Reported at r's position, where the outer reader stopped.
        return failure({31}, QStringLiteral("file ends early"), r.position(), pageIndex);
    }
    document = std::move(doc);
    return {};
}
