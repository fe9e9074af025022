// Name entry, numbered-template choice and record-file choice.
#include "CompanionExport.h"
#include "FrmDlg/NameEditDialog.h"
#include "FrmDlg/TemplateNumDialog.h"
#include "FrmDlg/RecordSettingDialog.h"
#include "outside/Contracts.h"
#include "io/Cp932.h"

#include <QCoreApplication>
#include <QDir>

// Returns 0 without opening anything when the output buffer is missing or has room for no more
// than one byte. Otherwise it returns 1 and writes the name only after the user accepts, so a
// cancel leaves `out` as the caller gave it.
SORVELA_COMPANION std::int16_t EditDlg(const char* caption, char* out, std::int32_t size) {
    if (!out || size <= 1)
        return 0;
    TNameEditDialog dlg(caption ? cp932::fromBuffer(caption, kNameBufferSize) : QString(), CompanionOwner());
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    cp932::copyToBuffer(dlg.name(), out, size);
    return 1;
}

SORVELA_COMPANION std::int16_t SetTemplateNumDlg(TDbConnection* connection, std::int32_t* number, char* out,
                                                 std::int32_t size) {
    // Only the database path is required here. The password and the numbered folder may be null,
    // and `text` then hands them to the dialog as empty strings.
    if (!connection || !connection->DatabasePath || !number || !out || size <= 1)
        return 0;
    auto text = [](const char* p) { return p ? cp932::fromBuffer(p, 4096) : QString(); };
    TTemplateNumDialog dlg(text(connection->DatabasePath), text(connection->Password),
                           text(connection->NumberedFolder), *number, CompanionOwner());
    // An accept that carries no template path counts as a cancel, so neither `out` nor `*number`
    // is touched.
    if (dlg.exec() != QDialog::Accepted || dlg.path().isEmpty())
        return 0;
    cp932::copyToBuffer(dlg.path(), out, size);
    *number = static_cast<std::int32_t>(dlg.id());
    return 1;
}
// The record files are chosen from the "recordfile" folder of the program; "（なし）"
// comes back as an empty name.
SORVELA_COMPANION std::int16_t RecordSettingDlg(const char* file1, const char* file2, char* out1, char* out2,
                                                std::int32_t size, std::int32_t* printType) {
    if (!out1 || !out2 || size <= 1 || !printType)
        return 0;
    // When SORVELA_HOME is set, it replaces the program's own folder as the parent of
    // "recordfile".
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
