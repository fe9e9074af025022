#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// The test main installs the aliases before the application starts, as the program does.
TEST(FontAliases, WindowsFaceNamesResolveToTheIpaFonts) {
    const struct {
        const char* face;
        const char* family;
    } cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
                 {"ＭＳ 明朝", "IPAMincho"},       {"ＭＳ Ｐ明朝", "IPAPMincho"}};
    for (const auto& c : cases) {
        QFont f(QString::fromUtf8(c.face));
        f.setPixelSize(20);
        EXPECT_EQ(QFontInfo(f).family(), QString::fromUtf8(c.family)) << c.face;
    }
}

} // namespace
