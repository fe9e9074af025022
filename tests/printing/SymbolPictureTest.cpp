#include "printing/MetafileEx.h"

#include "codes/PriBarcode.h"
#include "objects/PriImage.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A barcode or QR code printed as an opaque picture: drawn one bit a pixel it must give
// the very pixels the general picture path gives, whichever order its two colours come
// in, and a PDF page must receive it as a one-bit picture.

namespace {

QImage barcode() {
    TPriBarcode code;
    code.SetKind(TPriBarcode::bkEan13);
    code.SetData(QStringLiteral("490123456789"));
    code.SetCheckDigit(true);
    code.SetShowText(true);
    code.SetDpi(300);
    return code.MakeBitmap();
}

// The picture printed into a 600 dpi cell through a recorded page, as the pipeline prints.
QImage printed(const QImage& picture, const QSize& cell) {
    TMetafileEx page(cell, QPoint(600, 600));
    {
        QPainter p(&page);
        TPriImage image;
        image.BaseBmp = image.BltBmp = picture;
        const QRect r(QPoint(0, 0), cell);
        image.PrintObject(p, r, r, TRect::fromQRect(r), QPoint(0, 0), true);
    }
    QImage out(cell, QImage::Format_RGB32);
    out.fill(Qt::red);
    QPainter p(&out);
    page.Draw(p, QRectF(QPointF(0, 0), QSizeF(cell)));
    return out;
}

TEST(SymbolPicture, OneBitPicturesPrintTheSamePixelsAsAnyPicture) {
    const QImage mono = barcode();
    ASSERT_EQ(mono.depth(), 1);
    QImage swapped = mono;
    swapped.invertPixels();
    swapped.setColorTable({mono.color(1), mono.color(0)});
    QImage twoColours = mono;
    twoColours.setColorTable({qRgb(255, 255, 0), qRgb(0, 0, 128)});
    const struct {
        const char* what;
        QImage picture;
    } cases[] = {{"white, black", mono}, {"black, white", swapped}, {"yellow, navy", twoColours}};
    for (const QSize cell : {QSize(1300, 700), QSize(517, 913), QSize(2000, 400)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(cell.width()) + "x" +
                         std::to_string(cell.height()));
            const QImage general = printed(c.picture.convertToFormat(QImage::Format_RGB32), cell);
            EXPECT_EQ(printed(c.picture, cell), general);
        }
    }
}

TEST(SymbolPicture, APdfPageReceivesABlackAndWhitePictureAsOneBit) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("code.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(60, 40), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        TMetafileEx page(QSize(1300, 700), QPoint(600, 600));
        {
            QPainter r(&page);
            TPriImage image;
            image.BaseBmp = image.BltBmp = barcode();
            const QRect box(0, 0, 1300, 700);
            image.PrintObject(r, box, box, TRect::fromQRect(box), QPoint(0, 0), true);
        }
        page.Draw(p, QPointF(0, 0));
    }
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QStringList rows = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString(); // two header lines and the picture
    // page num type width height color comp bpc ...
    const QStringList cells = rows[2].simplified().split(u' ');
    ASSERT_GT(cells.size(), 7);
    EXPECT_EQ(cells[7], QStringLiteral("1")) << rows[2].toStdString();
}

} // namespace
