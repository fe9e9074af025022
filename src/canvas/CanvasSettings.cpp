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
