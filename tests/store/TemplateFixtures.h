#pragma once

#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriShape.h"
#include "objects/PriTypes.h"
#include "store/TemplateFormat.h"
#include "support/RecordBytes.h"

#include <QImage>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// Small templates of every version, built field by field so each test shows what the file
// holds.
namespace fixtures {

using testing_support::RecordBytes;

// A single portrait label 120 × 80 mm: PageWidth 1200, PageHeight 800.
inline std::array<std::int32_t, 16> labelPaper() { return {7, 8, 1, 0, 2100, 2970, 50, 60, 0, 0, 30, 40, 1, 1, 1200, 800}; }

inline RecordBytes header(int version, int contentKind = 0, const std::array<std::int32_t, 16>& paper = labelPaper()) {
    RecordBytes r;
    r.i32(tda::kMagic).i32(version).i32(contentKind);
    for (std::int32_t v : paper)
        r.i32(v);
    return r;
}

inline QImage picture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, 90));
    return img;
}

inline QByteArray encoded(TImageType type, const QImage& img) {
    QByteArray out;
    TPriImage::EncodePicture(type, img, out);
    return out;
}

// The text label record as a file of `version` holds it.
inline RecordBytes labelRecord(int version, const QString& text, int angle = 0) {
    RecordBytes r;
    r.base(100, 200, 500, 300).i32(0).i32(angle).i32(tlTop).i32(psCenter).str(QStringLiteral("ＭＳ Ｐゴシック")).i32(0)
        .i32(10).color(0).color(0xFFFFFF).str(text).flag(false);
    if (version >= 8)
        r.i32(faSide);
    if (version > 8)
        r.i32(lsNormal).flag(true);
    if (version >= 10)
        r.flag(true);
    return r;
}

inline RecordBytes groupRecord(int count) {
    RecordBytes r;
    r.base(0, 0, 900, 900).i32(count);
    return r;
}

inline RecordBytes shapeRecord(int version, int shape = 1) {
    RecordBytes r;
    r.base(10, 10, 200, 100).i32(shape).color(0).i32(0).i32(2).color(0xFFFFFF).i32(1);
    if (version > 4)
        r.i32(30);
    return r;
}

inline RecordBytes lineRecord() {
    RecordBytes r;
    r.base(0, 0, 100, 0).i32(40).i32(5).i32(2).i32(5).color(0xFF).i32(0).i32(1);
    return r;
}

// A picture record: BMP before version 6, typed from then on.
inline RecordBytes imageRecord(int version, TImageType type, const QImage& img) {
    RecordBytes r;
    r.base(0, 0, 400, 300, true, false, false).flag(true).flag(true).flag(true);
    if (version >= 6)
        r.i32(type);
    r.blob(encoded(version >= 6 ? type : imBmp, img));
    if (version > 3)
        r.color(0x808080);
    if (version > 4)
        r.i32(0).i32(0).i32(0).i32(0).flag(false).flag(false).i32(0).i32(0).i32(0).i32(0);
    return r;
}

using Record = std::pair<int, QByteArray>; // kind code and record bytes

struct Page {
    bool thumbnail = true;  // item a; only files after version 2 have one
    int printType = 0;
    QString recordFile1, recordFile2;
    QByteArray background;  // encoded picture; empty for none
    int showBackground = 1;
    std::vector<Record> objects;
    std::optional<int> objectCount; // the count written, when not the true one
};

// Items a-f of one page as a file of `version` and `contentKind` holds them.
inline QByteArray pageItems(int version, const Page& p, int contentKind = 0) {
    RecordBytes r;
    if (version > 2) {
        if (p.thumbnail)
            r.i32(1).i32(1200).i32(800).blob(encoded(imJpg, picture(8, 6)));
        else
            r.i32(0);
    }
    r.i32(p.printType).str(p.recordFile1).str(p.recordFile2);
    if (contentKind != 1) {
        if (p.background.isEmpty())
            r.i32(0);
        else
            r.i32(1).i32(p.showBackground).blob(p.background);
    }
    r.i32(p.objectCount.value_or(static_cast<int>(p.objects.size())));
    for (const Record& o : p.objects)
        r.i32(o.first).i64(o.second.size()).raw(o.second);
    return r.data;
}

// A whole file: one unframed page up to version 10, page blocks and the end marker after.
inline QByteArray file(int version, const std::vector<Page>& pages, int contentKind = 0) {
    RecordBytes r = header(version, contentKind);
    if (version <= 10) {
        r.raw(pageItems(version, pages.at(0), contentKind));
    } else {
        r.i32(static_cast<int>(pages.size()));
        for (const Page& p : pages) {
            const QByteArray block = pageItems(version, p, contentKind);
            r.i64(block.size()).raw(block);
        }
        r.i32(tda::kEndMarker);
    }
    return r.data;
}

} // namespace fixtures
