// sorvela-tool icon FOLDER: draws the program's icon into FOLDER/hicolor in the sizes the
// desktop asks for, for the application and for its template files. The build runs it;
// the pictures are drawn from shapes at each size, so small sizes stay sharp instead of
// being shrunk from a large one.
#include "ToolCommand.h"

#include "io/SafeWrite.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

int fail(const QString& reason) {
    std::fprintf(stderr, "sorvela-tool icon: %s\n", reason.toUtf8().constData());
    return 1;
}

// A disc lying on a label sheet: the program makes both. Drawn on a 256 grid and scaled.
void drawDisc(QPainter& p, QPointF centre, double radius) {
    // The printed face: a warm gradient ring around the clear hub.
    QRadialGradient face(centre, radius);
    face.setColorAt(0.0, QColor(0xFF, 0xE0, 0x9A));
    face.setColorAt(0.55, QColor(0xF5, 0x8F, 0x3B));
    face.setColorAt(1.0, QColor(0xC8, 0x3C, 0x2C));
    p.setPen(QPen(QColor(0x7A, 0x2A, 0x1E), radius * 0.035));
    p.setBrush(face);
    p.drawEllipse(centre, radius, radius);
    // A sheen across the face, as a disc catches light.
    QPainterPath sheen;
    sheen.moveTo(centre);
    sheen.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 100, 50);
    sheen.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPath(sheen);
    // Title lines on the label.
    p.setBrush(QColor(255, 255, 255, 235));
    const double w = radius * 0.9, h = radius * 0.1;
    p.drawRoundedRect(QRectF(centre.x() - w / 2, centre.y() + radius * 0.45, w, h), h / 2, h / 2);
    p.drawRoundedRect(QRectF(centre.x() - w / 3, centre.y() + radius * 0.62, w * 2 / 3, h * 0.8), h / 2, h / 2);
    // The hub: a silver ring and the hole.
    p.setPen(QPen(QColor(0x8A, 0x8F, 0x98), radius * 0.03));
    p.setBrush(QColor(0xE4, 0xE7, 0xEC));
    p.drawEllipse(centre, radius * 0.3, radius * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x4A, 0x7A));
    p.drawEllipse(centre, radius * 0.11, radius * 0.11);
}

QImage drawIcon(int size, bool document) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    if (document) {
        // A template file: a sheet with a folded corner, the disc on it.
        QPainterPath sheet;
        sheet.moveTo(40, 12);
        sheet.lineTo(176, 12);
        sheet.lineTo(220, 56);
        sheet.lineTo(220, 244);
        sheet.lineTo(40, 244);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(0x8A, 0x93, 0xA3), 4));
        p.setBrush(QColor(0xFB, 0xFC, 0xFE));
        p.drawPath(sheet);
        QPainterPath fold;
        fold.moveTo(176, 12);
        fold.lineTo(176, 56);
        fold.lineTo(220, 56);
        fold.closeSubpath();
        p.setBrush(QColor(0xD9, 0xDE, 0xE8));
        p.drawPath(fold);
        drawDisc(p, QPointF(130, 150), 72);
    } else {
        // The program: a blue label sheet, its label cut-outs, the disc over it.
        QLinearGradient back(0, 16, 0, 240);
        back.setColorAt(0, QColor(0x3C, 0x7D, 0xD9));
        back.setColorAt(1, QColor(0x1F, 0x4E, 0x9A));
        p.setPen(QPen(QColor(0x17, 0x3A, 0x73), 4));
        p.setBrush(back);
        p.drawRoundedRect(QRectF(18, 18, 220, 220), 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        for (int row = 0; row < 3; ++row)
            p.drawRoundedRect(QRectF(40, 44 + row * 38, 70, 26), 6, 6);
        drawDisc(p, QPointF(160, 150), 76);
    }
    p.end();
    return image;
}

int run(const QStringList& args) {
    if (args.size() != 1)
        return fail(QStringLiteral("usage: icon FOLDER"));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2").arg(args[0]).arg(size);
        for (const auto& [context, name, document] :
             {std::tuple{"apps", "sorvela", false}, std::tuple{"mimetypes", "application-x-sorvela-template", true}}) {
            const QString dir = folder + QLatin1Char('/') + QLatin1String(context);
            if (!QDir().mkpath(dir))
                return fail(QStringLiteral("cannot make %1").arg(dir));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!drawIcon(size, document).save(&buffer, "PNG"))
                return fail(QStringLiteral("cannot encode the %1 px icon").arg(size));
            const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
            const io::TWriteResult w = io::WriteFileAtomically(path, png);
            if (!w)
                return fail(QStringLiteral("cannot write %1: %2").arg(path, w.Error));
        }
    }
    return 0;
}

// Shapes only: nothing to start.
TToolStart start(const QStringList&) { return tsPlain; }

} // namespace

SORVELA_TOOL_COMMAND_STARTING(icon, "icon", "FOLDER  (draws the desktop icons into FOLDER/hicolor)", run, start);
