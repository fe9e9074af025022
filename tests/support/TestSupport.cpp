#include "support/TestSupport.h"

#include "canvas/UserMessages.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testing_support {

ScriptedCompanions::ScriptedCompanions(const QStringList& answers) {
    QFile f(mDir.filePath(QStringLiteral("script.txt")));
    f.open(QIODevice::WriteOnly);
    for (const QString& a : answers)
        f.write((a + QLatin1Char('\n')).toUtf8());
    f.close();
    qputenv("SORVELA_COMPANION_DIR", scriptedDir().toLocal8Bit());
    qputenv("SORVELA_COMPANION_SCRIPT", mDir.filePath(QStringLiteral("script.txt")).toLocal8Bit());
    qputenv("SORVELA_COMPANION_LOG", mDir.filePath(QStringLiteral("log.txt")).toLocal8Bit());
}

ScriptedCompanions::~ScriptedCompanions() {
    qunsetenv("SORVELA_COMPANION_DIR");
    qunsetenv("SORVELA_COMPANION_SCRIPT");
    qunsetenv("SORVELA_COMPANION_LOG");
}

QStringList ScriptedCompanions::calls() const {
    QFile f(mDir.filePath(QStringLiteral("log.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

MessageCatcher::MessageCatcher(bool answer) {
    mPrevious = ui::SetMessageHook([this, answer](const QString& text, bool ask) {
        (ask ? asked : shown).append(text);
        return answer;
    });
}

MessageCatcher::~MessageCatcher() { ui::SetMessageHook(std::move(mPrevious)); }

void FailOnUncaughtMessages() {
    ui::SetMessageHook([](const QString& text, bool ask) {
        ADD_FAILURE() << (ask ? "unexpected question: " : "unexpected message: ") << text.toStdString();
        return false;
    });
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : mName(name), mOld(qgetenv(name)), mHadValue(qEnvironmentVariableIsSet(name)) {
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (mHadValue)
        qputenv(mName, mOld);
    else
        qunsetenv(mName);
}

} // namespace testing_support
