/*
 * Gives TCanvasSettings the defaults its member initialisers cannot: the font for new text and the
 * custom colours. The constructor leaves exactly sixteen custom colours, each "000000".
 * SetCustomColorList copies entry by entry and only for a list of exactly sixteen, so the list's
 * length never changes.
 */
#include "canvas/CanvasSettings.h"

TCanvasSettings::TCanvasSettings() {
    DefaultFont = QFont(QStringLiteral("ＭＳ Ｐゴシック"));
    DefaultFont.setPointSize(10);
    for (int i = 0; i < 16; ++i)
        mCustomColors << QStringLiteral("000000");
}

void TCanvasSettings::SetCustomColorList(const QStringList& colors) {
    if (colors.size() != 16)
        return;
    for (int i = 0; i < 16; ++i)
        mCustomColors[i] = colors.at(i);
}

const QStringList& TCanvasSettings::FontSizeItems() {
    // Built once on the first call and shared by every caller through the returned reference.
    static const QStringList items{QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),
                                   QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"),
                                   QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                                   QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"),
                                   QStringLiteral("28"), QStringLiteral("30"), QStringLiteral("36"),
                                   QStringLiteral("48"), QStringLiteral("72")};
    return items;
}
