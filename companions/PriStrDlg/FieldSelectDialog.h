#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TFieldUnit;

// Chooses the field a data field stands for: a field definition file, one of its lines
// (its index is the record column, 0 the key) and what the value prints as. Opens on the
// line named `categoryName` at index `category` when some file has it.
class TFieldSelectDialog : public QDialog {
public:
    TFieldSelectDialog(const TFieldUnit& unit, int category, const QString& categoryName, const QString& recordFile,
                       int fieldState, QWidget* parent);

    int category() const;
    QString categoryName() const;
    QString fileName() const;
    int fieldState() const; // a TFieldState ordinal

    // The field's name in a definition line: the text before the first comma, without
    // surrounding quotes; what follows is a note for this dialog only.
    static QString FieldNameOfLine(const QString& line);

private:
    void showFile(int index);
    void updateOk();

    const TFieldUnit& mUnit;
    QListWidget* mFiles;
    QListWidget* mLines;
    QComboBox* mKind;
    QLabel* mSample;
    QPushButton* mOk;
};
