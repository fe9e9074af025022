/*
 * Runs a built program from the executable folder as a child process with a message log of its
 * own, waits for it, and gathers its exit code, output and logged messages into a ToolRun. A
 * timeout or a message the options did not expect adds a test failure but still returns what was
 * gathered.
 */
#include "support/ToolRun.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testing_support {

ToolRun RunTool(const QStringList& args, const ToolOptions& options) {
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("messages.log"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORVELA_MESSAGE_LOG"), log);
    // Applied after the log path, so an entry here overrides it as well as the inherited
    // environment.
    for (auto it = options.env.cbegin(); it != options.env.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QDir(exeDir()).filePath(options.program), args);
    ToolRun run;
    // On a timeout the child is killed and status keeps -1; a crash also leaves -1, since only a
    // normal exit copies the code.
    if (!p.waitForFinished(options.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << options.program.toStdString() << " did not end within " << options.timeoutMs << " ms";
    } else if (p.exitStatus() == QProcess::NormalExit) {
        run.status = p.exitCode();
    }
    run.out = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    QFile f(log);
    if (f.open(QIODevice::ReadOnly))
        run.messages = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!options.expectMessages && !run.messages.isEmpty())
        ADD_FAILURE() << options.program.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString()
                      << " showed messages nobody expected:\n"
                      << run.messages.join(QLatin1Char('\n')).toStdString();
    return run;
}

} // namespace testing_support
