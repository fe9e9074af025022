#pragma once

#include "outside/Contracts.h"
#include "objects/PriCarendar.h"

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
// The path of the numbered template chosen from the history in `databasePath`; the
// templates lie below `numberedFolder`.
std::optional<QString> SetTemplateNumDlg(const QString& databasePath, const QString& password,
                                         const QString& numberedFolder, int& number);

struct RecordSetting {
    QString RecordFile1;
    QString RecordFile2;
    int PrintType = 0;
};
bool RecordSettingDlg(RecordSetting& setting);

// The field a data field stands for, as "FieldSelectDlg" edits it; FieldState is a
// TFieldState ordinal.
struct FieldSelection {
    int CategoryNum = 0;
    QString CategoryName;
    QString FileName;
    int FieldState = 0;
};
// `recordFile` is the page's first record file; the choices come back on confirmation.
bool FieldSelectDlg(FieldSelection& selection, const QString& recordFile, const TFieldUnit* fieldUnit);

// A portal's rows (at least 1 on confirmation) and its field definition file, which is one
// of `fieldGroups`.
struct PortalSetting {
    int Rows = 10;
    QString Dataname;
};
bool PortalSettingDlg(PortalSetting& setting, const QStringList& fieldGroups);

// A table's rule counts: horizontal lines first, vertical lines second. On confirmation
// both come back within 0 to kMaxTableLines, whatever the library returned.
struct TableSetting {
    int Rows = 0;
    int Cols = 0;
};
bool SetTableDlg(TableSetting& setting);

// The QR code settings; all five come back on confirmation.
struct QRSetting {
    int Carrier = 0;
    int Mode = 0;
    int Version = 0;
    int Level = 0;
    QString Data;
};
bool QRStringCreateDlg(QRSetting& setting);

// Pen and brush as the drawing-style dialog edits them; colours are 0x00BBGGRR, styles the
// ordinals the objects keep. Corner -1: the object has no rounded corners.
struct PenBrushSetting {
    int PenStyle = 0;
    int PenWidth = 1;
    std::int32_t PenColor = 0;
    int BrushStyle = 0;
    std::int32_t BrushColor = 0;
    int Corner = -1;
};
// mode 0 pen and brush, 1 pen only, 2 brush only. On confirmation the setting and the
// custom colours come back.
bool PenBrushSetDlg(PenBrushSetting& setting, int mode, QStringList& customColors);

// The font of a text object; Style holds bold in bit 0, italic in bit 1.
struct FontSetting {
    QString FontName;
    int Size = 0;
    int Style = 0;
    std::int32_t Color = 0;
};
// `label` carries the object's other text settings in and the dialog's choices out. On
// confirmation the font and the custom colours come back.
bool FontEditDlg(TPriBase* label, FontSetting& setting, QStringList& customColors);

// A calendar's settings record, read and written in place, and its font; on confirmation
// the record, the font (kept when the dialog gave none) and the custom colours come back.
bool CarendarSetDlg(TCarenSettings& settings, QString& fontName, QStringList& customColors);

} // namespace companion
