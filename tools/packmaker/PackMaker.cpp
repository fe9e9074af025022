// Draws the interface pictures of the wizard and writes them as the picture pack: index i
// is what the controls whose Tag is i show. Every picture is drawn at twice its size and
// stored at 192 dpi, so it stays sharp on a screen scaled to 200 % and is reduced with a
// proper filter at 100 %. Pictures that lie next to each other in the window share their
// ground colours exactly, since JPEG has no transparency.
#include "objects/FontAliases.h"
#include "store/ImagePack.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kScale = 2;

const QColor kInk(0x2d, 0x34, 0x3e);
const QColor kSoftInk(0x5b, 0x65, 0x72);
const QColor kAccent(0x1f, 0x6f, 0xb5);
const QColor kAccentDark(0x17, 0x52, 0x87);
const QColor kHoverTint(0xdc, 0xea, 0xf7);
const QColor kGround(0xe8, 0xec, 0xf1);    // 1: side bar below its head, choice screen
const QColor kShelf(0xf3, 0xf5, 0xf8);     // 13: behind the cards
const QColor kStrip(0xfa, 0xf8, 0xf3);     // 6: input strip
const QColor kFace(0xff, 0xff, 0xff);      // button faces, cards
const QColor kLine(0xc3, 0xcb, 0xd5);
const QColor kHead1(0x23, 0x4a, 0x73), kHead2(0x1f, 0x6f, 0xb5);

QFont uiFont(int px, bool bold = false) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(int(px));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// A picture of w x h logical pixels, drawn by `paint` in logical coordinates.
QImage picture(int w, int h, const QColor& ground, const std::function<void(QPainter&)>& paint) {
    QImage img(w * kScale, h * kScale, QImage::Format_RGB32);
    img.fill(ground);
    // 192 dpi: the program reads the ratio of pixels to logical size from it.
    const int dpm = qRound(96.0 * kScale / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
    paint(p);
    return img;
}

QByteArray jpeg(const QImage& img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "JPEG");
    // High quality without chroma halving: coloured text edges stay clean.
    w.setQuality(95);
    w.setSubType("4:4:4");
    w.write(img);
    return bytes;
}

// Button look by state.
enum TState { stNormal, stSelected, stPressed, stHover };

struct TLook {
    QColor fill, border, ink, icon;
};

TLook lookOf(TState s) {
    switch (s) {
    case stSelected: return {kAccent, kAccentDark, Qt::white, Qt::white};
    case stPressed: return {kAccentDark, kAccentDark.darker(120), Qt::white, Qt::white};
    case stHover: return {kHoverTint, kAccent, kInk, kAccent};
    case stNormal: break;
    }
    return {kFace, kLine, kInk, kSoftInk};
}

void face(QPainter& p, const QRectF& r, const TLook& look, qreal radius = 8) {
    // A soft shadow below lifts the face off its ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawRoundedRect(r.translated(0, 1.5), radius, radius);
    p.setBrush(look.fill);
    p.setPen(QPen(look.border, 1));
    p.drawRoundedRect(r, radius, radius);
}

// Small line icons drawn into a box of 24 x 24 at `at`.
void icon(QPainter& p, const QString& kind, QPointF at, const QColor& c) {
    p.save();
    p.translate(at);
    QPen pen(c, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (kind == QLatin1String("disc")) {
        p.drawEllipse(QPointF(12, 12), 11, 11);
        p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 100 * 16, 50 * 16);
    } else if (kind == QLatin1String("cover")) {
        p.drawRoundedRect(QRectF(2, 3, 20, 18), 2, 2);
        p.drawLine(QPointF(6, 3), QPointF(6, 21));
        p.drawLine(QPointF(10, 9), QPointF(18, 9));
        p.drawLine(QPointF(10, 13), QPointF(16, 13));
    } else if (kind == QLatin1String("user")) {
        p.drawRoundedRect(QRectF(2, 6, 20, 15), 2, 2);
        p.drawLine(QPointF(2, 9), QPointF(9, 9));
        p.drawLine(QPointF(9, 9), QPointF(11, 6));
        p.drawEllipse(QPointF(12, 14), 2.6, 2.6);
    } else if (kind == QLatin1String("edit")) {
        p.drawLine(QPointF(5, 19), QPointF(17, 7));
        p.drawLine(QPointF(14, 4), QPointF(20, 10));
        p.drawLine(QPointF(4, 20), QPointF(7, 20));
    } else if (kind == QLatin1String("print")) {
        p.drawRect(QRectF(7, 3, 10, 6));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 7));
    } else if (kind == QLatin1String("choose")) {
        for (int y : {4, 13})
            for (int x : {4, 13})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
    }
    p.restore();
}

// A button of w x h with an icon and its caption, in one state, on `ground`.
QImage button(int w, int h, const QString& text, const QString& iconKind, TState state, const QColor& ground,
              int fontPx) {
    return picture(w, h, ground, [&](QPainter& p) {
        const TLook look = lookOf(state);
        face(p, QRectF(1.5, 1.5, w - 3, h - 4.5), look);
        QFont f = uiFont(fontPx, true);
        p.setFont(f);
        const qreal textWidth = QFontMetricsF(f).horizontalAdvance(text);
        const qreal iconSize = iconKind.isEmpty() ? 0 : 24;
        const qreal gap = iconKind.isEmpty() ? 0 : 8;
        const qreal left = (w - textWidth - iconSize - gap) / 2;
        if (!iconKind.isEmpty())
            icon(p, iconKind, QPointF(left, (h - 3) / 2.0 - 12), look.icon);
        p.setPen(look.ink);
        p.drawText(QRectF(left + iconSize + gap, 0, textWidth + 4, h - 3), Qt::AlignVCenter | Qt::AlignLeft, text);
    });
}

const int kSideWidth = 214, kSideHeight = 300;
const QRectF kSideButtons[2] = {QRectF(12, 168, 190, 50), QRectF(12, 228, 190, 50)};
const QString kSideTexts[2] = {QStringLiteral("テンプレート選択"), QStringLiteral("入力・編集")};
const QString kSideIcons[2] = {QStringLiteral("choose"), QStringLiteral("edit")};

// The side bar's head: the name, a line of what the program does, and the two side
// buttons in their resting look (the buttons themselves show only when pressed or active).
QImage sideTop() {
    return picture(kSideWidth, kSideHeight, kGround, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 140);
        g.setColorAt(0, kHead1);
        g.setColorAt(1, kHead2);
        p.fillRect(QRectF(0, 0, kSideWidth, 140), g);
        icon(p, QStringLiteral("disc"), QPointF(22, 34), Qt::white);
        p.setPen(Qt::white);
        p.setFont(uiFont(26, true));
        p.drawText(QRectF(54, 26, 150, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Sorvela"));
        p.setFont(uiFont(13));
        p.drawText(QRectF(20, 76, 180, 22), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ラベル・ジャケット印刷"));
        p.setPen(QColor(0xcf, 0xe0, 0xf1));
        p.setFont(uiFont(12));
        p.drawText(QRectF(20, 100, 190, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("選んで・入力して・印刷"));
        p.setPen(kSoftInk);
        p.setFont(uiFont(12, true));
        p.drawText(QRectF(16, 146, 180, 18), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("メニュー"));
        for (int i = 0; i < 2; ++i) {
            const QRectF r = kSideButtons[i];
            face(p, r.adjusted(0, 0, 0, -3), lookOf(stNormal));
            icon(p, kSideIcons[i], QPointF(r.x() + 14, r.y() + (r.height() - 3) / 2 - 12), kSoftInk);
            p.setPen(kInk);
            p.setFont(uiFont(15, true));
            p.drawText(QRectF(r.x() + 48, r.y(), r.width() - 52, r.height() - 3), Qt::AlignVCenter | Qt::AlignLeft,
                       kSideTexts[i]);
        }
    });
}

// A side button over the head, active or pressed.
QImage sideButton(int i, TState state) {
    const QRectF r = kSideButtons[i];
    const int w = int(r.width()), h = int(r.height());
    return picture(w, h, kGround, [&](QPainter& p) {
        const TLook look = lookOf(state);
        face(p, QRectF(0, 0, w, h - 3), look);
        // The active screen's button carries a marker on its left edge.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xc8, 0x4a));
        p.drawRoundedRect(QRectF(4, 10, 4, h - 23), 2, 2);
        icon(p, kSideIcons[i], QPointF(14, (h - 3) / 2.0 - 12), look.icon);
        p.setPen(look.ink);
        p.setFont(uiFont(15, true));
        p.drawText(QRectF(48, 0, w - 52, h - 3), Qt::AlignVCenter | Qt::AlignLeft, kSideTexts[i]);
    });
}

QImage tile(const QColor& ground, int w = 32, int h = 32) {
    return picture(w, h, ground, [](QPainter&) {});
}

// The input strip: its ground with a line along the bottom, as tall as the strip.
QImage stripTile() {
    return picture(16, 84, kStrip, [](QPainter& p) {
        p.fillRect(QRectF(0, 82, 16, 2), kLine);
        p.fillRect(QRectF(0, 0, 16, 1), QColor(0xff, 0xff, 0xff));
    });
}

QImage caption(const QString& text) {
    return picture(86, 26, kStrip, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(0, 6, 4, 14), 2, 2);
        p.setPen(kInk);
        p.setFont(uiFont(13, true));
        p.drawText(QRectF(9, 0, 77, 26), Qt::AlignVCenter | Qt::AlignLeft, text);
    });
}

// A card: white, rounded, with a frame for the thumbnail and a line above the buttons.
QImage card() {
    return picture(304, 262, kShelf, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 22));
        p.drawRoundedRect(QRectF(2, 3, 300, 257), 10, 10);
        p.setBrush(kFace);
        p.setPen(QPen(kLine, 1));
        p.drawRoundedRect(QRectF(1.5, 0.5, 300, 257), 10, 10);
        p.setPen(QPen(QColor(0xe4, 0xe8, 0xee), 1));
        p.setBrush(QColor(0xf7, 0xf8, 0xfa));
        p.drawRect(QRectF(11.5, 12.5, 281, 171));
        p.drawLine(QPointF(14, 212.5), QPointF(290, 212.5));
    });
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
    images.push_back(sideTop());   // 0
    images.push_back(tile(kGround)); // 1
    for (int i = 0; i < 2; ++i) {
        images.push_back(sideButton(i, stPressed));  // 2, 4
        images.push_back(sideButton(i, stSelected)); // 3, 5
    }
    images.push_back(stripTile()); // 6
    for (const QString& t : {QStringLiteral("タイトル"), QStringLiteral("サブタイトル"), QStringLiteral("日付"),
                             QStringLiteral("作成者"), QStringLiteral("メモ1"), QStringLiteral("メモ2")})
        images.push_back(caption(t)); // 7-12
    images.push_back(tile(kShelf));    // 13
    const QString categories[3][2] = {{QStringLiteral("マイテンプレート"), QStringLiteral("user")},
                                      {QStringLiteral("ディスクレーベル"), QStringLiteral("disc")},
                                      {QStringLiteral("ジャケット"), QStringLiteral("cover")}};
    for (const auto& c : categories)
        for (TState s : {stNormal, stSelected, stPressed, stHover})
            images.push_back(button(196, 56, c[0], c[1], s, kGround, 15)); // 14-25
    images.push_back(card()); // 26
    for (const auto& [text, kind] : {std::pair{QStringLiteral("編集する"), QStringLiteral("edit")},
                                     std::pair{QStringLiteral("印刷する"), QStringLiteral("print")}})
        for (TState s : {stNormal, stPressed, stHover})
            images.push_back(button(138, 34, text, kind, s, kFace, 14)); // 27-29, 30-32
    std::vector<QByteArray> jpegs;
    for (const QImage& img : images)
        jpegs.push_back(jpeg(img));
    if (!TImagePack::Write(QString::fromLocal8Bit(argv[1]), jpegs)) {
        std::fprintf(stderr, "sorvela-packmaker: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
