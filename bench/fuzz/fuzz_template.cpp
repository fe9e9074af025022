// The template reader on arbitrary bytes: it must fail cleanly or give a document that
// the writer can write again, never crash or reserve memory the data cannot fill.
#include "store/TemplateReader.h"
#include "store/TemplateWriter.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Picture plugins (GIF) are found through the application object.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Ask for the content kind the file claims, so text-only files are read too.
    const int kind = size >= 12 ? data[8] : 0;
    TTemplateDocument doc;
    const TTemplateResult r = TTemplateReader::ReadBytes(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), kind, doc);
    if (!r.Ok)
        return 0;
    TTemplateWriter writer(doc.Paper, doc.Pages);
    writer.ContentKind = doc.ContentKind & 0xFF;
    writer.PageSize = QPoint(32, 24);
    QByteArray image;
    writer.Build(image);
    return 0;
}
