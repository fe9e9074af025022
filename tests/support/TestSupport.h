#pragma once

#include "store/PriPaper.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// Collects the messages shown through ui:: for the life of the object; questions get
// `answer`.
class MessageCatcher {
public:
    explicit MessageCatcher(bool answer = true);
    ~MessageCatcher();
    QStringList shown;
    QStringList asked;
};

} // namespace testing_support
