#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TPrintPreview;
class TMetafileEx;

// What the preview is told of the sheet, in 0.1 mm: the paper, the printer's unprintable
// edges (left, top, right, bottom), where the labels start; the frame colour 0x00BBGGRR.
struct TPreviewSheet {
    std::array<int, 4> Margins{};
    QSize Paper;
    std::int32_t MarginColor = 0x0000FF;
    bool SingleLabel = true;
    QPoint Offset;
};

// "印刷プレビュー": the recorded pages (or the page files of a record print) on their
// paper, one at a time, at a chosen zoom, framed by the printer's margins and the label
// sheet's start in the margin colour. "印刷" closes it with Accepted.
class TPrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    TPrintPreviewWindow(TPrintPreview& pages, const TPreviewSheet& sheet, const QStringList& files,
                        QWidget* parent = nullptr);
    ~TPrintPreviewWindow() override;

    int PageCount() const;
    int CurrentPage() const { return mPage; }
    void ShowPage(int index);
    // Zoom in percent of the paper at the screen's resolution; 0 fits the window.
    void SetZoom(int percent);
    // The current page as shown, paper and frames included.
    QImage RenderPage(double pixelsPerTenthMm) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();

    TPrintPreview& mPages;
    TPreviewSheet mSheet;
    QStringList mFiles;
    int mPage = 0;
    int mZoom = 0;
    QLabel* mView = nullptr;
    QScrollArea* mScroll = nullptr;
    QLabel* mPageLabel = nullptr;
    QPushButton* mPrev = nullptr;
    QPushButton* mNext = nullptr;
    QComboBox* mZoomBox = nullptr;
};
