#pragma once

#include "printing/MetafileEx.h"

#include <QPoint>
#include <QSize>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QPainter;

// Raised by every misuse of the page recorder; the message names the routine.
class EPrintPreviewError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Records printer pages instead of printing them, so a print can be drawn once, shown in
// a preview and then printed, as often as wanted, at any offset or turned. Each page is a
// TMetafileEx whose coordinates are printer pixels.
//
// Idle (pages readable) -> BeginDoc -> recording (one open page) -> EndDoc -> idle. The
// pages of the last recording stay until the next BeginDoc or the recorder's end.
class TPrintPreview {
public:
    TPrintPreview();
    ~TPrintPreview();
    TPrintPreview(const TPrintPreview&) = delete;
    TPrintPreview& operator=(const TPrintPreview&) = delete;

    // Frees the recorded pages and opens the first page.
    void BeginDoc();
    // Closes the open page and opens another; the new page's painter starts with the old
    // one's font, pen, brush, composition mode and text direction.
    void NewPage();
    // Closes the last page.
    void EndDoc();
    // The painter of the page being recorded; owned by the recorder.
    QPainter* GetCanvas();
    int PageCount() const { return static_cast<int>(mPages.size()); }
    // Only while idle.
    TMetafileEx& GetPage(int index);
    bool Printing() const { return mPrinting; }

    // The device new pages are recorded for: by default the current printer's printable
    // area at its resolution, read at every new page; tests and tools may fix one.
    void SetReferenceDevice(QSize size, QPoint deviceInch);
    void UseCurrentPrinter();

private:
    void OpenPage();

    std::vector<std::unique_ptr<TMetafileEx>> mPages;
    std::unique_ptr<QPainter> mCanvas;
    bool mPrinting = false;
    std::optional<std::pair<QSize, QPoint>> mReference;
};
