/*
 * Chooses how a printing dialog runs: an installed runner wins, SORVELA_MESSAGE_LOG makes the
 * dialog count as cancelled, and otherwise it runs modally.
 */
#include "printing/DialogRunner.h"

#include <QDialog>

TPrintDialogRunner& PrintDialogRunner() {
    static TPrintDialogRunner runner;
    return runner;
}

bool RunPrintingDialog(QDialog& dialog) {
    if (PrintDialogRunner())
        return PrintDialogRunner()(dialog);
    if (qEnvironmentVariableIsSet("SORVELA_MESSAGE_LOG"))
        return false;
    return dialog.exec() == QDialog::Accepted;
}
