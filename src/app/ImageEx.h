#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The picture control of the wizard and its cards: one picture drawn once (fitted,
// stretched or centred) or tiled across the control, with the pointer's entering and
// leaving reported. A picture whose device pixel ratio is above 1 is drawn at its logical
// size, so pictures made for high-density screens stay sharp there and the same size
// elsewhere.
class TImage_Ex : public QWidget {
    Q_OBJECT
public:
    explicit TImage_Ex(QWidget* parent = nullptr);

    // The picture shown; a null image shows nothing (the parent's background shows
    // through).
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return mPicture; }
    bool HasPicture() const { return !mPicture.isNull(); }

    bool Center = false;
    bool Stretch = false;
    bool Proportional = false;
    bool Transparent = false;
    // Tile the picture at its natural size, row by row from the top left.
    bool BltLoop = false;
    // The picture pack index of the control's first picture; also what handlers read.
    int Tag = 0;
    // A template path the control carries (the card buttons).
    QString Path;

    // Where the picture is drawn inside the control, by the fitting rules (not for tiling).
    static QRect FitRect(QSize picture, QSize control, bool center, bool stretch, bool proportional);

signals:
    void MouseEnter();
    void MouseLeave();
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage mPicture;
    // The picture scaled for the last target size and screen density.
    QPixmap mScaled;
    QSize mScaledFor;
    qreal mScaledRatio = 0;
};
