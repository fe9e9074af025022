// Draws the interface pictures of the wizard and writes them as the picture pack.
// Simple flat pictures with their Japanese captions; index i is what the controls
// whose Tag is i show.
#include "objects/FontAliases.h"
#include "store/ImagePack.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

const QColor kInk(0x33, 0x3a, 0x44);
const QColor kAccent(0x2b, 0x6c, 0xb0);
const QColor kPaper(0xf6, 0xf4, 0xef);

QFont uiFont(int px, bool bold = false) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QByteArray jpeg(const QImage& img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "JPEG");
    w.setQuality(92);
    w.write(img.convertToFormat(QImage::Format_RGB32));
    return bytes;
}

QImage canvas(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QImage sideTop() {
    QImage img = canvas(180, 200, kAccent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, kAccent.lighter(130));
    g.setColorAt(1, kAccent);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.setFont(uiFont(28, true));
    p.drawText(QRect(0, 40, 180, 50), Qt::AlignCenter, QStringLiteral("Sorvela"));
    p.setFont(uiFont(14));
    p.drawText(QRect(0, 95, 180, 30), Qt::AlignCenter, QStringLiteral("ラベル・ジャケット印刷"));
    return img;
}

QImage tile(const QColor& base, const QColor& line) {
    QImage img = canvas(32, 32, base);
    QPainter p(&img);
    p.setPen(line);
    p.drawLine(0, 31, 31, 31);
    return img;
}

// A button face in one of its states: 0 normal, 1 selected, 2 pressed, 3 hover.
QImage button(int w, int h, const QString& text, int state) {
    const QColor fills[] = {QColor(0xe8, 0xec, 0xf1), kAccent, kAccent.darker(130), QColor(0xd3, 0xe2, 0xf2)};
    const QColor inks[] = {kInk, Qt::white, Qt::white, kInk};
    QImage img = canvas(w, h, kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kAccent.darker(110), 1));
    p.setBrush(fills[state]);
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 6, 6);
    p.setPen(inks[state]);
    p.setFont(uiFont(h >= 40 ? 16 : 13, true));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, text);
    return img;
}

QImage caption(const QString& text) {
    QImage img = canvas(110, 24, kPaper);
    QPainter p(&img);
    p.setPen(kInk);
    p.setFont(uiFont(14, true));
    p.drawText(QRect(8, 0, 102, 24), Qt::AlignVCenter | Qt::AlignLeft, text);
    return img;
}

QImage card() {
    QImage img = canvas(180, 230, Qt::white);
    QPainter p(&img);
    p.setPen(QColor(0xc8, 0xcc, 0xd2));
    p.drawRect(0, 0, 179, 229);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    InstallFontAliases();
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: sorvela-packmaker OUT.ims\n", stderr);
        return 2;
    }
    std::vector<QImage> images;
    images.push_back(sideTop());                                           // 0
    images.push_back(tile(QColor(0xe9, 0xed, 0xf2), QColor(0xe1, 0xe6, 0xec))); // 1
    for (const QString& t : {QStringLiteral("テンプレート選択"), QStringLiteral("入力・編集")}) {
        images.push_back(button(180, 48, t, 2)); // 2, 4: pressed
        images.push_back(button(180, 48, t, 1)); // 3, 5: active
    }
    images.push_back(tile(kPaper, kPaper.darker(104)));                    // 6
    for (const QString& t : {QStringLiteral("タイトル"), QStringLiteral("サブタイトル"), QStringLiteral("日付"),
                             QStringLiteral("作成者"), QStringLiteral("メモ1"), QStringLiteral("メモ2")})
        images.push_back(caption(t));                                      // 7-12
    images.push_back(tile(QColor(0xf2, 0xf4, 0xf7), QColor(0xea, 0xed, 0xf1))); // 13
    for (const QString& t : {QStringLiteral("ユーザー"), QStringLiteral("ディスク"), QStringLiteral("ジャケット")})
        for (int state = 0; state < 4; ++state)
            images.push_back(button(130, 44, t, state));                   // 14-25
    images.push_back(card());                                              // 26
    for (const QString& t : {QStringLiteral("編集"), QStringLiteral("印刷")}) {
        images.push_back(button(80, 28, t, 0)); // 27, 30: normal
        images.push_back(button(80, 28, t, 2)); // 28, 31: pressed
        images.push_back(button(80, 28, t, 3)); // 29, 32: hover
    }
    std::vector<QByteArray> jpegs;
    for (const QImage& img : images)
        jpegs.push_back(jpeg(img));
    if (!TImagePack::Write(QString::fromLocal8Bit(argv[1]), jpegs)) {
        std::fprintf(stderr, "sorvela-packmaker: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
