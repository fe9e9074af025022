/*
 * Makes a catalogue card's controls on demand and sizes them from the image pack. It falls back to
 * fixed sizes when an image is missing. The destructor deletes any controls that were made.
 */
#include "app/TemplateCard.h"

#include "app/ImageEx.h"
#include "store/ImagePack.h"

#include <QFontMetrics>
#include <QLabel>

TTemplateCard::TTemplateCard(std::unique_ptr<TTemplateData> data) : mData(std::move(data)) {}

// Deleting a null pointer does nothing, so an unplaced card is destroyed without touching any
// widget.
TTemplateCard::~TTemplateCard() {
    delete NameLabel;
    delete PrintButton;
    delete EditButton;
    delete ThumbnailView;
    delete CardBack;
}

void TTemplateCard::PlaceCard(QWidget* parent, int top, int left, const TImagePack& images) {
    const QImage back = images.Image(26);
    CardBack = new TImage_Ex(parent);
    CardBack->Tag = 26;
    CardBack->SetPicture(back);
    // deviceIndependentSize divides by the pixel ratio: a 608 by 524 image at ratio 2 gives 304 by
    // 262, the same as the fallback and the size Area() uses.
    const QSizeF backSize = back.isNull() ? QSizeF(304, 262) : back.deviceIndependentSize();
    CardBack->setGeometry(left, top, qRound(backSize.width()), qRound(backSize.height()));

    ThumbnailView = new TImage_Ex(parent);
    ThumbnailView->Proportional = true;
    ThumbnailView->Center = true;
    ThumbnailView->setGeometry(left + 12, top + 13, catalogue::kThumbnailWidth, catalogue::kThumbnailHeight);
    ThumbnailView->SetPicture(mData->ThumbnailImage);

    NameLabel = new QLabel(parent);
    QFont font = NameLabel->font();
    font.setPointSize(16);
    NameLabel->setFont(font);
    NameLabel->setGeometry(left + 14, top + 188, 280, 25);
    // A long name ends in an ellipsis; the whole name is in the tip.
    NameLabel->setText(QFontMetrics(font).elidedText(mData->Name, Qt::ElideRight, 280));
    NameLabel->setToolTip(mData->Name);

    // Both buttons share one bottom row, with x offsets of 12 and 154. Their tag picks the image,
    // and a missing image gives a 130 by 34 button.
    auto button = [&](int tag, int x) {
        auto* b = new TImage_Ex(parent);
        b->Tag = tag;
        b->Path = mData->Path;
        const QImage normal = images.Image(tag);
        b->SetPicture(normal);
        const QSizeF s = normal.isNull() ? QSizeF(130, 34) : normal.deviceIndependentSize();
        b->setGeometry(left + x, top + 217, qRound(s.width()), qRound(s.height()));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    EditButton = button(27, 12);
    PrintButton = button(30, 154);
    EditButton->setToolTip(QStringLiteral("「%1」を編集します").arg(mData->Name));
    PrintButton->setToolTip(QStringLiteral("「%1」を印刷します").arg(mData->Name));
    // Widgets added to a parent that is already visible stay hidden until they are shown, so each
    // one is shown here.
    for (QWidget* w : {static_cast<QWidget*>(CardBack), static_cast<QWidget*>(ThumbnailView),
                       static_cast<QWidget*>(NameLabel), static_cast<QWidget*>(EditButton),
                       static_cast<QWidget*>(PrintButton)})
        w->show();
}
