#pragma once

#define SORVELA_COMPANION extern "C" __attribute__((visibility("default")))

#include <QApplication>
#include <QWidget>

// The dialogs belong to the window that called them, as a dialog of a library does: they
// open over it, stay above it and give it back the keyboard when they close.
inline QWidget* CompanionOwner() { return QApplication::activeWindow(); }
