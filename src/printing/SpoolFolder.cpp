#include "printing/SpoolFolder.h"

#include "printing/PrinterUtils.h"

#include <QDir>

namespace {

QString templateFor(const QString& kind) {
    io::SweepLeftovers(QDir::tempPath(), QStringLiteral("sorvela-(?:print|job)-(\\d+)-.+"));
    return QDir::temp().filePath(io::RunName(QStringLiteral("sorvela-%1-").arg(kind), QStringLiteral("-XXXXXX")));
}

} // namespace

TSpoolFolder::TSpoolFolder(const QString& kind) : mDir(templateFor(kind)) {
    if (!mDir.isValid())
        throw EPrinterError(QStringLiteral("一時フォルダを作れません: %1: %2")
                                .arg(QDir::tempPath(), mDir.errorString())
                                .toStdString());
    mGuard.Reset(mDir.path(), io::TTempKind::Folder);
}
