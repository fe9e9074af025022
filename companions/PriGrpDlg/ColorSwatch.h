#pragma once

// The colour pieces the graphic and the text dialogs share: a button that shows its
// colour and opens the colour dialog, and the custom colours the caller hands over.
// Colours travel as 0x00BBGGRR and custom colours as six hexadecimal digits of that value.

#include <QColor>
#include <QColorDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>

namespace swatch {

inline QColor toColor(std::int32_t c) {
    // Negative values name a system colour; the dialogs offer them as black.
    if (c < 0)
        return Qt::black;
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

inline std::int32_t fromColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// 16 texts of six digits, joined without separators, into the colour dialog's custom colours.
// A text that is not a number leaves its place as it is.
inline void loadCustomColors(const char* joined) {
    if (!joined)
        return;
    const QByteArray all(joined, static_cast<qsizetype>(strnlen(joined, 96)));
    for (int i = 0; i < 16 && (i + 1) * 6 <= all.size(); ++i) {
        bool ok = false;
        const int v = all.mid(i * 6, 6).toInt(&ok, 16);
        if (ok)
            QColorDialog::setCustomColor(i, toColor(v));
    }
}

// The colour dialog's custom colours back into the caller's 100-byte buffer.
inline void storeCustomColors(char* out) {
    if (!out)
        return;
    QByteArray all;
    for (int i = 0; i < 16; ++i)
        all += QByteArray::number(fromColor(QColorDialog::customColor(i)), 16).toUpper().rightJustified(6, '0');
    std::memcpy(out, all.constData(), 96);
    out[96] = '\0';
}

// A push button showing a swatch of its colour; a click opens the colour dialog.
class TColorButton : public QPushButton {
public:
    // `shown` is how a system colour looks where the caller can tell; otherwise black.
    TColorButton(std::int32_t color, const QString& title, QWidget* parent, const QColor& shown = QColor())
        : QPushButton(parent), mColor(shown.isValid() ? shown : toColor(color)), mValue(color), mTitle(title) {
        setIconSize(QSize(48, 16));
        setToolTip(title);
        connect(this, &QPushButton::clicked, this, [this] {
            const QColor c = QColorDialog::getColor(mColor, this, mTitle);
            if (c.isValid()) {
                mColor = c;
                mValue = fromColor(c);
                refresh();
                if (changed)
                    changed();
            }
        });
        refresh();
    }
    QColor color() const { return mColor; }
    // The value handed in until the user picks a colour, so a system colour survives a
    // dialog that did not touch it.
    std::int32_t value() const { return mValue; }
    std::function<void()> changed;

private:
    void refresh() {
        QPixmap p(iconSize());
        p.fill(mColor);
        QPainter painter(&p);
        painter.setPen(Qt::gray);
        painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
        painter.end();
        setIcon(QIcon(p));
        setText(QStringLiteral("色の選択..."));
    }
    QColor mColor;
    std::int32_t mValue;
    QString mTitle;
};

} // namespace swatch
