/*
 * Writes a two-page template with the template writer, runs the command-line tool's layout
 * subcommand on it and checks the JSON it prints. The checks cover the page number, one entry per
 * text object in page order (a group's member included), and lines and glyph positions equal to
 * those of the same label laid out in process. SetUp rebuilds the file in a fresh temporary
 * directory before every test. Asking for a page or a file that does not exist must end the tool
 * with a non-zero status.
 */
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriLabel.h"
#include "store/TemplateWriter.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Builds a label or field with one shared font, size, 300 × 300 box and line-rule flag, so a copy
// made the same way lays out identically. Vertical writing (faLong) also turns the text by 2700. A
// field gets the text as its category name and any other type as its data string; the branch is
// chosen at compile time.
template <typename T>
std::unique_ptr<T> textObject(const char* text, int left, int top, TFontAngle angle) {
    auto l = std::make_unique<T>();
    l->FontName = u8("ＭＳ 明朝");
    l->SameFSize = 11;
    l->MmLeft = left;
    l->MmTop = top;
    l->MmWidth = 300;
    l->MmHeight = 300;
    l->FontAngle = angle;
    l->BltAngle = angle == faLong ? 2700 : 0;
    l->KinsokuCheck = true;
    if constexpr (std::is_same_v<T, TPriField>)
        l->SetCategoryName(u8(text));
    else
        l->SetDataString(u8(text));
    return l;
}

// The exit status is written only when the caller passes somewhere to put it. Output that is not a
// JSON object parses to an empty object, so the callers' checks fail rather than crash.
QJsonObject runLayout(const QStringList& args, int* exitCode = nullptr) {
    const testing_support::ToolRun run = testing_support::RunTool(QStringList{QStringLiteral("layout")} + args);
    if (exitCode)
        *exitCode = run.status;
    return QJsonDocument::fromJson(run.out).object();
}

// A two-page template: page 2 holds a horizontal label, a shape-less group with a
// vertical field inside, and a second label after the group.
class LayoutTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mDir.isValid());
        const TPriPaper paper = testing_support::SingleLabelPaper(1000, 800);
        std::vector<std::unique_ptr<TPriData>> pages;
        pages.push_back(std::make_unique<TPriData>());
        pages.push_back(std::make_unique<TPriData>());
        // Page 1 holds a single label, so the run without --page expects exactly one entry.
        pages[0]->Append(textObject<TPriLabel>("表紙", 0, 0, faSide));
        pages[1]->Append(textObject<TPriLabel>("「吾輩は猫である。」名前はまだ無い。", 50, 50, faSide));
        auto group = std::make_unique<TPriGroup>();
        group->MmWidth = 400;
        group->MmHeight = 400;
        // The field is a member of the group and is listed as its own entry; the label appended
        // next is reported with index 3.
        group->AddMember(textObject<TPriField>("氏名ー2024", 500, 100, faLong));
        pages[1]->Append(std::move(group));
        pages[1]->Append(textObject<TPriLabel>("ABC\r\nDEF", 50, 500, faSide));
        TTemplateWriter writer(paper, pages);
        writer.PageSize = QPoint(377, 302);
        mPath = mDir.filePath(QStringLiteral("sample.tda"));
        const TTemplateResult r = writer.Save(mPath);
        ASSERT_TRUE(r.Ok) << r.Describe().toStdString();
        // Kept for a person to run the tool on, like the pictures of the render tests.
        const QString keep = qEnvironmentVariable("SORVELA_RENDER_DIR");
        if (!keep.isEmpty()) {
            QFile::remove(keep + QStringLiteral("/layout_sample.tda"));
            QFile::copy(mPath, keep + QStringLiteral("/layout_sample.tda"));
        }
    }

    QTemporaryDir mDir;
    QString mPath;
};

TEST_F(LayoutTool, PrintsEveryTextLabelOfThePageInPageOrder) {
    const QJsonObject out = runLayout({mPath, QStringLiteral("--page"), QStringLiteral("2")});
    ASSERT_EQ(out.value(QLatin1String("page")).toInt(), 2);
    const QJsonArray labels = out.value(QLatin1String("labels")).toArray();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0].toObject().value(QLatin1String("kind")).toString(), u8("label"));
    EXPECT_EQ(labels[1].toObject().value(QLatin1String("kind")).toString(), u8("field"));
    EXPECT_EQ(labels[2].toObject().value(QLatin1String("index")).toInt(), 3); // after the group and its member

    // The same label laid out here gives the same lines and positions.
    const QImage display(1, 1, QImage::Format_RGB32);
    // Built like the first label on page 2 and laid out on the same page size at 96 dpi. A display
    // image must be set, or MmToScreen lays out no lines.
    auto expected = textObject<TPriLabel>("「吾輩は猫である。」名前はまだ無い。", 50, 50, faSide);
    expected->BackImage = &display;
    expected->MmToScreen(QPoint(377, 302), 96);
    const QJsonObject first = labels[0].toObject();
    QStringList lines;
    for (const QJsonValue& v : first.value(QLatin1String("BltStrings")).toArray())
        lines << v.toString();
    EXPECT_EQ(lines, expected->BltStrings);
    const QJsonArray glyphs = first.value(QLatin1String("Glyphs")).toArray();
    ASSERT_EQ(static_cast<size_t>(glyphs.size()), expected->Glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QJsonObject g = glyphs[i].toObject();
        const TBltPos& e = expected->Glyphs[static_cast<size_t>(i)];
        EXPECT_EQ(g.value(QLatin1String("Text")).toString(), QString(e.Text));
        EXPECT_EQ(g.value(QLatin1String("X")).toInt(), e.X);
        EXPECT_EQ(g.value(QLatin1String("Y")).toInt(), e.Y);
        EXPECT_EQ(g.value(QLatin1String("Small")).toBool(), e.Small);
    }

    // The vertical field shows its name; its columns run down from the box's top.
    const QJsonArray field = labels[1].toObject().value(QLatin1String("BltStrings")).toArray();
    ASSERT_FALSE(field.isEmpty());
    EXPECT_EQ(field[0].toString(), u8("氏名ー2024"));
}

TEST_F(LayoutTool, RefusesAMissingPageOrFile) {
    int code = 0;
    runLayout({mPath, QStringLiteral("--page"), QStringLiteral("3")}, &code);
    EXPECT_NE(code, 0);
    runLayout({mDir.filePath(QStringLiteral("none.tda"))}, &code);
    EXPECT_NE(code, 0);
    const QJsonObject first = runLayout({mPath}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(first.value(QLatin1String("labels")).toArray().size(), 1);
}

} // namespace
