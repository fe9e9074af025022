/*
 * Routes every message and question through an installed hook first, then a log file named by
 * SORVELA_MESSAGE_LOG, and only then a real message box. The hooks live in function-local statics
 * created on first use. The setters swap in a new hook and hand back the old one. In log mode each
 * question reads SORVELA_MESSAGE_ANSWER anew at every call.
 */
#include "canvas/UserMessages.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

ui::MessageHook& hook() {
    static ui::MessageHook h;
    return h;
}

ui::ThreeWayHook& threeWayHook() {
    static ui::ThreeWayHook h;
    return h;
}

// Returns true whenever a log path is set, even when the file cannot be opened, so no box appears
// in that case either. Newlines become a backslash and n, keeping each message on one line after
// its "ask: " or "show: " prefix.
bool logged(const QString& text, bool ask) {
    const QString path = qEnvironmentVariable("SORVELA_MESSAGE_LOG");
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (f.open(QIODevice::Append | QIODevice::WriteOnly)) {
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        f.write(((ask ? QStringLiteral("ask: ") : QStringLiteral("show: ")) + line + QLatin1Char('\n')).toUtf8());
    }
    return true;
}

QString caption() { return QStringLiteral("Sorvela"); }

} // namespace

namespace ui {

MessageHook SetMessageHook(MessageHook h) { return std::exchange(hook(), std::move(h)); }

ThreeWayHook SetThreeWayHook(ThreeWayHook h) { return std::exchange(threeWayHook(), std::move(h)); }

TAnswer AskYesNoCancel(QWidget* parent, const QString& text) {
    // A three-way hook takes precedence; a plain message hook can only give Yes or No, never
    // Cancel.
    if (threeWayHook())
        return threeWayHook()(text);
    if (hook())
        return hook()(text, true) ? anYes : anNo;
    if (logged(text, true)) {
        // "cancel" is checked first; an empty or unrecognised answer counts as Yes.
        const QString answer = qEnvironmentVariable("SORVELA_MESSAGE_ANSWER");
        if (answer.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0)
            return anCancel;
        return answer.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ? anNo : anYes;
    }
    QMessageBox box(QMessageBox::Warning, caption(), text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // A key pressed by habit must never be the answer that loses the work.
    box.setEscapeButton(cancel);
    box.exec();
    // Any outcome other than はい or いいえ, including Escape, ends as Cancel.
    if (box.clickedButton() == yes)
        return anYes;
    if (box.clickedButton() == no)
        return anNo;
    return anCancel;
}

void ShowMessage(QWidget* parent, const QString& text) {
    if (hook()) {
        hook()(text, false);
        return;
    }
    if (logged(text, false))
        return;
    QMessageBox::information(parent, caption(), text);
}

bool AskYesNo(QWidget* parent, const QString& text, TIcon icon) {
    if (hook())
        return hook()(text, true);
    if (logged(text, true))
        return qEnvironmentVariable("SORVELA_MESSAGE_ANSWER").compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    // Yes is the default button either way; the icon only chooses between an information box and a
    // warning box.
    const auto answer = icon == IconInformation
                            ? QMessageBox::information(parent, caption(), text, buttons, QMessageBox::Yes)
                            : QMessageBox::warning(parent, caption(), text, buttons, QMessageBox::Yes);
    return answer == QMessageBox::Yes;
}

} // namespace ui
