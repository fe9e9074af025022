/*
 * Builds a record unit from two CP932-encoded CSV files in a temporary directory: customers, then
 * their order lines. It checks what TMergeValues reports for a print type, a pair of file names
 * and a portal row count: record counts, detail row counts, pages per group, field texts, portal
 * row texts and totals. A last test uses plain ASCII files to work out how many pages a group
 * needs for a given portal size. The fixture must add the customer file before the detail file,
 * since SetUp writes them in that order.
 */
#include "merge/MergeValues.h"
#include "merge/RecordUnit.h"
#include "io/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The source literals are UTF-8, so every Japanese name and text goes through this before reaching
// Qt.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Customers (the first file) and their order lines (the second); K1 comes back at the end
// of the order lines, which must not count as its detail.
class MergeData : public ::testing::Test {
protected:
    // K1 has 100, 200 and 300 before K3's rows, so its total is 600. The 9000 row comes after K3
    // and is left out. K2 has no detail rows.
    void SetUp() override {
        add("客.csv", "K1,山田,東京\r\nK2,佐藤,大阪\r\nK3,鈴木,名古屋\r\n");
        add("明細.csv", "K1,りんご,100\r\nK1,みかん,200\r\nK1,ぶどう,300\r\nK3,梨,10\r\nK3,桃,2.5\r\nK1,柿,9000\r\n");
    }

    void add(const char* name, const char* text) {
        const QString path = QDir(mDir.path()).filePath(u8(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file holds the cp932::encode bytes of the text, not the UTF-8 of the literal.
        f.write(cp932::encode(u8(text)));
        f.close();
        ASSERT_TRUE(mUnit.AddFile(path));
    }

    // File names are passed as the names added to the unit, not full paths. Leaving out portalRows
    // means no portal.
    TMergeValues values(int type, int portalRows = TMergeValues::kNoPortal, const char* file1 = "客.csv",
                        const char* file2 = "明細.csv") {
        return TMergeValues(&mUnit, type, u8(file1), u8(file2), portalRows);
    }

    QTemporaryDir mDir;
    TRecordUnit mUnit;
};

TEST_F(MergeData, GroupPagesFillFieldsPortalRowsAndTotalsPageByPage) {
    // With 2 portal rows, K1's 3 detail rows need 2 pages, so ceil(3 / 2) = 2. K2 and K3 need one
    // page each.
    const TMergeValues v = values(1, 2);
    ASSERT_FALSE(v.SampleMode());
    EXPECT_EQ(v.Records(), 3);
    EXPECT_EQ(v.DetailRows(0), 3);
    EXPECT_EQ(v.DetailRows(1), -1);
    EXPECT_EQ(v.GroupPages(0), 2);
    EXPECT_EQ(v.GroupPages(1), 1);
    EXPECT_EQ(v.GroupPages(2), 1);

    const TMergeCell page2{0, 1};
    // On the second page, Number and Count are both 2, which matches GroupPages(0).
    EXPECT_EQ(v.Value(page2, 1, mkPlain), (TMergeValue{u8("山田"), 2, 2, false}));
    EXPECT_EQ(v.Value(page2, 2, mkTotal).Text, u8("600"));
    // A range total covers only the rows on its page: 100 + 200 = 300 on page 1, and 300 alone on
    // page 2.
    EXPECT_EQ(v.Value(TMergeCell{0, 0}, 2, mkRangeTotal).Text, u8("300"));
    EXPECT_EQ(v.Value(page2, 2, mkRangeTotal).Text, u8("300"));
    // Portal rows of the second page: detail row 2, then past the group's last row.
    EXPECT_EQ(v.RowValue(page2, 2, 0, 1, mkPlain).Text, u8("ぶどう"));
    // Row 1 of page 2 would be detail row 3, but K1 has only rows 0 to 2, so the text is empty. A
    // total asked for on that row is still 600.
    EXPECT_EQ(v.RowValue(page2, 2, 1, 1, mkPlain).Text, QString());
    EXPECT_EQ(v.RowValue(page2, 2, 1, 2, mkTotal).Text, u8("600"));
    EXPECT_EQ(v.RowValue(TMergeCell{0, 0}, 2, 1, 2, mkRangeTotal).Text, u8("300"));
    // A key with no detail rows: plain values still come, totals are empty.
    EXPECT_EQ(v.Value(TMergeCell{1, 0}, 2, mkPlain).Text, u8("大阪"));
    EXPECT_EQ(v.Value(TMergeCell{1, 0}, 2, mkTotal).Text, QString());
    // Integer totals refuse 2.5; range totals add it.
    EXPECT_EQ(v.Value(TMergeCell{2, 0}, 2, mkTotal).Text, QString());
    EXPECT_EQ(v.Value(TMergeCell{2, 0}, 2, mkRangeTotal).Text, u8("12.5"));
}

TEST_F(MergeData, NumbersAndCountsFollowThePrintType) {
    const struct {
        int type;
        TMergeCell cell;
        int number, count;
    } cases[] = {
        {2, {0, 0, 1, 1}, 0, 2},  // record sheets: the record from 0 and the last index
        {5, {2, 0, 1, 1}, 2, 2},
        {3, {1, 0, 2, 4}, 2, 4},  // record flow: the sheet and the sheet count
        {4, {1, 0, 1, 1}, 2, 3},  // group flow: the group from 1 and the group count
        {0, {0, 0, 1, 1}, 1, 1},
    };
    for (const auto& c : cases) {
        const TMergeValue value = values(c.type).Value(c.cell, 1, mkPlain);
        EXPECT_EQ(value.Number, c.number) << c.type;
        EXPECT_EQ(value.Count, c.count) << c.type;
    }
    // Passing one index to TMergeCell picks record 2, the third customer, whose column 2 is 名古屋.
    EXPECT_EQ(values(3).Value(TMergeCell{2}, 2, mkPlain).Text, u8("名古屋"));
}

TEST_F(MergeData, GroupFlowShowsTheFirstDetailRowsOfEachGroup) {
    const TMergeValues v = values(4, 2);
    EXPECT_EQ(v.RowValue(TMergeCell{0}, 2, 1, 1, mkPlain).Text, u8("みかん"));
    // With two portal rows in group flow, row 1 gives 200 and the range total over the shown rows
    // is 100 + 200 = 300.
    EXPECT_EQ(v.RowValue(TMergeCell{0}, 2, 1, 2, mkRangeTotal).Text, u8("200"));
    EXPECT_EQ(v.Value(TMergeCell{0}, 2, mkRangeTotal).Text, u8("300"));
    EXPECT_EQ(v.Value(TMergeCell{0}, 2, mkTotal).Text, u8("600"));
    // Without portal rows there is no range, so the range total is empty.
    EXPECT_EQ(values(4).Value(TMergeCell{0}, 2, mkRangeTotal).Text, QString());
}

TEST_F(MergeData, SampleModeKeepsTheFieldsOwnText) {
    const struct {
        int type;
        const char* file1;
        const char* file2;
        bool sample;
        int records;
    } cases[] = {
        {1, "", "", true, 2},       {1, "なし.csv", "", true, 2}, {1, "", "明細.csv", false, 0},
        {2, "", "明細.csv", true, 1}, {3, "なし.csv", "", true, 1}, {4, "", "", true, 1},
        {0, "客.csv", "明細.csv", true, 1}, {3, "客.csv", "", false, 3},
    };
    for (const auto& c : cases) {
        // Sample mode comes on when the files a type needs are missing or unnamed. Type 1 with
        // only the detail file is not a sample and gives 0 records.
        const TMergeValues v = values(c.type, 5, c.file1, c.file2);
        EXPECT_EQ(v.SampleMode(), c.sample) << c.type << c.file1 << c.file2;
        EXPECT_EQ(v.Records(), c.records) << c.type << c.file1 << c.file2;
        if (!c.sample)
            continue;
        const TMergeValue value = v.Value(TMergeCell{}, 1, mkPlain);
        if (c.type == 1) {
            // A type-1 sample fills fields with this text instead of keeping their own, and has a
            // single group page.
            EXPECT_EQ(value.Text, u8("00000000"));
            EXPECT_FALSE(value.OwnText);
            EXPECT_EQ(v.GroupPages(0), 1);
        } else {
            EXPECT_TRUE(value.OwnText) << c.type;
        }
    }
}

// Group A has 23 detail rows and B has 20. The key file is a .txt holding one column.
TEST(MergeGroupPages, PagesForDetailRowsAndPortalRows) {
    QTemporaryDir dir;
    QByteArray detail;
    for (int i = 0; i < 23; ++i)
        detail += "A," + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < 20; ++i)
        detail += "B,1\r\n";
    QFile f1(QDir(dir.path()).filePath(QStringLiteral("k.txt")));
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly));
    f1.write("A\r\nB\r\nC\r\n");
    f1.close();
    QFile f2(QDir(dir.path()).filePath(QStringLiteral("d.csv")));
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    f2.write(detail);
    f2.close();
    TRecordUnit unit;
    ASSERT_TRUE(unit.AddFile(f1.fileName()));
    ASSERT_TRUE(unit.AddFile(f2.fileName()));
    const struct {
        int portalRows, record, pages;
    } cases[] = {{10, 0, 3}, {10, 1, 2}, {20, 0, 2}, {20, 1, 1}, {10, 2, 1},
                 {TMergeValues::kNoPortal, 0, 1}};
    for (const auto& c : cases) {
        TMergeValues v(&unit, 1, QStringLiteral("k.txt"), QStringLiteral("d.csv"), c.portalRows);
        EXPECT_EQ(v.GroupPages(c.record), c.pages) << c.portalRows << " " << c.record;
    }
}

} // namespace
