#pragma once

#include "canvas/PaintTypes.h"
#include "objects/PriTypes.h"

#include <QPoint>
#include <QString>

class QWidget;
class TCanvasSettings;
class TPriBase;
class TPriDocument;

// What the editing commands and creation tools need of whoever runs them besides the
// document: where dialogs and messages go, the view's size for drag frames, the gesture
// state a command leaves behind, and the window's preferences. The canvas is the host.
class TEditHost {
public:
    virtual TPriDocument& Document() = 0;
    // The window dialogs belong to; may be null.
    virtual QWidget* DialogParent() = 0;
    // A numbered message of the message table, or a text of its own.
    virtual void ShowMessageNumber(int number) = 0;
    virtual void ShowMessageText(const QString& text) = 0;
    // The drawing mode the canvas is in.
    virtual TBltMode EditMode() const = 0;
    // View pixels of the whole page, for drag frames.
    virtual QPoint ViewSize() const = 0;
    // The object that leads the gesture (null: none) and the mouse state a command leaves.
    virtual TPriBase* Current() const = 0;
    virtual void SetCurrent(TPriBase* object) = 0;
    virtual void SetMouseState(TMouseNum state) = 0;
    // Where a paste lands: the last press, layout pixels.
    virtual QPoint PastePoint() const = 0;
    // The grid, margin frame, font of new text and custom colours.
    virtual TCanvasSettings& Settings() = 0;

protected:
    ~TEditHost() = default;
};
