/*
 * Shows recorded print pages one at a time as images drawn on their paper, in a modal preview
 * where 印刷 accepts and 閉じる rejects. Pages come from the list of page files, loaded again on each
 * render, or from the TPrintPreview held by reference when that list is empty. Every change of
 * page or zoom, and every window resize in fit mode, goes through Refresh. Refresh updates the
 * page label and buttons, works out a scale in pixels per 0.1 mm and replaces the label's pixmap
 * with a fresh RenderPage.
 */
#include "PreviewWindow.h"

#include "printing/MetafileEx.h"
#include "printing/PrintPreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Colours arrive as 0x00BBGGRR, so red sits in the low byte: the default 0x0000FF gives pure red.
QColor fromBgr(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// 254 tenths of a millimetre make an inch. This turns dpi into pixels per 0.1 mm, and device
// pixels into 0.1 mm.
constexpr double kScreenTenthsPerInch = 254.0;

} // namespace

TPrintPreviewWindow::TPrintPreviewWindow(TPrintPreview& pages, const TPreviewSheet& sheet, const QStringList& files,
                                         QWidget* parent)
    : QDialog(parent), mPages(pages), mSheet(sheet), mFiles(files) {
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    mPrev = new QPushButton(QStringLiteral("◀ 前のページ"), this);
    mNext = new QPushButton(QStringLiteral("次のページ ▶"), this);
    mPageLabel = new QLabel(this);
    mZoomBox = new QComboBox(this);
    // Each item's data is the zoom percent; 0 means fit to the window.
    for (const auto& [text, zoom] : {std::pair{"ページ全体", 0}, {"50%", 50}, {"75%", 75}, {"100%", 100}, {"200%", 200}})
        mZoomBox->addItem(QString::fromUtf8(text), zoom);
    auto* print = new QPushButton(QStringLiteral("印刷"), this);
    print->setObjectName(QStringLiteral("PrintButton"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(mPrev);
    bar->addWidget(mPageLabel);
    bar->addWidget(mNext);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("表示倍率"), this));
    bar->addWidget(mZoomBox);
    bar->addStretch(1);
    bar->addWidget(print);
    bar->addWidget(close);
    // Created without a parent; setWidget hands it to the scroll area.
    mView = new QLabel;
    mView->setAlignment(Qt::AlignCenter);
    mScroll = new QScrollArea(this);
    mScroll->setWidget(mView);
    mScroll->setWidgetResizable(true);
    mScroll->setAlignment(Qt::AlignCenter);
    mScroll->setBackgroundRole(QPalette::Dark);
    auto* main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(mScroll, 1);
    resize(760, 900);
    connect(mPrev, &QPushButton::clicked, this, [this] { ShowPage(mPage - 1); });
    connect(mNext, &QPushButton::clicked, this, [this] { ShowPage(mPage + 1); });
    // The zoom comes from the item data, not from the caption text.
    connect(mZoomBox, &QComboBox::currentIndexChanged, this, [this] { SetZoom(mZoomBox->currentData().toInt()); });
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the first page through the same clamp and Refresh path, so the label and buttons are
    // right before the window opens.
    ShowPage(0);
}

TPrintPreviewWindow::~TPrintPreviewWindow() = default;

// Page files take precedence over the recorded pages whenever any are given.
int TPrintPreviewWindow::PageCount() const { return mFiles.isEmpty() ? mPages.PageCount() : int(mFiles.size()); }

void TPrintPreviewWindow::ShowPage(int index) {
    // Clamps to the last page, or to 0 when there are none, so the Prev and Next handlers can pass
    // indexes out of range.
    mPage = std::clamp(index, 0, std::max(PageCount() - 1, 0));
    Refresh();
}

void TPrintPreviewWindow::SetZoom(int percent) {
    mZoom = percent;
    Refresh();
}

// Paints in this order: white paper, the page, the dashed printable frame, the sheet-start lines
// and the paper border. The frames therefore stay visible over the page content.
QImage TPrintPreviewWindow::RenderPage(double scale) const {
    // At least one pixel per side, so even a tiny scale yields a valid image.
    const QSize size(std::max(1, int(std::lround(mSheet.Paper.width() * scale))),
                     std::max(1, int(std::lround(mSheet.Paper.height() * scale))));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const auto& m = mSheet.Margins;
    // The printable area is the paper minus the unprintable edges. For example, 2100 wide with 50
    // left and 50 right leaves 2000 tenths.
    const QRectF printable(m[0] * scale, m[1] * scale, (mSheet.Paper.width() - m[0] - m[2]) * scale,
                           (mSheet.Paper.height() - m[1] - m[3]) * scale);
    // The page as recorded, in printer pixels.
    TMetafileEx loaded;
    const TMetafileEx* page = nullptr;
    if (!mFiles.isEmpty()) {
        // A failed load leaves page null, and only the paper and frames are drawn.
        if (mPage < mFiles.size() && loaded.LoadFromFile(mFiles.at(mPage)))
            page = &loaded;
    } else if (mPage < mPages.PageCount() && !mPages.Printing()) {
        page = &mPages.GetPage(mPage);
    }
    if (page && page->Width() > 0) {
        // Device pixels divided by device pixels per inch give inches; ×254 gives 0.1 mm, and
        // ×scale gives screen pixels. For example, 4960 pixels at 600 dpi is about 2099.7 tenths.
        const double w = page->Width() * kScreenTenthsPerInch / page->DeviceInch().x() * scale;
        const double h = page->Height() * kScreenTenthsPerInch / page->DeviceInch().y() * scale;
        // A single label is recorded from the printable corner; the labels of a sheet from
        // the sheet's first label.
        const QPointF origin =
            mSheet.SingleLabel ? printable.topLeft() : QPointF(mSheet.Offset.x() * scale, mSheet.Offset.y() * scale);
        page->Draw(p, QRectF(origin, QSizeF(w, h)));
    }
    QPen frame(fromBgr(mSheet.MarginColor));
    frame.setStyle(Qt::DashLine);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the right and bottom edges inside the rectangle.
    p.drawRect(printable.adjusted(0, 0, -1, -1));
    // The sheet-start lines are drawn only for label sheets that have an offset.
    if (!mSheet.SingleLabel && (mSheet.Offset.x() > 0 || mSheet.Offset.y() > 0)) {
        // Where the label sheet's first label starts.
        frame.setStyle(Qt::SolidLine);
        p.setPen(frame);
        const double x = mSheet.Offset.x() * scale, y = mSheet.Offset.y() * scale;
        p.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        p.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    p.setPen(Qt::darkGray);
    // Outlines the whole paper.
    p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    return image;
}

void TPrintPreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // "ページ全体" follows the window.
    if (mZoom == 0)
        Refresh();
}

void TPrintPreviewWindow::Refresh() {
    const int count = PageCount();
    mPageLabel->setText(QStringLiteral("%1 / %2 ページ").arg(count ? mPage + 1 : 0).arg(count));
    mPrev->setEnabled(mPage > 0);
    mNext->setEnabled(mPage + 1 < count);
    // Falls back to 96 dpi when the screen reports none.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // At 96 dpi and 100%, the scale is 96 / 254 ≈ 0.378 pixels per 0.1 mm, so A4's width of 2100
    // is about 794 pixels.
    double scale = dpi / kScreenTenthsPerInch * (mZoom > 0 ? mZoom / 100.0 : 1.0);
    if (mZoom == 0 && mSheet.Paper.width() > 0 && mSheet.Paper.height() > 0) {
        // The window's own size: the scroll area is not laid out yet while it first shows.
        const QSize room = size() - QSize(48, 80);
        // The smaller ratio fits both sides, with at least 100 pixels of room per side. For a
        // 760×900 window the room is 712×820: 712/2100 ≈ 0.339 and 820/2970 ≈ 0.276, so 0.276
        // wins.
        scale = std::min(double(std::max(room.width(), 100)) / mSheet.Paper.width(),
                         double(std::max(room.height(), 100)) / mSheet.Paper.height());
    }
    mView->setPixmap(QPixmap::fromImage(RenderPage(scale)));
}
