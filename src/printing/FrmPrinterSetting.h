#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "printing/PrinterUtils.h"

class QListWidget;
class QPushButton;

// A printer profile: which printer a print goes to, and from which tray. The file is
// little-endian: magic 65449, kind (1 by index, 2 by name, 3 by name and tray), the
// index or the name's byte length and code page 932 bytes, the tray (kind 3), end 65448.
struct TPrinterProfile {
    int Kind = 3;
    int Index = 0;
    QString Name;
    int Bin = -1; // a bin number, -1 none
};
QByteArray ProfileBytes(const TPrinterProfile& profile);
// False for anything but a whole profile with its magic, a known kind and the end marker.
bool ParseProfile(const QByteArray& bytes, TPrinterProfile& profile);

// "プリンタ設定ダイアログ": the installed printers and the trays of the one chosen, from
// which the profile of an unattended print is made and saved; and the profile's reader
// and the step that makes a profile's printer current.
class TFrmPrinterSettingDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrinterSettingDlg(QWidget* parent = nullptr);

    // The printers CUPS lists, in its order.
    void ListPrinters(QStringList& items) const;
    // Reads every listed printer's trays and shows the first printer's.
    void PrepareBins();
    // Writes the chosen printer and tray as a kind-3 profile and puts the printer's name
    // on the clipboard; true when written (the old file stays when it is not).
    bool SaveProfile(const QString& path);
    // Keeps the profile when `path` holds a whole one; otherwise false with the reason in
    // `why` (when given): missing, not a regular file, too large, or not a profile.
    bool LoadProfile(const QString& path, QString* why = nullptr);
    // Makes the loaded profile's printer current with its default settings and its tray;
    // false (nothing changed) when that printer is not there.
    bool ApplyProfile();
    const TPrinterProfile& Profile() const { return mProfile; }

    QListWidget* PrinterList() const { return mPrinters; }
    QListWidget* BinList() const { return mBins; }
    QPushButton* OkButton() const { return mOk; }

private:
    void PrinterClicked();

    TPrinterProfile mProfile;
    QListWidget* mPrinters = nullptr;
    QListWidget* mBins = nullptr;
    QPushButton* mOk = nullptr;
    std::vector<TBinNames> mBinNames;
    std::vector<TBinNums> mBinNums;
};
