/*
 * Builds a fixed-size modeless progress dialog whose labels, bars and cancel button sit at fixed
 * pixel positions. SetMode shows or hides the second row, resizes the window, moves the button and
 * re-centres the window on the primary screen. The progress setters clamp their input before
 * passing it on. The cancel button and Escape both only set a flag and relabel the first line, and
 * close requests are ignored, so the recording that polls CancelFlg decides when the dialog goes.
 */
#include "printing/frmPrintProgress.h"

#include "printing/LabelSX.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int kWidth = 257;
// Client heights of the two modes (the window is 134 and 195 pixels with its title).
constexpr int kSingleHeight = 107;
constexpr int kDoubleHeight = 168;
} // namespace

TPrintProgressDlg::TPrintProgressDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("転送中"));
    // A title but no close, minimise or help buttons: only "キャンセル" ends it early.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    mLabel1 = new TLabelSX(this);
    mLabel1->setObjectName(QStringLiteral("Label1"));
    mLabel1->SetCaption(QStringLiteral("ページを作成中"));
    mLabel1->SetSidePos(psCenter);
    mLabel1->SetLongPos(tlCenter);
    mLabel1->setGeometry(21, 8, 214, 20);
    mBar1 = new QProgressBar(this);
    mBar1->setGeometry(21, 32, 214, 18);
    mBar1->setTextVisible(false);
    mLabel2 = new TLabelSX(this);
    mLabel2->setObjectName(QStringLiteral("Label2"));
    mLabel2->SetSidePos(psCenter);
    mLabel2->SetLongPos(tlCenter);
    mLabel2->setGeometry(21, 64, 214, 20);
    mBar2 = new QProgressBar(this);
    mBar2->setGeometry(21, 88, 214, 18);
    mBar2->setTextVisible(false);
    mCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    mCancel->setObjectName(QStringLiteral("CancelButton"));
    connect(mCancel, &QPushButton::clicked, this, &TPrintProgressDlg::Cancel);
    // Called last, once the second row and the button exist, because SetMode resizes and moves
    // them.
    SetMode(pmSingle);
}

void TPrintProgressDlg::SetMode(TProgressMode mode) {
    mMode = mode;
    const bool twin = mode == pmDouble;
    mLabel2->setVisible(twin);
    mBar2->setVisible(twin);
    setFixedSize(kWidth, twin ? kDoubleHeight : kSingleHeight);
    // The button is centred: (257 - 89) / 2 = 84; its 25-pixel height ends at 157 or 101, inside
    // the 168 or 107 pixel client height.
    mCancel->setGeometry((kWidth - 89) / 2, twin ? 132 : 76, 89, 25);
    // Re-centred on each mode change because the height changes.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TPrintProgressDlg::SetProgress(int done, int maximum) {
    // A maximum of 0 is raised to 1 so the bar shows an empty bar instead of Qt's busy indicator;
    // SetProgress(0, 0) shows 0 of 1 and SetProgress(5, 0) a full bar.
    mBar1->setMaximum(std::max(maximum, 1));
    mBar1->setValue(std::clamp(done, 0, std::max(maximum, 1)));
}

void TPrintProgressDlg::SetProgress2(int done, int maximum) {
    mBar2->setMaximum(std::max(maximum, 1));
    mBar2->setValue(std::clamp(done, 0, std::max(maximum, 1)));
}

void TPrintProgressDlg::Cancel() {
    // The flag is never reset, so a dialog once cancelled stays cancelled.
    mCancelFlg = true;
    mLabel1->SetCaption(QStringLiteral("取り消し中..."));
}

// Every close request, including the window system's, is ignored.
void TPrintProgressDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

void TPrintProgressDlg::keyPressEvent(QKeyEvent* event) {
    // Escape would close a dialog; here it is the cancel button.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}
