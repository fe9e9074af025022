#include "store/UserDataFolder.h"

#include <QStandardPaths>

QString UserDataFolder() {
    // The generic location with our own name, not the application's: the companion
    // libraries and the tools run inside processes of other names and must meet the
    // program's files.
    QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty())
        root = QStringLiteral(".");
    return root + QStringLiteral("/Sorvela/");
}

QString HistoryDatabasePath() { return UserDataFolder() + QStringLiteral("settings/history.db"); }

QString NumberedTemplateFolder() { return UserDataFolder() + QStringLiteral("userdata/"); }
