#pragma once

#include <functional>

class QDialog;

// How the modal dialogs of printing are shown: through a runner a test installs, else
// modally. With nobody there to answer (SORVELA_MESSAGE_LOG set, as for message boxes)
// a dialog counts as cancelled, so an unattended start never waits on one.
using TPrintDialogRunner = std::function<bool(QDialog&)>;
TPrintDialogRunner& PrintDialogRunner();
// True when the dialog was confirmed.
bool RunPrintingDialog(QDialog& dialog);
