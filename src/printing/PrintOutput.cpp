/*
 * Turns the recorded pages of one print into printer output, either as PDF jobs handed to a CUPS
 * queue through libcups or as pages of one PDF file written through an io::TAtomicFileDevice. The
 * constructor fixes the mode once, from PrinterIsPdfStandIn. Calls run BeginJob, then Painter and
 * NewPage per sheet, then EndJob or AbortJob, and Commit after the last job. In PDF mode the
 * writer and its painter stay open from the first BeginJob until Commit, so later jobs only add
 * pages. The destructor removes anything that was not committed or handed over.
 */
#include "printing/PrintOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cups/cups.h>

#include <cstdio>

namespace {

// CUPS's print-quality: 3 draft, 4 normal, 5 high.
const char* ippQuality(int quality) {
    // Only the quality codes -4 and -3 give a value; any other code returns null, and EndJob then
    // sends no print-quality option.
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
    // A custom size is named by its millimetres with one decimal: a 100 by 150 mm sheet becomes
    // "Custom.100.0x150.0mm".
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width(), 0, 'f', 1).arg(mm.height(), 0, 'f', 1);
}

} // namespace

// The mode and the PDF target are read once here; changing the printer afterwards does not switch
// an existing output.
TPrintOutput::TPrintOutput(const QString& workFolder) : mWorkFolder(workFolder) {
    mPdf = PrinterIsPdfStandIn();
    if (mPdf)
        mPdfTarget = PdfOutputPath();
}

TPrintOutput::~TPrintOutput() {
    // The painter must end before its device is destroyed, and the writer before the file device
    // it writes into, hence this order.
    if (mPainter && mPainter->isActive())
        mPainter->end();
    mPainter.reset();
    mPrinter.reset();
    mPdfWriter.reset();
    mPdfFile.reset(); // an uncommitted PDF goes with it
    if (!mJobFile.isEmpty())
        QFile::remove(mJobFile);
}

// The PDF writer comes first; with no job ever opened this is null, and NewPage throws on it.
QPagedPaintDevice* TPrintOutput::Device() const {
    if (mPdfWriter)
        return mPdfWriter.get();
    return mPrinter.get();
}

void TPrintOutput::CheckPdf() {
    // Flushing first makes bytes buffered since the last page reach the file, so a full disk is
    // reported here rather than at Commit.
    if (mPdfFile && (!mPdfFile->Flush() || mPdfFile->File().Failed()))
        throw EPrinterError(QStringLiteral("PDF を書き込めません: %1").arg(mPdfFile->File().ErrorText()).toStdString());
}

QString TPrintOutput::Destination() const { return mPdf ? mPdfTarget : CurrentPrinter().printerName(); }

void TPrintOutput::OpenPainter(QPagedPaintDevice& device, const QString& name) {
    // mInfo is read again for each painter, so the margin translation matches the printer's
    // current paper.
    if (!GetPrinterInfo(mInfo))
        throw EPrinterError("印刷先の用紙の大きさがわかりません。");
    mPainter = std::make_unique<QPainter>();
    if (!mPainter->begin(&device)) {
        // A painter that could not begin is dropped, so Painter keeps throwing rather than handing
        // out an inactive painter.
        mPainter.reset();
        throw EPrinterError(QStringLiteral("印刷先に書き込めません: %1").arg(name).toStdString());
    }
    mPainter->translate(mInfo.MarginLeft, mInfo.MarginTop);
}

void TPrintOutput::BeginJob(const QString& title) {
    if (mInJob)
        throw EPrinterError("TPrintOutput.BeginJob: already printing");
    const QPrinter& current = CurrentPrinter();
    mJobTitle = title;
    // The painter opened by the first job is still active; a later job only starts a new page of
    // the same file, and its sheets are counted like any other.
    if (mPdf && mPdfWriter) {
        // The jobs of a PDF print are pages of one file.
        mPdfWriter->newPage();
        CheckPdf();
        mInJob = true;
        return;
    }
    if (mPdf) {
        if (mPdfTarget.isEmpty())
            throw EPrinterError("PDF の保存先が指定されていません。");
        const QFileInfo target(mPdfTarget);
        if (!target.absoluteDir().exists())
            throw EPrinterError(
                QStringLiteral("PDF の保存先のフォルダがありません: %1").arg(target.absolutePath()).toStdString());
        // The file device is opened before the writer exists, so a missing folder or an unwritable
        // target fails before anything is drawn.
        auto file = std::make_unique<io::TAtomicFileDevice>();
        if (const io::TWriteResult opened = file->Open(target.absoluteFilePath()); !opened)
            throw EPrinterError(QStringLiteral("PDF を書き込めません: %1").arg(opened.Error).toStdString());
        auto writer = std::make_unique<QPdfWriter>(file.get());
        QPageLayout layout = current.pageLayout();
        // Full-page mode lets the writer cover the whole sheet; OpenPainter then moves the origin
        // to the printable area's corner, as on a real printer.
        layout.setMode(QPageLayout::FullPageMode);
        writer->setPageLayout(layout);
        writer->setResolution(current.resolution());
        writer->setTitle(title);
        writer->setCreator(QStringLiteral("Sorvela"));
        // The file device is kept alongside the writer that uses it; the destructor and AbortJob
        // drop the writer before it.
        mPdfFile = std::move(file);
        mPdfWriter = std::move(writer);
        OpenPainter(*mPdfWriter, mPdfTarget);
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
    // Each job gets its own file, numbered by the jobs so far: the third job of a print writes
    // job2.pdf in the work folder.
    mJobFile = QDir(mWorkFolder).filePath(QStringLiteral("job%1.pdf").arg(mJobs));
    printer->setOutputFileName(mJobFile);
    mPrinter = std::move(printer);
    OpenPainter(*mPrinter, mJobFile);
    mInJob = true;
}

QPainter& TPrintOutput::Painter() {
    if (!mInJob || !mPainter)
        throw EPrinterError("TPrintOutput.Painter: not printing");
    return *mPainter;
}

void TPrintOutput::NewPage() {
    QPagedPaintDevice* device = Device();
    if (!mInJob || !device)
        throw EPrinterError("TPrintOutput.NewPage: not printing");
    // The page just finished has been written out: a full disk shows here, not 1,000 pages on.
    const bool added = device->newPage();
    CheckPdf();
    if (!added)
        throw EPrinterError("印刷先に新しいページを作れません。");
    ++mSheets;
}

void TPrintOutput::EndJob() {
    if (!mInJob)
        throw EPrinterError("TPrintOutput.EndJob: not printing");
    // Sheets count one per NewPage plus one here for the job's last page: BeginJob, two NewPage
    // calls and EndJob make three.
    mInJob = false;
    ++mSheets;
    ++mJobs;
    if (mPdf) {
        CheckPdf();
        return;
    }
    // Ending the painter and destroying the printer finishes the job's PDF on disk before it is
    // handed to CUPS.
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
    // cupsPrintFile2 returns 0 when the queue refuses the job; the job file is removed either way
    // before the error is raised.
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

// Sheets and Jobs are left as counted; only the open job and, in PDF mode, the whole uncommitted
// file are dropped.
void TPrintOutput::AbortJob() {
    mInJob = false;
    if (mPainter && mPainter->isActive())
        mPainter->end();
    mPainter.reset();
    if (mPrinter)
        mPrinter->abort();
    mPrinter.reset();
    // In a PDF every job is part of one file: the whole file goes.
    mPdfWriter.reset();
    mPdfFile.reset();
    if (!mJobFile.isEmpty())
        QFile::remove(mJobFile);
    mJobFile.clear();
}

bool TPrintOutput::Commit(QString& error) {
    if (!mPdf)
        return true;
    if (!mPdfFile || !mPainter) {
        error = QStringLiteral("印刷するページがありません。");
        return false;
    }
    // The order of checks gives a failed write its own reason first, then an unfinished PDF, and
    // only a whole file reaches Commit.
    const bool ended = mPainter->end();
    mPainter.reset();
    mPdfWriter.reset();
    mPdfFile->Flush();
    io::TAtomicFile& file = mPdfFile->File();
    // Qt's PDF writer takes no notice of failed writes; the file says whether it is whole.
    const bool whole = mPdfFile->Tail().contains("%%EOF");
    io::TWriteResult result;
    if (file.Failed())
        result = {false, file.ErrorText()};
    else if (!ended || !whole)
        result = {false, QStringLiteral("%1: PDF の終わりまで書けませんでした").arg(file.Target())};
    else
        result = file.Commit();
    // The file device goes in every case, so a file that was not committed is discarded rather
    // than left for the destructor.
    mPdfFile.reset();
    if (!result) {
        error = QStringLiteral("PDF を書き込めません: %1").arg(result.Error);
        return false;
    }
    return true;
}
