#pragma once

#include "outside/Contracts.h"

#include <QString>
#include <QStringList>

#include <optional>

class TPriPaper;

// Typed call sites of the companion dialogs. Each returns nothing (or false) when the user
// cancelled or the library or export is missing; on confirmation the values come back
// converted from the code page. Later dialogs add their call sites here.
namespace companion {

// 16 texts of six hex digits <-> the joined 96-character form the dialogs take.
QByteArray JoinCustomColors(const QStringList& colors);
// Cuts a returned buffer into 16 texts of 6 characters; nothing when it is too short.
std::optional<QStringList> SplitCustomColors(const char* buffer);

std::optional<QString> StringEditDlg(const QString& current, int bufferSize = kStringEditBufferSize);
std::optional<QString> StrTempDlg(const QString& listPath);
// mode 0 fills a fresh paper, 1 edits a copy; the paper changes only on confirmation.
bool PaperNewSettingDlg(TPriPaper& paper, int mode);
std::optional<QString> EditDlg(const QString& caption);
std::optional<QString> SetTemplateNumDlg(const QString& databasePath, int& number);

struct RecordSetting {
    QString RecordFile1;
    QString RecordFile2;
    int PrintType = 0;
};
bool RecordSettingDlg(RecordSetting& setting);

// The QR code settings; all five come back on confirmation.
struct QRSetting {
    int Carrier = 0;
    int Mode = 0;
    int Version = 0;
    int Level = 0;
    QString Data;
};
bool QRStringCreateDlg(QRSetting& setting);

} // namespace companion
