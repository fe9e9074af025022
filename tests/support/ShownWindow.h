#pragma once

#include "app/MainUnit.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testing_support {

// The main window started without arguments, on its edit screen, 1004 × 820 and shown,
// with a new document on `paper` laid out and an empty file of `dir` as its chosen
// template: where the view, ruler and scroll-box tests work.
inline ::testing::AssertionResult ShowWindowWithDocument(TPrintMainForm& window, const QTemporaryDir& dir,
                                                         const TPriPaper& paper) {
    if (!window.FormCreate({}))
        return ::testing::AssertionFailure() << "the window did not start";
    window.ShowScreen(TPrintMainForm::rmEditScreen);
    const QString chosen = dir.filePath(QStringLiteral("t.tda"));
    QFile(chosen).open(QIODevice::WriteOnly);
    window.SetTemplateName(chosen);
    window.resize(1004, 820);
    window.show();
    QApplication::processEvents();
    if (!window.CreateDocument(false, paper, QString()))
        return ::testing::AssertionFailure() << "no document on the paper";
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
}

// Chooses the window's menu item or tool action of that object name, as a click would.
inline ::testing::AssertionResult TriggerAction(TPrintMainForm& window, const char* name) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    if (!action)
        return ::testing::AssertionFailure() << "no action " << name;
    // A disabled action ignores trigger(): a test that went on would pass over a dead
    // menu item without noticing.
    if (!action->isEnabled())
        return ::testing::AssertionFailure() << "the action " << name << " is disabled";
    action->trigger();
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
