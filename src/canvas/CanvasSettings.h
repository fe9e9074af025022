#pragma once

#include "objects/PriTypes.h"

#include <QFont>
#include <QStringList>

// The window's preferences for its canvases: what the page view shows and in which
// colours, the font new text gets and the colour dialogs' custom colours. The main window
// owns one and hands it to every canvas it makes, so a new or opened template keeps them.
class TCanvasSettings {
public:
    TCanvasSettings();

    bool BltGridCheck = false;   // the 5 mm grid
    bool BltMarginCheck = true;  // the printer margin frame
    TColor GridColor = 0xC0C0C0;
    TColor MarginColor = 0x0000FF;
    QFont DefaultFont;                  // face and size of new text
    TColor DefaultFontColor = 0x000000; // and its colour

    // The point sizes every font size box offers, the tool bar's and the settings
    // dialog's alike, smallest first.
    static const QStringList& FontSizeItems();

    const QStringList& CustomColorList() const { return mCustomColors; }
    // Takes a list of exactly 16 entries (six hexadecimal digits each); any other list
    // leaves the colours as they were.
    void SetCustomColorList(const QStringList& colors);

private:
    QStringList mCustomColors;
};
