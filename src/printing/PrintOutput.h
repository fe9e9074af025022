#pragma once

#include "io/SafeWrite.h"
#include "printing/PrinterUtils.h"

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

// Where the print jobs of one print go, for the current printer.
//
// A CUPS queue: each job is drawn into a PDF file inside `workFolder` at the queue's
// paper and resolution and handed to the queue through libcups with the copies, quality
// and tray of the printer's settings; the file is removed once CUPS has it.
// PDF output: every job becomes pages of one PDF file, written as io::TAtomicFile writes:
// beside the target under a passing name, checked (every byte written, synced, the PDF's
// end in place) and put in place by Commit only, so a print that fails, is abandoned or
// meets a full disk leaves no partial file and an older file of that name as it was. A
// write that fails ends the print at the next page with the system's reason.
//
// The painter of a job has its origin at the corner of the printer's printable area and
// counts printer pixels, as the recorded pages do. Failures raise EPrinterError with a
// text for people.
class TPrintOutput {
public:
    explicit TPrintOutput(const QString& workFolder);
    ~TPrintOutput();
    TPrintOutput(const TPrintOutput&) = delete;
    TPrintOutput& operator=(const TPrintOutput&) = delete;

    void BeginJob(const QString& title);
    QPainter& Painter();
    void NewPage();
    void EndJob();
    // Drops the open job; nothing of it reaches the printer.
    void AbortJob();
    // PDF output: puts the file in place (true), or false with `error` set. A queue has
    // nothing left to do.
    bool Commit(QString& error);

    // Printed sheets (pages of all jobs) so far, and where they went: the PDF file or the
    // queue's name.
    int Sheets() const { return mSheets; }
    int Jobs() const { return mJobs; }
    QString Destination() const;

private:
    void OpenPainter(QPagedPaintDevice& device, const QString& name);
    QPagedPaintDevice* Device() const;
    // Writes out what the PDF file has gathered and raises its first write failure.
    void CheckPdf();

    QString mWorkFolder;
    bool mPdf = false;
    QString mPdfTarget;
    std::unique_ptr<io::TAtomicFileDevice> mPdfFile; // the file being written until Commit
    std::unique_ptr<QPdfWriter> mPdfWriter;
    std::unique_ptr<QPrinter> mPrinter;
    std::unique_ptr<QPainter> mPainter;
    QString mJobFile;
    QString mJobTitle;
    int mJobs = 0;
    int mSheets = 0;
    bool mInJob = false;
    TPrinterInfo mInfo;
};
