#pragma once

#include <QString>

// The folder the program's own files are read from (settings, holidays, example
// sentences, field and record files): SORVELA_HOME when set, else the executable's folder.
// Ends in '/'.
QString ProgramFolder();
