#pragma once

#include "codes/PriQRCode.h"
#include "codes/QRTables.h"
#include "io/Cp932.h"

#include <QByteArray>
#include <QString>

// Texts of an exact character count that the encoder must put in one given mode:
// digits; upper-case alphanumerics; mixed Shift-JIS and lower-case ASCII (byte);
// Shift-JIS kanji, kana and symbols from both lead-byte ranges (kanji).
inline QByteArray QRPayload(int mode, int count, unsigned seed = 1) {
    QByteArray out;
    unsigned x = seed * 2654435761u + 12345u;
    auto next = [&x]() {
        x = x * 1103515245u + 12345u;
        return (x >> 16) & 0x7FFF;
    };
    switch (mode) {
    case TPriQRCode::qmNumeric:
        for (int i = 0; i < count; ++i)
            out.append(static_cast<char>('0' + next() % 10));
        break;
    case TPriQRCode::qmAlphanumeric: {
        static const char set[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
        for (int i = 0; i < count; ++i)
            out.append(i == 0 ? 'Q' : set[next() % 45]);
        break;
    }
    case TPriQRCode::qmByte: {
        const QByteArray text = cp932::encode(QString::fromUtf8("sorvela ラベル印刷 https://example.jp/ｱｲｳ 漢字 〒100-0001 "));
        while (out.size() < count)
            out.append(text);
        out.truncate(count);
        // Never end on half a double-byte character.
        int i = 0;
        while (i < out.size()) {
            const auto b = static_cast<unsigned char>(out[i]);
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            if (lead && i + 1 == out.size())
                out[i] = 'z';
            i += lead ? 2 : 1;
        }
        break;
    }
    default: {
        QByteArray text = cp932::encode(QString::fromUtf8("漢字かなカナ日本語の表示と印刷　①㈱ー〒東京都"));
        text.append("\xE0\x40\xEA\xA4", 4); // the second lead-byte range
        while (out.size() < 2 * count)
            out.append(text);
        out.truncate(2 * count);
        break;
    }
    }
    return out;
}
