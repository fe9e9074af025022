// The clipboard object block on arbitrary bytes: it must read whole or give nothing, never
// crash or reserve memory the data cannot fill, and what it gives must write again.
#include "store/ClipboardBlock.h"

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
    TClipboardBlock::TResult r =
        TClipboardBlock::Read(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (r.Status != TClipboardBlock::stOk) {
        if (!r.Objects.empty())
            std::abort();
        return 0;
    }
    std::vector<TPriBase*> selection;
    for (auto& o : r.Objects)
        selection.push_back(o.get());
    QByteArray again;
    TClipboardBlock::Write(selection, again);
    return 0;
}
