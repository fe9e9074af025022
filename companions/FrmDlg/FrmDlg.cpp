// Name entry, numbered-template choice and record-file choice. Each comes with the
// command that uses it; until then it cancels.
#include "CompanionExport.h"
#include "FrmDlg/RecordSettingDialog.h"
#include "outside/Contracts.h"
#include "io/Cp932.h"

#include <QCoreApplication>
#include <QDir>

SORVELA_COMPANION std::int16_t EditDlg(const char*, char*, std::int32_t) { return 0; }
SORVELA_COMPANION std::int16_t SetTemplateNumDlg(TDbConnection*, std::int32_t*, char*, std::int32_t) { return 0; }
// The record files are chosen from the "recordfile" folder of the program; "（なし）"
// comes back as an empty name.
SORVELA_COMPANION std::int16_t RecordSettingDlg(const char* file1, const char* file2, char* out1, char* out2,
                                                std::int32_t size, std::int32_t* printType) {
    if (!out1 || !out2 || size <= 1 || !printType)
        return 0;
    QString home = qEnvironmentVariable("SORVELA_HOME");
    if (home.isEmpty())
        home = QCoreApplication::applicationDirPath();
    TRecordSettingDialog dlg(QDir(home).filePath(QStringLiteral("recordfile")), cp932::fromBuffer(file1, size),
                             cp932::fromBuffer(file2, size), *printType, CompanionOwner());
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    cp932::copyToBuffer(dlg.file1(), out1, size);
    cp932::copyToBuffer(dlg.file2(), out2, size);
    *printType = dlg.printType();
    return 1;
}
