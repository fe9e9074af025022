/*
 * Assembles a template file in memory and then writes it to disk. Build writes a header (magic,
 * version, content kind, paper, page count). Each page follows as one block holding its thumbnail,
 * print type, record files, an optional background JPEG and the admitted object records, and an
 * end marker closes the file. Every length field is first written as zero and patched once the
 * bytes it covers are in place. Save runs WriteFile only after Build succeeds, so a failed build
 * never reaches the target file.
 */
#include "store/TemplateWriter.h"

#include "imaging/JpegCodec.h"
#include "objects/PriGroup.h"
#include "io/PriStream.h"
#include "io/SafeWrite.h"

#include <QPainter>

namespace {

// A negative message number adds no message; the thumbnail failure uses this and gives its text
// through FixedText instead.
TTemplateResult failure(int message, const QString& detail, int page = -1, int object = -1) {
    TTemplateResult r;
    r.Ok = false;
    if (message >= 0)
        r.Messages.push_back(message);
    r.Detail = detail;
    r.Page = page;
    r.Object = object;
    return r;
}

} // namespace

std::vector<TPriBase*> TTemplateWriter::SaveList(const TPriData& page) { return page.PrintList(); }

bool TTemplateWriter::MakeThumbnail(const TPriData& page, const std::vector<TPriBase*>& list, QPoint pageSize,
                                    const TRect& margins, int screenInch, QByteArray& jpeg) {
    // The encoder appends, so the output is emptied first; a zero or negative size returns false
    // before any bitmap is made.
    jpeg.clear();
    if (pageSize.x() <= 0 || pageSize.y() <= 0)
        return false;
    QImage bitmap(pageSize.x(), pageSize.y(), QImage::Format_RGB32);
    if (bitmap.isNull())
        return false;
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        const QRect all(0, 0, bitmap.width(), bitmap.height());
        page.DrawBackground(painter, all, pageSize, margins);
        const QPoint imageSize(bitmap.width(), bitmap.height());
        for (TPriBase* o : list) {
            // Objects that are not printed, or are deleted for undo, stay out of the thumbnail.
            if (!o->PrintCheck || o->UndoCheck)
                continue;
            QRect r;
            // The print rectangle is computed at screenInch on both axes with zero offsets.
            o->CalcPrintRect(true, QPoint(screenInch, screenInch), 0, 0, r);
            o->DrawToBitmap(painter, r, imageSize, pageSize);
        }
    }
    // The painter's block has ended by this point, so drawing is finished before the bitmap is
    // encoded.
    return TJpegCodec::EncodeAppend(bitmap, jpeg);
}

TTemplateResult TTemplateWriter::Build(QByteArray& image) {
    image.clear();
    // mLastThumbnail is replaced after each completed page, so it holds the last page that built
    // fully.
    mLastThumbnail.clear();
    try {
        TStreamWriter w(image);
        w.writeInt32(tda::kMagic);
        w.writeInt32(tda::kVersion);
        w.writeInt32(ContentKind);
        if (mPaper.WritePaper(w, tda::kVersion) < 0)
            return failure(12, QStringLiteral("paper record cannot be written"));
        w.writeInt32(static_cast<std::int32_t>(mPages.size()));
        for (size_t p = 0; p < mPages.size(); ++p) {
            const int pageIndex = static_cast<int>(p);
            const TPriData& page = *mPages[p];
            const std::vector<TPriBase*> list = SaveList(page);
            QByteArray thumbnail;
            if (!MakeThumbnail(page, list, PageSize, PrintMargins, ScreenInch, thumbnail)) {
                TTemplateResult r = failure(-1, QStringLiteral("page thumbnail cannot be made"), pageIndex);
                r.FixedText = tda::ThumbnailErrorText();
                return r;
            }
            // The block is written in place behind its length, which is filled in at the end.
            const qsizetype blockAt = w.position();
            w.writeInt64(0);
            w.writeInt32(1);
            w.writeInt32(mPaper.PageWidth());
            w.writeInt32(mPaper.PageHeight());
            w.writeBlob64(thumbnail);
            w.writeInt32(page.PrintType);
            w.writeStr32(page.RecordFile1);
            w.writeStr32(page.RecordFile2);
            // A text-only template writes no background flag at all, not even a zero.
            if (ContentKind != tda::ckText) {
                if (page.Background.isNull()) {
                    w.writeInt32(0);
                } else {
                    w.writeInt32(1);
                    w.writeInt32(page.ShowBackground);
                    const qsizetype lengthAt = w.position();
                    w.writeInt64(0);
                    if (!TJpegCodec::EncodeAppend(page.Background, w.bytes()))
                        return failure(32, QStringLiteral("page background cannot be encoded"), pageIndex);
                    // The length counts only the bytes after its own 8-byte field: a field at 100
                    // with the position now at 1108 gives 1000.
                    w.patchInt64(lengthAt, w.position() - lengthAt - 8);
                }
            }
            // The count precedes the records, so it is computed first; skipped kinds also mean
            // index counts admitted objects, not list positions.
            std::int32_t admitted = 0;
            for (const TPriBase* o : list)
                if (tda::KindAdmitted(ContentKind, o->ObjectNum()))
                    ++admitted;
            w.writeInt32(admitted);
            int index = 0;
            for (const TPriBase* o : list) {
                if (!tda::KindAdmitted(ContentKind, o->ObjectNum()))
                    continue;
                w.writeInt32(o->ObjectNum());
                const qsizetype lengthAt = w.position();
                w.writeInt64(0);
                if (!o->SaveToStream(w, tda::kVersion))
                    return failure(32, QStringLiteral("object of kind %1 cannot write its record").arg(o->ObjectNum()),
                                   pageIndex, index);
                w.patchInt64(lengthAt, w.position() - lengthAt - 8);
                ++index;
                // Called with page index, page count, objects written on this page, and the
                // admitted total.
                if (Progress)
                    Progress(pageIndex, static_cast<int>(mPages.size()), index, admitted);
            }
            // The block length covers everything after its own field, thumbnail and objects
            // included.
            w.patchInt64(blockAt, w.position() - blockAt - 8);
            mLastThumbnail = std::move(thumbnail);
        }
        w.writeInt32(tda::kEndMarker);
    } catch (const std::exception& e) {
        // A stream exception discards the partial image and reports message 32 with the exception
        // text.
        image.clear();
        return failure(32, QStringLiteral("template cannot be assembled: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return {};
}

TTemplateResult TTemplateWriter::WriteFile(const QString& path, const QByteArray& image) {
    const io::TWriteResult written = io::WriteFileAtomically(path, image);
    if (!written)
        return failure(32, QStringLiteral("cannot write %1").arg(written.Error));
    return {};
}

TTemplateResult TTemplateWriter::Save(const QString& path) {
    QByteArray image;
    TTemplateResult r = Build(image);
    if (!r.Ok)
        return r;
    return WriteFile(path, image);
}
