// The page file reader on arbitrary bytes: a damaged page file (a disk that filled while it
// was spooled, a file cut short) must be refused or loaded whole, never crash. What loads
// saves to bytes that load again to the same bytes, and replays onto a small picture.
#include "printing/MetafileEx.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Replaying glyph runs needs fonts, and so an application.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TMetafileEx page;
    if (!page.LoadFromBytes(bytes))
        return 0;
    const QByteArray saved = page.SaveToBytes();
    TMetafileEx again;
    if (!again.LoadFromBytes(saved) || again.SaveToBytes() != saved || again.CommandCount() != page.CommandCount())
        __builtin_trap(); // what was read must write back as it reads
    QImage target(48, 48, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    page.Draw(p, QRectF(0, 0, 48, 48));
    return 0;
}
