#pragma once

#include <QString>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <optional>
#include <utility>

// Opens a companion library by its base name for exactly one call and releases it again,
// so a library is never held between dialogs. The folders searched, in order: the one in
// SORVELA_COMPANION_DIR (tests put a scripted library there), then the executable's folder.
class TCompanionLibrary {
public:
    TCompanionLibrary(const char* baseName);
    ~TCompanionLibrary();
    TCompanionLibrary(const TCompanionLibrary&) = delete;
    TCompanionLibrary& operator=(const TCompanionLibrary&) = delete;

    // Null when the library or the export is missing.
    void* resolve(const char* exportName);

    // The path a base name resolves to, or empty when no folder has it.
    static QString locate(const char* baseName);

private:
    struct Impl;
    Impl* mImpl;
};

// Calls `exportName` of library `baseName` with `args`; nothing when either is missing,
// which every caller treats as the user cancelling.
template <typename Fn, typename... Args>
auto CallCompanion(const char* baseName, const char* exportName, Args&&... args)
    -> std::optional<decltype(std::declval<Fn>()(std::forward<Args>(args)...))> {
    TCompanionLibrary lib(baseName);
    auto fn = reinterpret_cast<Fn>(lib.resolve(exportName));
    if (!fn)
        return std::nullopt;
    // The caller's window gets the keyboard back when the dialog closes, also where no
    // window manager hands it back (Ctrl+Z right after an edit must reach the editor).
    QPointer<QWindow> caller = QGuiApplication::focusWindow();
    auto result = fn(std::forward<Args>(args)...);
    if (caller && caller->isVisible())
        caller->requestActivate();
    return result;
}
