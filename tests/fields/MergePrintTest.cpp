#include "printing/PrintFixtures.h"

#include "merge/RecordUnit.h"
#include "io/Cp932.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The shipped sample templates merged over the shipped records by `sorvela-tool print`,
// the real pipeline to PDF, and the pages looked at: every symbol read back by zbar in the
// cell of its record, portal rows across pages, sheet counts by print type, sample mode,
// and the strict mode that refuses to print a symbol that could not be drawn.

namespace {

using print_fixtures::renderPdf;
using testing_support::exeDir;

QString u8(const char* s) { return QString::fromUtf8(s); }

struct ToolRun {
    int exit = -1;
    QJsonObject result;
    QString errors;
};

ToolRun printSample(const char* name, const QString& pdf, QStringList extra = {}) {
    testing_support::ToolOptions options;
    options.env.insert(QStringLiteral("SORVELA_HOME"), exeDir());
    options.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    options.timeoutMs = 300000;
    QStringList args{QStringLiteral("print"), QDir(exeDir()).filePath(u8("Template/Sample/") + u8(name)),
                     QStringLiteral("--pdf"), pdf};
    args += extra;
    const testing_support::ToolRun run = testing_support::RunTool(args, options);
    return {run.status, QJsonDocument::fromJson(run.out).object(), run.err};
}

// The sheet of every sample: A4, 2 × 5 labels of 91 × 55 mm from (14, 11) mm.
TPriPaper tenUp() {
    TPriPaper p;
    p.Columns = 2;
    p.Rows = 5;
    p.LabelWidth = 910;
    p.LabelHeight = 550;
    p.OffsetX = 140;
    p.OffsetY = 110;
    return p;
}

class MergePrint : public ::testing::Test {
protected:
    QTemporaryDir mOut;
    QString pdf(const char* name) const { return QDir(mOut.path()).filePath(u8(name)); }
};

TEST_F(MergePrint, EveryProductLabelCarriesItsRecordsBarcodeAndQRCode) {
    const ToolRun run = printSample("商品ラベル_連続印刷.tda", pdf("p.pdf"));
    ASSERT_EQ(run.exit, 0) << run.errors.toStdString();
    EXPECT_EQ(run.result.value(QStringLiteral("lostSymbols")).toInt(), 0);
    TRecordFile products;
    ASSERT_TRUE(products.LoadFromFile(QDir(exeDir()).filePath(u8("recordfile/商品.txt"))));
    ASSERT_EQ(products.KeyCount(), 8);
    constexpr int dpi = 300;
    const QImage sheet = renderPdf(pdf("p.pdf"), 1, dpi);
    ASSERT_FALSE(sheet.isNull());
    const TPriPaper paper = tenUp();
    for (int n = 0; n < 10; ++n) {
        const QImage cell = sheet.copy(print_fixtures::cellRect(paper, n / 2, n % 2, dpi));
        // zbar's ITF reader takes a stray two-digit "I2/5" out of the printed text now and
        // then; the labels carry EAN-13 symbols only.
        std::vector<TDecodedSymbol> codes;
        for (const TDecodedSymbol& s : ZbarRead(cell, TZbarLook::Linear, 8))
            if (s.type == u8("EAN-13"))
                codes.push_back(s);
        const auto qrs = ZbarRead(cell, TZbarLook::QR, 8);
        if (n >= products.KeyCount()) {
            EXPECT_TRUE(codes.empty() && qrs.empty()) << "cell " << n;
            continue;
        }
        ASSERT_EQ(codes.size(), 1u) << "cell " << n;
        EXPECT_EQ(QString::fromLatin1(codes[0].data), products.GetValue(n, 0, 3).section(u' ', 0, 0)) << n;
        ASSERT_EQ(qrs.size(), 1u) << "cell " << n;
        EXPECT_EQ(qrs[0].data, cp932::encode(products.GetValue(n, 0, 4).section(QStringLiteral("#^"), 0, 0))) << n;
    }
}

TEST_F(MergePrint, PrintTypesRecordTheirSheets) {
    const struct {
        const char* name;
        int pages, records;
    } cases[] = {
        {"商品ラベル_通常印刷.tda", 1, 0},         // one sheet, every label alike
        {"納品書_グループ印刷.tda", 7, 4},         // 12, 3, 7 and 1 order lines in 5 rows a page
        {"宛名ラベル_レコード印刷.tda", 12, 12},    // a sheet per address
        {"宛名ラベル_連続印刷.tda", 2, 12},         // an address per label
        {"宛名ラベル_レコード印刷2.tda", 12, 12},
        {"受注カード_グループ連続印刷.tda", 1, 4}, // an order per label
    };
    for (const auto& c : cases) {
        const ToolRun run = printSample(c.name, pdf("t.pdf"));
        ASSERT_EQ(run.exit, 0) << c.name << run.errors.toStdString();
        EXPECT_EQ(run.result.value(QStringLiteral("pages")).toInt(), c.pages) << c.name;
        EXPECT_EQ(run.result.value(QStringLiteral("records")).toInt(), c.records) << c.name;
        EXPECT_EQ(print_fixtures::pdfPageCount(pdf("t.pdf")), c.pages) << c.name;
        EXPECT_EQ(run.result.value(QStringLiteral("jobs")).toInt(), 1) << c.name; // a print is one job
    }
}

// The invoice's portal: 5 rows at (15, 68) mm, 10 mm each. Rows with an order line show
// ink inside them; rows past the order's last line stay blank.
TEST_F(MergePrint, InvoicePortalRowsContinueOnTheNextPages) {
    ASSERT_EQ(printSample("納品書_グループ印刷.tda", pdf("i.pdf")).exit, 0);
    constexpr int dpi = 100;
    auto filledRows = [&](int page) {
        const QImage image = renderPdf(pdf("i.pdf"), page, dpi);
        QString rows;
        for (int k = 0; k < 5; ++k) {
            const double f = dpi / 254.0;
            const QRect inside(int(170 * f), int((680 + 100 * k + 15) * f), int(1750 * f), int(70 * f));
            rows += print_fixtures::inkBox(image.copy(inside)).isEmpty() ? u'-' : u'x';
        }
        return rows;
    };
    EXPECT_EQ(filledRows(1), u8("xxxxx")); // O-1001: lines 1-5 of 12
    EXPECT_EQ(filledRows(3), u8("xx---")); // lines 11 and 12
    EXPECT_EQ(filledRows(4), u8("xxx--")); // O-1002: 3 lines
    EXPECT_EQ(filledRows(7), u8("x----")); // O-1004: 1 line
}

// Told to go on without it (the window's way), and saying what it went without.
TEST_F(MergePrint, WithoutItsRecordFileALabelPrintsWhatWasTypedIntoItsFields) {
    QTemporaryDir empty;
    const ToolRun run = printSample("商品ラベル_連続印刷.tda", pdf("s.pdf"),
                                    {QStringLiteral("--records"), empty.path(), QStringLiteral("--fallback")});
    ASSERT_EQ(run.exit, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("レコードファイルを読めません"))) << run.errors.toStdString();
    EXPECT_EQ(run.result.value(QStringLiteral("pages")).toInt(), 1);
    constexpr int dpi = 300;
    const QImage cell = renderPdf(pdf("s.pdf"), 1, dpi, print_fixtures::cellRect(tenUp(), 0, 0, dpi));
    const auto codes = ZbarRead(cell, TZbarLook::Linear, 8);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].data, QByteArray("4900012345006"));
    const auto qrs = ZbarRead(cell, TZbarLook::QR, 8);
    ASSERT_EQ(qrs.size(), 1u);
    EXPECT_EQ(qrs[0].data, QByteArray("https://example.jp/"));
}

TEST_F(MergePrint, StrictRefusesALostBarcodeAndNamesRecordAndField) {
    QTemporaryDir records;
    QFile in(QDir(exeDir()).filePath(u8("recordfile/商品.txt")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // P003's JAN code with a wrong check digit: no scanner would read it.
    ASSERT_TRUE(bytes.contains("4900012345143 1 0 1"));
    bytes.replace("4900012345143 1 0 1", "4900012345140 1 0 1");
    QFile out(QDir(records.path()).filePath(u8("商品.txt")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const QStringList folder{QStringLiteral("--records"), records.path()};
    const ToolRun lenient = printSample("商品ラベル_連続印刷.tda", pdf("l.pdf"), folder);
    ASSERT_EQ(lenient.exit, 0) << lenient.errors.toStdString();
    EXPECT_EQ(lenient.result.value(QStringLiteral("lostSymbols")).toInt(), 1);

    const ToolRun strict = printSample("商品ラベル_連続印刷.tda", pdf("x.pdf"), folder + QStringList{QStringLiteral("--strict")});
    EXPECT_EQ(strict.exit, 1);
    EXPECT_TRUE(strict.errors.contains(u8("P003"))) << strict.errors.toStdString();
    EXPECT_TRUE(strict.errors.contains(u8("JANコード"))) << strict.errors.toStdString();
}

} // namespace
