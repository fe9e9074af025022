#pragma once

#include "store/TemplateData.h"

#include <QRect>

#include <memory>

class QLabel;
class QWidget;
class TImage_Ex;
class TImagePack;

// One card of the choice screen: a template's data and the controls that show it. The
// controls are parented to the catalogue's scroll area and go with the card.
class TTemplateCard {
public:
    explicit TTemplateCard(std::unique_ptr<TTemplateData> data);
    ~TTemplateCard();
    TTemplateCard(const TTemplateCard&) = delete;
    TTemplateCard& operator=(const TTemplateCard&) = delete;

    // Card size on the choice screen, and where cards stand: two columns.
    static constexpr int kLeftEven = 24;
    static constexpr int kLeftOdd = 340;
    static constexpr int kTop = 88;
    static constexpr int kRowHeight = 270;
    static QPoint CardPosition(int index) {
        return {index % 2 == 0 ? kLeftEven : kLeftOdd, kTop + kRowHeight * (index / 2)};
    }
    // The height the catalogue needs for `count` cards.
    static int CatalogueHeight(int count) { return kTop + kRowHeight * ((count + 1) / 2); }

    // Makes and places the controls: background at (left, top), the thumbnail, the name
    // and the edit and print buttons below it, both carrying the template's path.
    void PlaceCard(QWidget* parent, int top, int left, const TImagePack& images);

    // The controls are made when the card first comes near the visible part of the
    // catalogue; until then the card is its data alone.
    bool Placed() const { return CardBack != nullptr; }
    QRect Area() const {
        const QPoint at = CardPosition(mData->Index);
        return {at, QSize(304, 262)};
    }

    TTemplateData& Data() { return *mData; }
    const TTemplateData& Data() const { return *mData; }
    TImage_Ex* CardBack = nullptr;
    TImage_Ex* ThumbnailView = nullptr;
    TImage_Ex* EditButton = nullptr;
    TImage_Ex* PrintButton = nullptr;
    QLabel* NameLabel = nullptr;

private:
    std::unique_ptr<TTemplateData> mData;
};
