#pragma once

#include <QDialog>

#include <cstdint>

class QProgressBar;
class QPushButton;
class TLabelSX;

enum TProgressMode : std::uint8_t { pmSingle, pmDouble };

// The modeless "転送中" window of a recording: one bar (two in double mode) and a cancel
// button whose press the recording polls through CancelFlg. It cannot be closed any
// other way.
class TPrintProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrintProgressDlg(QWidget* parent = nullptr);

    TProgressMode Mode() const { return mMode; }
    void SetMode(TProgressMode mode);
    bool CancelFlg() const { return mCancelFlg; }
    // Bar 1 (or bar 2) shows done of maximum.
    void SetProgress(int done, int maximum);
    void SetProgress2(int done, int maximum);

    TLabelSX* Label1() const { return mLabel1; }
    QPushButton* CancelButton() const { return mCancel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Cancel();

    TProgressMode mMode = pmSingle;
    bool mCancelFlg = false;
    TLabelSX* mLabel1 = nullptr;
    TLabelSX* mLabel2 = nullptr;
    QProgressBar* mBar1 = nullptr;
    QProgressBar* mBar2 = nullptr;
    QPushButton* mCancel = nullptr;
};
