#include "printing/PrintOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <cstdio>

namespace {

// CUPS's print-quality: 3 draft, 4 normal, 5 high.
const char* ippQuality(int quality) {
    switch (quality) {
    case -4: return "5";
    case -3: return "4";
    default: return nullptr;
    }
}

QString mediaName(const QPageLayout& layout) {
    const QPageSize size = layout.pageSize();
    if (size.id() != QPageSize::Custom)
        return size.key();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width(), 0, 'f', 1).arg(mm.height(), 0, 'f', 1);
}

} // namespace

TPrintOutput::TPrintOutput(const QString& workFolder) : mWorkFolder(workFolder) {
    mPdf = PrinterIsPdfStandIn();
    if (mPdf)
        mPdfTarget = PdfOutputPath();
}

TPrintOutput::~TPrintOutput() {
    if (mPainter && mPainter->isActive())
        mPainter->end();
    mPainter.reset();
    mPrinter.reset();
    if (!mPdfPart.isEmpty())
        QFile::remove(mPdfPart);
    if (!mJobFile.isEmpty())
        QFile::remove(mJobFile);
}

QString TPrintOutput::Destination() const { return mPdf ? mPdfTarget : CurrentPrinter().printerName(); }

void TPrintOutput::OpenPainter(QPrinter& printer) {
    if (!GetPrinterInfo(mInfo))
        throw EPrinterError("印刷先の用紙の大きさがわかりません。");
    mPainter = std::make_unique<QPainter>();
    if (!mPainter->begin(&printer)) {
        mPainter.reset();
        throw EPrinterError(QStringLiteral("印刷先に書き込めません: %1").arg(printer.outputFileName()).toStdString());
    }
    mPainter->translate(mInfo.MarginLeft, mInfo.MarginTop);
}

void TPrintOutput::BeginJob(const QString& title) {
    if (mInJob)
        throw EPrinterError("TPrintOutput.BeginJob: already printing");
    const QPrinter& current = CurrentPrinter();
    mJobTitle = title;
    if (mPdf && mPrinter) {
        // The jobs of a PDF print are pages of one file.
        mPrinter->newPage();
        mInJob = true;
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(current.resolution());
    printer->setPageLayout(current.pageLayout());
    printer->setFullPage(true);
    printer->setDocName(title);
    printer->setCreator(QStringLiteral("Sorvela"));
    QString file;
    if (mPdf) {
        if (mPdfTarget.isEmpty())
            throw EPrinterError("PDF の保存先が指定されていません。");
        const QFileInfo target(mPdfTarget);
        if (!target.absoluteDir().exists())
            throw EPrinterError(
                QStringLiteral("PDF の保存先のフォルダがありません: %1").arg(target.absolutePath()).toStdString());
        // Written beside the target, so putting it in place is a rename on one disk.
        QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
        part.setAutoRemove(false);
        if (!part.open())
            throw EPrinterError(
                QStringLiteral("PDF を書き込めません: %1").arg(target.absoluteFilePath()).toStdString());
        mPdfPart = part.fileName();
        file = mPdfPart;
    } else {
        mJobFile = QDir(mWorkFolder).filePath(QStringLiteral("job%1.pdf").arg(mJobs));
        file = mJobFile;
    }
    printer->setOutputFileName(file);
    mPrinter = std::move(printer);
    OpenPainter(*mPrinter);
    mInJob = true;
}

QPainter& TPrintOutput::Painter() {
    if (!mInJob || !mPainter)
        throw EPrinterError("TPrintOutput.Painter: not printing");
    return *mPainter;
}

void TPrintOutput::NewPage() {
    if (!mInJob || !mPrinter)
        throw EPrinterError("TPrintOutput.NewPage: not printing");
    if (!mPrinter->newPage())
        throw EPrinterError("印刷先に新しいページを作れません。");
    ++mSheets;
}

void TPrintOutput::EndJob() {
    if (!mInJob)
        throw EPrinterError("TPrintOutput.EndJob: not printing");
    mInJob = false;
    ++mSheets;
    ++mJobs;
    if (mPdf)
        return;
    mPainter->end();
    mPainter.reset();
    mPrinter.reset();
    const TDeviceMode mode = LockDeviceMode();
    const QPageLayout layout = CurrentPrinter().pageLayout();
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray copies = QByteArray::number(mode.Copies);
    count = cupsAddOption("copies", copies.constData(), count, &options);
    if (const char* q = ippQuality(mode.PrintQuality))
        count = cupsAddOption("print-quality", q, count, &options);
    const QByteArray media = mediaName(layout).toUtf8();
    count = cupsAddOption("media", media.constData(), count, &options);
    const QByteArray source = BinKeyword(mode.DefaultSource).toUtf8();
    if (!source.isEmpty())
        count = cupsAddOption("media-source", source.constData(), count, &options);
    const QByteArray queue = CurrentPrinter().printerName().toUtf8();
    const QByteArray file = QFile::encodeName(mJobFile);
    const QByteArray title = mJobTitle.toUtf8();
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), file.constData(), title.constData(), count,
                                   options);
    cupsFreeOptions(count, options);
    // CUPS has its own copy of the job now.
    QFile::remove(mJobFile);
    mJobFile.clear();
    if (job == 0)
        throw EPrinterError(QStringLiteral("プリンタ %1 に印刷できません: %2")
                                .arg(QString::fromUtf8(queue), QString::fromUtf8(cupsLastErrorString()))
                                .toStdString());
}

void TPrintOutput::AbortJob() {
    mInJob = false;
    if (mPainter && mPainter->isActive())
        mPainter->end();
    mPainter.reset();
    if (mPrinter)
        mPrinter->abort();
    mPrinter.reset();
    // In a PDF every job is part of one file: the whole file goes.
    if (!mPdfPart.isEmpty())
        QFile::remove(mPdfPart);
    mPdfPart.clear();
    if (!mJobFile.isEmpty())
        QFile::remove(mJobFile);
    mJobFile.clear();
}

bool TPrintOutput::Commit(QString& error) {
    if (!mPdf)
        return true;
    if (mPdfPart.isEmpty() || !mPainter) {
        error = QStringLiteral("印刷するページがありません。");
        return false;
    }
    const bool ok = mPainter->end();
    mPainter.reset();
    mPrinter.reset();
    // The passing name was private to us; the PDF itself is an ordinary user file.
    QFile::setPermissions(mPdfPart, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces the target in one step; an older file stays until then.
    if (!ok || std::rename(QFile::encodeName(mPdfPart).constData(), QFile::encodeName(mPdfTarget).constData()) != 0) {
        QFile::remove(mPdfPart);
        mPdfPart.clear();
        error = QStringLiteral("PDF を書き込めません: %1").arg(mPdfTarget);
        return false;
    }
    mPdfPart.clear();
    return true;
}
