// sorvela-tool thumbnail IN.tda OUT.png SIZE: the picture of a template's first page, as
// the program stored it when saving, scaled to fit SIZE × SIZE. The desktop's file manager
// runs it (data/desktop/sorvela.thumbnailer) for every template it shows, so it reads only
// the head of the file and the stored picture, and it leaves no file behind when it cannot
// make one: a half-written or empty picture would be cached by the desktop as the file's
// thumbnail for good.
#include "ToolCommand.h"

#include "imaging/JpegCodec.h"
#include "io/FileRead.h"
#include "io/PriStream.h"
#include "io/SafeWrite.h"
#include "store/PriPaper.h"
#include "store/TemplateFormat.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>

namespace {

int fail(const QString& reason) {
    std::fprintf(stderr, "sorvela-tool thumbnail: %s\n", reason.toUtf8().constData());
    return 1;
}

// The largest SIZE a desktop asks for is 1024 (xx-large); anything above is a mistake.
constexpr int kMaxSize = 4096;

// The JPEG of the first page block of a template that keeps one (version 11 and later:
// earlier files hold one page without a stored picture). Empty with `why` set otherwise.
QByteArray storedThumbnail(const QByteArray& file, QString& why) {
    try {
        TStreamReader r(file.constData(), file.size());
        if (r.readInt32() != tda::kMagic) {
            why = QStringLiteral("not a template");
            return {};
        }
        const std::int32_t version = r.readInt32();
        if (version <= tda::kLastSinglePageVersion) {
            why = QStringLiteral("template version %1 keeps no page picture").arg(version);
            return {};
        }
        r.readInt32(); // content kind
        TPriPaper paper;
        if (paper.ReadPaper(r, version) != 0) {
            why = QStringLiteral("damaged paper record");
            return {};
        }
        if (r.readInt32() < 1) {
            why = QStringLiteral("no pages");
            return {};
        }
        const std::int64_t length = r.readInt64();
        if (length < 0 || length > r.remaining()) {
            why = QStringLiteral("first page block runs past the end of the file");
            return {};
        }
        TStreamReader block(r.take(static_cast<qsizetype>(length)), static_cast<qsizetype>(length));
        if (block.readInt32() != 1) {
            why = QStringLiteral("the first page keeps no picture");
            return {};
        }
        block.readInt32();
        block.readInt32();
        // A page picture is a JPEG of a page a few hundred pixels wide; a longer one is
        // damage, not a picture to read.
        const std::int64_t stored = block.readInt64();
        if (stored < 0 || stored > limits::kThumbnailBytes || stored > block.remaining()) {
            why = QStringLiteral("page picture of %1 bytes").arg(stored);
            return {};
        }
        const char* bytes = block.take(static_cast<qsizetype>(stored));
        return QByteArray(bytes, static_cast<qsizetype>(stored));
    } catch (const EStreamError& e) {
        why = QStringLiteral("damaged template (%1)").arg(QString::fromUtf8(e.what()));
        return {};
    }
}

int run(const QStringList& args) {
    if (args.size() != 3)
        return fail(QStringLiteral("usage: thumbnail IN.tda OUT.png SIZE"));
    bool ok = false;
    const int size = args[2].toInt(&ok);
    if (!ok || size < 1 || size > kMaxSize)
        return fail(QStringLiteral("SIZE must be 1-%1 pixels").arg(kMaxSize));

    QByteArray file;
    const io::TReadResult read = io::ReadRegularFile(args[0], file);
    if (!read.Ok())
        return fail(read.Error);
    QString why;
    const QByteArray jpeg = storedThumbnail(file, why);
    if (jpeg.isEmpty())
        return fail(why.isEmpty() ? QStringLiteral("empty page picture") : why);
    // Decoded no larger than needed for the size asked: a small file can claim a picture of
    // hundreds of millions of pixels.
    QImage picture = TJpegCodec::DecodeForBox(jpeg.constData(), jpeg.size(), QSize(size, size), &why);
    if (picture.isNull())
        return fail(QStringLiteral("page picture cannot be decoded (%1)").arg(why));

    // Shrunk to fit, never enlarged: the stored picture is the page at screen size, and
    // blowing it up would only blur it.
    if (picture.width() > size || picture.height() > size)
        picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return fail(QStringLiteral("the picture cannot be encoded"));
    const io::TWriteResult written = io::WriteFileAtomically(args[1], png);
    if (!written)
        return fail(QStringLiteral("cannot write %1: %2").arg(args[1], written.Error));
    return 0;
}

// A picture in, a picture out: nothing to start.
TToolStart start(const QStringList&) { return tsPlain; }

} // namespace

SORVELA_TOOL_COMMAND_STARTING(thumbnail, "thumbnail", "IN.tda OUT.png SIZE  (the stored page picture, for the desktop)",
                              run, start);
