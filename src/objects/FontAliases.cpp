/*
 * Installs fontconfig rules that map a fixed table of face names onto substitute families, and
 * lists the faces a user may pick. InstallFontAliases builds one XML document from the table and
 * loads it into the current fontconfig configuration. A function-local static records success, so
 * later calls return at once, while a failed load is tried again on the next call. FontNames puts
 * the full-width entries of the same table first, followed by the system families.
 */
#include "objects/FontAliases.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <string>

namespace {

struct Alias {
    const char* face;
    const char* target;
};

// Proportional faces go to the proportional IPA fonts, fixed-pitch ones to the fixed.
constexpr Alias kAliases[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},     {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PGothic", "IPAPGothic"},     {"MS Gothic", "IPAGothic"},
    {"MS Mincho", "IPAMincho"},        {"MS PMincho", "IPAPMincho"},     {"MS UI Gothic", "IPAPGothic"},
    {"ＭＳ ＵＩ ゴシック", "IPAPGothic"},
};

} // namespace

bool InstallFontAliases() {
    static bool installed = false;
    if (installed)
        return true;
    if (!FcInit())
        return false;
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const Alias& a : kAliases) {
        // Each rule fires when any family in the pattern equals the face. It then assigns the
        // target with strong binding.
        xml += "<match target=\"pattern\"><test name=\"family\" qual=\"any\"><string>";
        xml += a.face;
        xml += "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        xml += a.target;
        xml += "</string></edit></match>\n";
    }
    xml += "</fontconfig>\n";
    FcConfig* config = FcConfigGetCurrent();
    // The last argument tells fontconfig to report parse errors.
    installed = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) == FcTrue;
    return installed;
}

QStringList FontNames(bool sorted) {
    QStringList windows;
    for (const Alias& a : kAliases) {
        const QString face = QString::fromUtf8(a.face);
        // The full-width spellings are the ones Japanese templates carry.
        if (face.startsWith(QStringLiteral("ＭＳ")))
            windows << face;
    }
    QStringList system;
    for (const QString& family : QFontDatabase::families()) {
        // A family that already appears among the listed faces or among the system families is
        // skipped, so the result has no duplicates.
        if (family.startsWith(QLatin1Char('@')) || family.startsWith(QLatin1Char('.')) || !QFontDatabase::isScalable(family)
            || QFontDatabase::isPrivateFamily(family) || windows.contains(family) || system.contains(family))
            continue;
        system << family;
    }
    if (sorted) {
        windows.sort();
        system.sort();
    }
    return windows + system;
}
