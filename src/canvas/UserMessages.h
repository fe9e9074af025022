#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box the program shows goes through here, so a run without a person
// (tests, unattended start commands under CI) never blocks. When SORVELA_MESSAGE_LOG names
// a file, each message is appended to it as one line instead of being shown, and
// questions take the answer in SORVELA_MESSAGE_ANSWER ("no" for No, anything else Yes).
namespace ui {

void ShowMessage(QWidget* parent, const QString& text);
enum TIcon { IconWarning, IconInformation };
// A question with Yes and No, shown as a warning unless told; true for Yes.
bool AskYesNo(QWidget* parent, const QString& text, TIcon icon = IconWarning);

// A question that guards unsaved work: はい, いいえ and キャンセル, where Escape (or closing
// the box) is キャンセル. Without a person the answer is SORVELA_MESSAGE_ANSWER's ("no",
// "cancel", else Yes); a message hook answers it as a Yes/No question unless a three-way
// hook is set.
enum TAnswer { anYes, anNo, anCancel };
TAnswer AskYesNoCancel(QWidget* parent, const QString& text);
using ThreeWayHook = std::function<TAnswer(const QString& text)>;
ThreeWayHook SetThreeWayHook(ThreeWayHook hook);

// Tests inside one process may take the messages themselves; `ask` is true for
// questions and the hook's result is the answer. An empty hook restores the default.
// Returns the hook it replaces, so a hook can be put back when its owner is done.
using MessageHook = std::function<bool(const QString& text, bool ask)>;
MessageHook SetMessageHook(MessageHook hook);

} // namespace ui
