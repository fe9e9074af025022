#pragma once

#include <QStringList>

// Makes the Windows face names that templates carry ("ＭＳ Ｐゴシック", "ＭＳ ゴシック",
// "ＭＳ 明朝", "ＭＳ Ｐ明朝" and their Latin spellings) resolve to the IPA fonts. Adds rules
// to this process's fontconfig only; the system configuration is left alone. Call it
// before the Qt application object is made. Returns false when fontconfig refused them.
bool InstallFontAliases();

// The faces a user can choose: the Japanese Windows faces templates name (they resolve
// to the IPA fonts) and then every scalable family of the system, without the vertical
// "@" variants; sorted by name within each part when asked.
QStringList FontNames(bool sorted);
