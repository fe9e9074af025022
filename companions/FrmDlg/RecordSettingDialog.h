#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QTableWidget;

// Binds a page to its record files: the first (one label or sheet per key group) and the
// second (the detail rows of portals and totals), chosen from the program's record folder,
// each with a preview of its first rows, and the page's print type.
class TRecordSettingDialog : public QDialog {
public:
    TRecordSettingDialog(const QString& folder, const QString& file1, const QString& file2, int printType,
                         QWidget* parent);

    QString file1() const;
    QString file2() const;
    int printType() const;

    // Rows shown in a preview, and the most of a file read for it: a preview of a long
    // file costs no more than one of a short one.
    static constexpr int kPreviewRows = 20;
    static constexpr qint64 kPreviewBytes = 256 * 1024;

private:
    QComboBox* fileBox(const char* name, const QString& current);
    void showPreview(QTableWidget* table, const QString& name);

    QString mFolder;
    QStringList mNames;
    QComboBox* mFile1;
    QComboBox* mFile2;
    QComboBox* mType;
    QTableWidget* mPreview1;
    QTableWidget* mPreview2;
};
