#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int status;
    QString err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(testing_support::exeDir() + QStringLiteral("/sorvela-tool"), QStringList{QStringLiteral("render")} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(RenderTool, RefusesWhatItCannotUse) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    struct Case {
        QStringList args;
        int status;
    };
    const QList<Case> cases = {
        {{}, 2},
        {{QStringLiteral("a.tda")}, 2},                                                       // no output
        {{QStringLiteral("a.tda"), QStringLiteral("--zoom"), QStringLiteral("5"), QStringLiteral("-o"), out}, 2},
        {{QStringLiteral("a.tda"), QStringLiteral("--page"), QStringLiteral("0"), QStringLiteral("-o"), out}, 2},
        {{QStringLiteral("a.tda"), QStringLiteral("--area"), QStringLiteral("9"), QStringLiteral("-o"), out}, 2},
        {{dir.filePath(QStringLiteral("missing.tda")), QStringLiteral("-o"), out}, 1},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
