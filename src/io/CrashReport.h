#pragma once

#include <QString>
#include <QStringList>

// A short report of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) in the
// user's state folder, "crash-PID.txt": the program and its version, the signal, and the
// back trace. The handler uses only calls that are safe inside it; everything it needs
// (the path, the text of the first lines) is made when it is installed. The signal then
// ends the process as it would have.
namespace io {

// Installs the handler for this process (the window program, not the tools or tests).
void InstallCrashReport(const QString& version);

// The reports of earlier runs not yet mentioned; each is mentioned once: taking them marks
// them as seen ("crash-PID.seen.txt"), and the files stay for whoever wants to read them.
QStringList TakeCrashReports();

} // namespace io
