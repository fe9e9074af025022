/*
 * Finds and opens a companion shared library by base name. The constructor only records the path
 * that locate finds, loading waits until the first resolve, and the destructor unloads whatever
 * was loaded. As a result, a library that cannot be found or loaded simply makes resolve return
 * null.
 */
#include "outside/CompanionLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

struct TCompanionLibrary::Impl {
    QLibrary library;
};

QString TCompanionLibrary::locate(const char* baseName) {
    // Example: base name "FrmDlg" is looked up as "libFrmDlg.so".
    const QString file = QStringLiteral("lib") + QString::fromLatin1(baseName) + QStringLiteral(".so");
    QStringList folders;
    const QByteArray env = qgetenv("SORVELA_COMPANION_DIR");
    if (!env.isEmpty())
        folders << QString::fromLocal8Bit(env);
    // The executable's folder is searched only when a QCoreApplication exists, because
    // applicationDirPath needs one.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

TCompanionLibrary::TCompanionLibrary(const char* baseName) : mImpl(new Impl) {
    const QString path = locate(baseName);
    if (!path.isEmpty())
        mImpl->library.setFileName(path);
}

TCompanionLibrary::~TCompanionLibrary() {
    if (mImpl->library.isLoaded())
        mImpl->library.unload();
    delete mImpl;
}

void* TCompanionLibrary::resolve(const char* exportName) {
    // An empty file name means locate found nothing in the constructor.
    if (mImpl->library.fileName().isEmpty())
        return nullptr;
    // Loading happens once, on the first resolve; a failed load yields null.
    if (!mImpl->library.isLoaded() && !mImpl->library.load())
        return nullptr;
    return reinterpret_cast<void*>(mImpl->library.resolve(exportName));
}
