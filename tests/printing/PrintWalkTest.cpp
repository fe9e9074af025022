// What a print puts on paper, through sorvela-tool print: the 印刷する switch of objects,
// groups and members, and record flow's sample label.
#include "PrintFixtures.h"

#include "objects/PriGroup.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace print_fixtures;

namespace {

// A 15 mm code at (x, y) mm in the label, switched on or off.
std::unique_ptr<TPriBase> code(const char* data, QPoint pageSize, int x, int y, bool prints) {
    auto q = qr(QString::fromLatin1(data), pageSize, x * 10, y * 10);
    q->MmWidth = q->MmHeight = 150;
    q->MmToScreen(pageSize, 96);
    q->PrintCheck = prints;
    return q;
}

std::unique_ptr<TPriBase> group(std::vector<std::unique_ptr<TPriBase>> members, QPoint pageSize, bool prints) {
    auto g = std::make_unique<TPriGroup>();
    int l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
    for (auto& m : members) {
        l = std::min(l, m->Left);
        t = std::min(t, m->Top);
        r = std::max(r, m->Left + m->Width);
        b = std::max(b, m->Top + m->Height);
        g->AddMember(std::move(m));
    }
    g->SetBounds(l, t, r - l, b - t);
    g->ScreenToMm(pageSize, 96);
    g->PrintCheck = prints;
    return g;
}

int printTool(const QString& tda, const QString& pdf) {
    QProcess p;
    p.start(testing_support::exeDir() + QStringLiteral("/sorvela-tool"),
            {QStringLiteral("print"), tda, QStringLiteral("--pdf"), pdf, QStringLiteral("--dpi"), QStringLiteral("300")});
    if (!p.waitForFinished(120000))
        return -1;
    if (p.exitCode() != 0)
        ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.exitCode();
}

std::vector<std::unique_ptr<TPriBase>> list(std::unique_ptr<TPriBase> a, std::unique_ptr<TPriBase> b) {
    std::vector<std::unique_ptr<TPriBase>> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
}

} // namespace

TEST(PrintWalk, AGroupSwitchedOffPrintsNoneOfItsMembersAndAMemberSwitchedOffStaysOff) {
    TDoc doc;
    doc.PageSize = pageSizeOf(doc.Paper);
    doc.Pages.push_back(std::make_unique<TPriData>());
    const QPoint ps = doc.PageSize;
    TPriData& page = doc.page();
    page.Append(code("ON", ps, 3, 3, true));
    page.Append(code("OFF", ps, 22, 3, false));
    page.Append(group(list(code("GROUP-ON", ps, 41, 3, true), code("MEMBER-OFF", ps, 60, 3, false)), ps, true));
    page.Append(group(list(code("GROUP-OFF-1", ps, 3, 30, true), code("GROUP-OFF-2", ps, 22, 30, true)), ps, false));

    QTemporaryDir dir;
    const QString tda = dir.filePath(QStringLiteral("switch.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    const QString pdf = dir.filePath(QStringLiteral("switch.pdf"));
    ASSERT_EQ(printTool(tda, pdf), 0);

    const int dpi = 300;
    const QImage sheet = renderPdf(pdf, 1, dpi);
    std::set<QByteArray> seen;
    for (const auto& s : ZbarRead(sheet.copy(cellRect(doc.Paper, 0, 0, dpi)), TZbarLook::QR, 8))
        seen.insert(s.data);
    EXPECT_EQ(seen, (std::set<QByteArray>{"ON", "GROUP-ON"}));
}

// Record flow whose record file is not there prints its sample: one label, in the first
// cell (the start cell), and only the background in the others.
TEST(PrintWalk, RecordFlowWithoutItsRecordsPrintsTheSampleOnce) {
    for (const int start : {0, 3}) {
        TDoc doc = qrDocument(3);
        doc.page().RecordFile1 = QStringLiteral("not-loaded.txt");
        QTemporaryDir dir;
        const QString tda = dir.filePath(QStringLiteral("flow.tda"));
        ASSERT_TRUE(writeTemplate(doc, tda));
        const QString pdf = dir.filePath(QStringLiteral("flow.pdf"));
        QProcess p;
        p.start(testing_support::exeDir() + QStringLiteral("/sorvela-tool"),
                {QStringLiteral("print"), tda, QStringLiteral("--pdf"), pdf, QStringLiteral("--dpi"), QStringLiteral("300"),
                 QStringLiteral("--start-row"), QString::number(start / 2 + 1), QStringLiteral("--start-col"),
                 QString::number(start % 2 + 1)});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        std::vector<bool> expected(6, false);
        expected[size_t(start)] = true;
        EXPECT_EQ(cellsWithCode(renderPdf(pdf, 1, 300), doc.Paper, 300), expected) << start;
    }
}
