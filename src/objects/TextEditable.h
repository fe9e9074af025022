#pragma once

#include <QFont>
#include <QString>

// Implemented by the kinds whose text the in-place editor of input mode can change
// (text labels and fields), so the canvas needs no knowledge of either class.
class TTextEditable {
public:
    virtual ~TTextEditable() = default;
    virtual QString EditorText() const = 0;
    // A label takes it as its text; a field also as its direct string.
    virtual void SetEditorText(const QString& text) = 0;
    // Lines of the current layout; 0 when there is no text.
    virtual int EditorLineCount() const = 0;
    virtual QFont EditorFont() const = 0;
    // The stored font size in points, which the editor scales to its own height.
    virtual int EditorFontSize() const = 0;
    virtual void RelayoutText(int screenInch) = 0;
};
