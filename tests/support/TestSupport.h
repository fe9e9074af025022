#pragma once

#include "store/PriPaper.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// Paths the tests reach through CMake, never through relative climbing.
namespace testing_support {

inline QString fixture(const char* name) { return QStringLiteral(SORVELA_FIXTURES "/") + QString::fromUtf8(name); }
inline QString exeDir() { return QStringLiteral(SORVELA_EXE_DIR); }
inline QString scriptedDir() { return QStringLiteral(SORVELA_SCRIPTED_DIR); }

// A sheet that is one label of width x height (0.1 mm). Not portrait: a single label is
// designed turned, so the page is height x width.
inline TPriPaper SingleLabelPaper(int width, int height, bool portrait = true) {
    TPriPaper p;
    p.Portrait = portrait ? 1 : 0;
    p.Columns = 1;
    p.Rows = 1;
    p.SheetWidth = p.LabelWidth = width;
    p.SheetHeight = p.LabelHeight = height;
    return p;
}

// Points the companion loader at the scripted libraries with the given answer lines for
// the life of the object, and reads back what the dialogs were called with.
class ScriptedCompanions {
public:
    explicit ScriptedCompanions(const QStringList& answers);
    ~ScriptedCompanions();
    // Lines "Export|arg=value|..." in call order.
    QStringList calls() const;

private:
    QTemporaryDir mDir;
};

// The messages of one kind a catcher took. Reading them claims them, and so does clearing
// them (a test that clears has said it is done with them).
class CaughtMessages {
public:
    bool isEmpty() const { return claimed().isEmpty(); }
    qsizetype size() const { return claimed().size(); }
    QString join(const QString& separator) const { return claimed().join(separator); }
    QString join(QChar separator) const { return claimed().join(separator); }
    const QString& operator[](qsizetype i) const { return claimed()[i]; }
    QString value(qsizetype i) const { return claimed().value(i); }
    operator const QStringList&() const { return claimed(); }
    void clear();
    void add(const QString& text) { mList.append(text); }
    // The messages no read has claimed yet.
    QStringList unclaimed() const { return mList.mid(mClaimed); }

private:
    const QStringList& claimed() const {
        mClaimed = mList.size();
        return mList;
    }
    QStringList mList;
    mutable qsizetype mClaimed = 0;
};
bool operator==(const CaughtMessages& caught, const QStringList& expected);
void PrintTo(const CaughtMessages& caught, std::ostream* os);

// Collects the messages shown through ui:: for the life of the object; questions get
// `answer`. Outside a catcher, a message fails the running test, and so does a message a
// catcher took that the test never read: every message a test causes is one it expects
// and looks at.
class MessageCatcher {
public:
    explicit MessageCatcher(bool answer = true);
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;
    CaughtMessages shown;
    CaughtMessages asked;

private:
    std::function<bool(const QString&, bool)> mPrevious;
};

// Installs the hook that fails a test on a message nobody catches (the test main does).
void FailOnUncaughtMessages();

// Puts a global hook (a chooser, a runner, a flag) back however the test ends: a failed
// assertion that returns early must not leave the next test with this one's stand-in.
class OnExit {
public:
    explicit OnExit(std::function<void()> undo) : mUndo(std::move(undo)) {}
    ~OnExit() {
        if (mUndo)
            mUndo();
    }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    std::function<void()> mUndo;
};

// Sets (or, with a null value, removes) an environment variable for the life of the
// object and puts the old value back however the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* mName;
    QByteArray mOld;
    bool mHadValue;
};

// Points the companion loader at the real libraries beside the executable for the life of
// the object.
class RealCompanions {
    ScopedEnv mDir{"SORVELA_COMPANION_DIR", exeDir().toLocal8Bit()};
};

} // namespace testing_support
