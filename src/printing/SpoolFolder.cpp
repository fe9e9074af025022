#include "printing/SpoolFolder.h"

#include "io/UserFolders.h"
#include "printing/PrinterUtils.h"

#include <QDir>

namespace {

// A name in the user's spool folder, made when missing; when it cannot be, `why` says so
// and the name, whose folder is not there, is one nothing can be made at.
QString templateFor(const QString& kind, QString& why) {
    const QString spool = userfolders::SpoolFolder();
    if (userfolders::MakePrivateFolder(spool, &why))
        io::SweepLeftovers(spool, QStringLiteral("sorvela-(?:print|job)-(\\d+)-.+"));
    return QDir(spool).filePath(io::RunName(QStringLiteral("sorvela-%1-").arg(kind), QStringLiteral("-XXXXXX")));
}

} // namespace

TSpoolFolder::TSpoolFolder(const QString& kind) : mDir(templateFor(kind, mWhy)) {
    if (mWhy.isEmpty() && !mDir.isValid())
        mWhy = QStringLiteral("%1: %2").arg(userfolders::SpoolFolder(), mDir.errorString());
    if (!mWhy.isEmpty())
        throw EPrinterError(QStringLiteral("一時フォルダを作れません: %1").arg(mWhy).toStdString());
    mGuard.Reset(mDir.path(), io::TTempKind::Folder);
}
