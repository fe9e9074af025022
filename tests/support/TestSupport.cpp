/*
 * Helpers that hold process-wide state for the length of a test: scripted companion libraries
 * chosen through environment variables, message hooks, and environment variables put back when the
 * object ends. Each helper sets its state in the constructor and takes it back in the destructor,
 * so it must outlive the calls it covers. A MessageCatcher replaces whichever hook was installed
 * before it, normally the failing one from FailOnUncaughtMessages, and reinstalls that hook when
 * it ends.
 */
#include "support/TestSupport.h"

#include "canvas/UserMessages.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testing_support {

ScriptedCompanions::ScriptedCompanions(const QStringList& answers) {
    // Answers go one per line, in the order given, into a file in this object's temporary folder,
    // which is removed with the object.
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
    // No log file, as when no dialog was called, gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void CaughtMessages::clear() {
    mList.clear();
    mClaimed = 0;
}

bool operator==(const CaughtMessages& caught, const QStringList& expected) {
    return static_cast<const QStringList&>(caught) == expected;
}

// Lets gtest print a catcher in a failed comparison; because join reads through claimed(),
// printing claims the messages too.
void PrintTo(const CaughtMessages& caught, std::ostream* os) {
    *os << "{" << caught.join(QStringLiteral(" | ")).toStdString() << "}";
}

MessageCatcher::MessageCatcher(bool answer) {
    mPrevious = ui::SetMessageHook([this, answer](const QString& text, bool ask) {
        (ask ? asked : shown).add(text);
        return answer;
    });
}

MessageCatcher::~MessageCatcher() {
    ui::SetMessageHook(std::move(mPrevious));
    // A catcher nobody reads would switch the net for unexpected messages off.
    const QStringList unreadShown = shown.unclaimed(), unreadAsked = asked.unclaimed();
    if (!unreadShown.isEmpty())
        ADD_FAILURE() << "messages shown that the test never read: "
                      << unreadShown.join(QStringLiteral(" | ")).toStdString();
    if (!unreadAsked.isEmpty())
        ADD_FAILURE() << "questions asked that the test never read: "
                      << unreadAsked.join(QStringLiteral(" | ")).toStdString();
}

void FailOnUncaughtMessages() {
    ui::SetMessageHook([](const QString& text, bool ask) {
        ADD_FAILURE() << (ask ? "unexpected question: " : "unexpected message: ") << text.toStdString();
        return false;
    });
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : mName(name), mOld(qgetenv(name)), mHadValue(qEnvironmentVariableIsSet(name)) {
    // A null array removes the variable, while an empty non-null one sets it to the empty string.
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
