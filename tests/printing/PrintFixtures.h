#pragma once

#include "codes/ZbarReader.h"
#include "document/PriDocument.h"
#include "objects/PriQRImage.h"
#include "store/PriData.h"
#include "store/PriPaper.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

// Small label sheets with a QR code in every label, printed to PDF and looked at through
// pdftoppm and zbar.
namespace print_fixtures {

// A4 portrait, 2 columns x 3 rows of 80 x 60 mm labels, the first at (20, 30) mm, 10 mm
// apart both ways.
inline TPriPaper labelSheet() {
    TPriPaper p;
    p.PaperValue1 = 1;
    p.Portrait = 1;
    p.PaperFlag = 1;
    p.SheetWidth = 2100;
    p.SheetHeight = 2970;
    p.OffsetX = 200;
    p.OffsetY = 300;
    p.GapX = 100;
    p.GapY = 100;
    p.Columns = 2;
    p.Rows = 3;
    p.LabelWidth = 800;
    p.LabelHeight = 600;
    return p;
}

// A 25.4 mm QR code at (12.7, 12.7) mm in the label: whole layout pixels at 96 dpi.
inline std::unique_ptr<TPriQRImage> qr(const QString& data, int left = 127, int top = 127) {
    auto q = std::make_unique<TPriQRImage>();
    q->Data = data;
    q->ErrorMode = 1;
    q->Version = 0;
    q->MakeSymbol();
    q->MmLeft = left;
    q->MmTop = top;
    q->MmWidth = 254;
    q->MmHeight = 254;
    return q;
}

// A one-page template being put together: its objects carry only their 0.1 mm geometry
// until it is written and loaded again, as every entrance loads one.
struct TDoc {
    TPriPaper Paper = labelSheet();
    std::vector<std::unique_ptr<TPriData>> Pages;
    TPriData& page() { return *Pages.front(); }
};

inline TDoc qrDocument(int printType, const TPriPaper& paper = labelSheet()) {
    TDoc d;
    d.Paper = paper;
    d.Pages.push_back(std::make_unique<TPriData>());
    d.page().PrintType = printType;
    d.page().Append(qr(QStringLiteral("SORVELA")));
    return d;
}

// Writes the pages (they go into the file; the paper stays) as the window saves a
// template.
inline bool writeTemplate(TDoc& d, const QString& path) {
    TPriDocument doc;
    doc.SetPaper(d.Paper);
    doc.ClearDocument();
    for (auto& page : d.Pages)
        doc.AppendPage(std::move(page));
    d.Pages.clear();
    return doc.SaveTemplate(path, TRect{}).Ok;
}

// The document as the window, the tool and printing get it: written, then loaded.
inline bool loadDocument(TDoc& d, const QString& path, TPriDocument& into) {
    return writeTemplate(d, path) && into.LoadTemplate(path).Ok;
}

// Page `page` (1-based) of a PDF at `dpi`, optionally only the region (x, y, w, h).
inline QImage renderPdf(const QString& pdf, int page, int dpi, QRect region = {}) {
    QDir().mkpath(QDir::tempPath());
    const QString prefix = QDir::temp().filePath(QStringLiteral("sorvela-render-%1").arg(QCoreApplication::applicationPid()));
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                     QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png")};
    if (!region.isEmpty())
        args << QStringLiteral("-x") << QString::number(region.x()) << QStringLiteral("-y")
             << QString::number(region.y()) << QStringLiteral("-W") << QString::number(region.width())
             << QStringLiteral("-H") << QString::number(region.height());
    args << pdf << prefix;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args);
    p.waitForFinished(120000);
    QImage image(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return image;
}

inline int pdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// "W x H pts" of the first page.
inline QSizeF pdfPageSize(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Page size:")) {
            const QList<QByteArray> parts = line.mid(10).trimmed().split(' ');
            if (parts.size() >= 3)
                return {parts[0].toDouble(), parts[2].toDouble()};
        }
    return {};
}

// The cell (row, column) of the label sheet on a page rendered at `dpi`.
inline QRect cellRect(const TPriPaper& paper, int row, int column, int dpi) {
    const double f = dpi / 254.0;
    const int x = int((paper.OffsetX + column * (paper.LabelWidth + paper.GapX)) * f);
    const int y = int((paper.OffsetY + row * (paper.LabelHeight + paper.GapY)) * f);
    return {x, y, int(paper.LabelWidth * f), int(paper.LabelHeight * f)};
}

// Which cells of a rendered sheet hold a QR code that decodes to `data`, row by row.
inline std::vector<bool> cellsWithCode(const QImage& sheet, const TPriPaper& paper, int dpi,
                                       const QByteArray& data = "SORVELA") {
    std::vector<bool> found;
    for (int r = 0; r < paper.Rows; ++r)
        for (int c = 0; c < paper.Columns; ++c) {
            const auto symbols = ZbarRead(sheet.copy(cellRect(paper, r, c, dpi)), TZbarLook::QR, 8);
            found.push_back(symbols.size() == 1 && symbols.front().data == data);
        }
    return found;
}

// The bounding box of the dark pixels of an image.
inline QRect inkBox(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int l = grey.width(), t = grey.height(), r = -1, b = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < 128) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace print_fixtures
