#include "objects/FontAliases.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SORVELA_SCREEN_DPI", "96");
    // A message no test catches must not wait for a person: it goes to a log in the
    // temporary folder instead of a box.
    if (qEnvironmentVariableIsEmpty("SORVELA_MESSAGE_LOG"))
        qputenv("SORVELA_MESSAGE_LOG", QDir::temp().filePath(QStringLiteral("sorvela-test-messages.log")).toLocal8Bit());
    InstallFontAliases();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
