// The disc labels and case covers the build writes into Template/Disc and Template/Cover:
// read back as the catalogue and the editor read them, at the sizes of the disc and case
// standards, with a field for every input box, and laid out so that no text runs off a
// round label or over its hub hole.
#include "support/TestSupport.h"

#include "document/PriDocument.h"
#include "objects/PriField.h"
#include "objects/PriImage.h"
#include "store/PriData.h"
#include "store/TemplateReader.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

struct TExpected {
    const char* folder;
    const char* file;
    int labelWidth, labelHeight; // 0.1 mm, as designed (page width and height)
    int columns, rows;           // labels on the sheet
    int sheetWidth, sheetHeight;
    int outer, hole; // round labels: diameters (0.1 mm); 0 for covers
    int spines;      // upright title fields
};

const TExpected kShipped[] = {
    {"Disc", "CD・DVDラベル_12cm_A4二面.tda", 1170, 1170, 1, 2, 2100, 2970, 1170, 410, 0},
    {"Disc", "プリンタブルディスク_12cm.tda", 1200, 1200, 1, 1, 1200, 1200, 1180, 220, 0},
    {"Disc", "CDラベル_8cm_A4六面.tda", 780, 780, 2, 3, 2100, 2970, 780, 220, 0},
    {"Cover", "CDケース_表紙_120x120.tda", 1200, 1200, 1, 2, 2100, 2970, 0, 0, 0},
    {"Cover", "CDケース_ブックレット表紙_121x120.tda", 1210, 1200, 1, 2, 2100, 2970, 0, 0, 0},
    {"Cover", "CDケース_裏表紙_151x118.tda", 1510, 1180, 1, 2, 2100, 2970, 0, 0, 2},
    {"Cover", "DVDトールケース_273x183.tda", 2730, 1830, 1, 1, 2730, 1830, 0, 0, 1},
    {"Cover", "DVDスリムケース_266x183.tda", 2660, 1830, 1, 1, 2660, 1830, 0, 0, 1},
};

QString pathOf(const TExpected& t) {
    return testing_support::exeDir() + QStringLiteral("/Template/") + QLatin1String(t.folder) + QLatin1Char('/') +
           QString::fromUtf8(t.file);
}

TEST(ShippedTemplates, TheFoldersHoldExactlyTheDesignsAtTheirStandardSizes) {
    std::map<QString, std::set<QString>> expected;
    for (const TExpected& t : kShipped)
        expected[QLatin1String(t.folder)].insert(QString::fromUtf8(t.file));
    for (const auto& [folder, files] : expected) {
        const QStringList found =
            QDir(testing_support::exeDir() + QStringLiteral("/Template/") + folder).entryList(QDir::Files);
        EXPECT_EQ(std::set<QString>(found.begin(), found.end()), files) << folder.toStdString();
    }

    for (const TExpected& t : kShipped) {
        SCOPED_TRACE(t.file);
        TTemplateDocument doc;
        const TTemplateResult r = TTemplateReader::ReadFile(pathOf(t), tda::ckAll, doc);
        ASSERT_TRUE(r.Ok) << r.Describe().toStdString();
        EXPECT_EQ(doc.Version, tda::kVersion);
        const TPriPaper& p = doc.Paper;
        EXPECT_EQ(p.PageWidth(), t.labelWidth);
        EXPECT_EQ(p.PageHeight(), t.labelHeight);
        EXPECT_EQ(p.Columns, t.columns);
        EXPECT_EQ(p.Rows, t.rows);
        EXPECT_EQ(p.SheetWidth, t.sheetWidth);
        EXPECT_EQ(p.SheetHeight, t.sheetHeight);
        // The labels lie on the sheet, with the offsets and gaps inside it.
        EXPECT_LE(p.OffsetX + p.Columns * p.LabelWidth + (p.Columns - 1) * p.GapX, p.SheetWidth);
        EXPECT_LE(p.OffsetY + p.Rows * p.LabelHeight + (p.Rows - 1) * p.GapY, p.SheetHeight);

        // The catalogue's picture: the page as the program drew it, at 96 dpi.
        ASSERT_EQ(doc.PageInfo.size(), 1u);
        ASSERT_TRUE(doc.PageInfo[0].HasThumbnail);
        QFile f(pathOf(t));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QImage thumb = QImage::fromData(
            bytes.mid(doc.PageInfo[0].ThumbnailOffset, doc.PageInfo[0].ThumbnailSize), "JPEG");
        EXPECT_EQ(thumb.size(), QSize(int(t.labelWidth / 254.0 * 96), int(t.labelHeight / 254.0 * 96)));
    }
}

TEST(ShippedTemplates, EveryInputBoxReachesAFieldAndSpinesRepeatTheTitleUpright) {
    for (const TExpected& t : kShipped) {
        SCOPED_TRACE(t.file);
        TTemplateDocument doc;
        ASSERT_TRUE(TTemplateReader::ReadFile(pathOf(t), tda::ckAll, doc).Ok);
        std::map<int, int> perBox;
        int upright = 0, pictures = 0;
        doc.Pages[0]->ForEachObject([&](TPriBase* o) {
            if (auto* field = dynamic_cast<TPriField*>(o)) {
                ++perBox[field->CategoryNum];
                EXPECT_FALSE(field->CategoryName().isEmpty()); // shows sample text, not a blank frame
                upright += field->FontAngle == faLong && field->CategoryNum == 0;
            }
            pictures += dynamic_cast<TPriImage*>(o) != nullptr;
        });
        // 0 title, 1 subtitle, 2 date, 3 memo 1, 4 memo 2, 5 author; nothing the boxes
        // cannot reach.
        for (int box = 0; box <= 5; ++box)
            EXPECT_GE(perBox[box], 1) << "box " << box;
        EXPECT_EQ(perBox.size(), 6u);
        EXPECT_EQ(upright, t.spines);
        EXPECT_EQ(pictures, 1);
    }
}

// Text that reaches over the edge of a round label is cut off with the label; text over the
// hub hole is printed into the air.
TEST(ShippedTemplates, TextOnRoundLabelsStaysBetweenTheHubHoleAndTheEdge) {
    for (const TExpected& t : kShipped) {
        if (!t.outer)
            continue;
        SCOPED_TRACE(t.file);
        TTemplateDocument doc;
        ASSERT_TRUE(TTemplateReader::ReadFile(pathOf(t), tda::ckAll, doc).Ok);
        const double cx = t.labelWidth / 2.0, cy = t.labelHeight / 2.0;
        int checked = 0;
        doc.Pages[0]->ForEachObject([&](TPriBase* o) {
            if (!dynamic_cast<TPriLabel*>(o))
                return;
            const double l = o->MmLeft, top = o->MmTop, r = l + o->MmWidth, b = top + o->MmHeight;
            for (const auto& [x, y] : {std::pair{l, top}, std::pair{r, top}, std::pair{l, b}, std::pair{r, b}})
                EXPECT_LE(std::hypot(x - cx, y - cy), t.outer / 2.0) << "corner off the label";
            const double nx = std::clamp(cx, l, r), ny = std::clamp(cy, top, b);
            EXPECT_GE(std::hypot(nx - cx, ny - cy), t.hole / 2.0) << "box over the hub hole";
            ++checked;
        });
        EXPECT_EQ(checked, 6);
    }
}

} // namespace

// A spine carries the whole title: twenty characters, as a user types one, fit its
// column with nothing cut, in every design with a spine.
TEST(ShippedTemplates, ASpineHoldsATitleOfTwentyCharacters) {
    const QString title = QString::fromUtf8("はじまりの歌と春の坂道のひだまりワルツ集");
    ASSERT_EQ(title.size(), 20);
    for (const TExpected& t : kShipped) {
        if (t.spines == 0)
            continue;
        SCOPED_TRACE(t.file);
        TPriDocument doc;
        ASSERT_TRUE(doc.LoadTemplate(pathOf(t)).Ok);
        int spines = 0;
        doc.Page(0)->ForEachObject([&](TPriBase* o) {
            auto* field = dynamic_cast<TPriField*>(o);
            if (!field || field->CategoryNum != 0 || field->FontAngle != faLong)
                return;
            ++spines;
            field->SetDataString(title);
            field->Relayout(TPriBase::iScreenInch(), true);
            ASSERT_FALSE(field->BltStrings.isEmpty());
            EXPECT_FALSE(field->TextCut) << field->BltStrings.join(QLatin1Char('|')).toStdString();
        });
        EXPECT_EQ(spines, t.spines);
    }
}
