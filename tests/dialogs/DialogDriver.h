#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QTimer>

#include <functional>

// Drives a companion's dialog the way a person would: once the dialog is up (inside its
// own event loop) `drive` sets its widgets; returning true presses OK, false キャンセル.
namespace dialog_driver {

inline void WhenDialogOpens(std::function<bool(QDialog&)> drive) {
    QTimer::singleShot(0, [drive] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        const bool ok = drive(*dlg);
        if (!dlg->isVisible())
            return;
        if (ok) {
            if (auto* button = dlg->findChild<QAbstractButton*>(QStringLiteral("ok")))
                button->click();
        }
        // OK may refuse: the dialog then stays open and is cancelled.
        if (dlg->isVisible())
            dlg->reject();
    });
}

// Clicks `button` and answers the colour dialog it opens with `color`.
inline void PickColor(QAbstractButton* button, const QColor& color) {
    QTimer::singleShot(0, [color] {
        if (auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            dlg->setCurrentColor(color);
            dlg->accept();
        }
    });
    button->click();
}

template <typename T>
T* Find(QDialog& dlg, const char* name) {
    return dlg.findChild<T*>(QLatin1String(name));
}

} // namespace dialog_driver
