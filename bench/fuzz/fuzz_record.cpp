// The record file reader on arbitrary bytes: it must load or refuse without crashing, and
// every lookup and total over what it loaded must stay inside the rows it holds.
#include "merge/RecordUnit.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the separator, as the file's extension would.
    const QString name = (data[0] & 1) ? QStringLiteral("fuzz.csv") : QStringLiteral("fuzz.txt");
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    TRecordFile file;
    if (!file.LoadFromBytes(bytes, name))
        return 0;
    const int groups = std::min(file.KeyCount(), 64);
    for (int g = -1; g <= groups; ++g) {
        const QByteArray key = file.KeyBytes(g);
        if (g >= 0 && g < file.KeyCount() && file.IndexOfKey(key) > g)
            __builtin_trap(); // the first group with a key can never come after this one
        file.IndexOfKey(file.KeyName(g));
        file.RowCountOfKey(key);
        for (int column = -1; column < 4; ++column) {
            file.GetValue(g, 0, column);
            file.GroupTotal(g, column);
            file.RangeTotal(g, column, 1000, 0);
        }
    }
    return 0;
}
