#include "codes/PriBarcode.h"


#include <array>

namespace {

// The NW-7 character set in value order: a character's index is its check value.
constexpr char kNw7Chars[] = "0123456789-$:/.+ABCD";

// EAN digit patterns with the first module already replaced by its text marker: L and G
// patterns begin with a space ('3'), R patterns with a bar ('4').
constexpr const char* kEanL[10] = {"3001101", "3011001", "3010011", "3111101", "3100011",
                                   "3110001", "3101111", "3111011", "3110111", "3001011"};
constexpr const char* kEanG[10] = {"3100111", "3110011", "3011011", "3100001", "3011101",
                                   "3111001", "3000101", "3010001", "3001001", "3010111"};
constexpr const char* kEanR[10] = {"4110010", "4100110", "4101100", "4000010", "4011100",
                                   "4001110", "4010000", "4000100", "4001000", "4110100"};

// Which of EAN-13 digits 2-7 take the L pattern ('1') or the G pattern ('0'), by the first
// digit, which is carried by this choice alone.
constexpr const char* kEan13Parity[10] = {"111111", "110100", "110010", "110001", "101100",
                                          "100110", "100011", "101010", "101001", "100101"};

// Interleaved 2 of 5: five elements a digit, '1' narrow and '3' wide.
constexpr const char* kItf[10] = {"11331", "31113", "13113", "33111", "11313",
                                  "31311", "13311", "11133", "31131", "13131"};

// NW-7 elements (bar, space, bar, ... seven in all), '1' wide, in set order.
constexpr const char* kNw7Elements[20] = {"0000011", "0000110", "0001001", "1100000", "0010010",
                                          "1000010", "0100001", "0100100", "0110000", "1001000",
                                          "0001100", "0011000", "1000101", "1010001", "1010100",
                                          "0010101", "0011010", "0101001", "0001011", "0001110"};

// Every NW-7 character as 14 modules: narrow elements 1 module, wide 3, then spaces to
// make up the width (3 after two wide elements, 1 after three).
struct TNw7Patterns {
    std::array<std::array<char, 14>, 20> modules{};
    constexpr TNw7Patterns() {
        for (int ch = 0; ch < 20; ++ch) {
            int pos = 0;
            for (int e = 0; e < 7; ++e) {
                const char fill = e % 2 == 0 ? '1' : '0';
                const int width = kNw7Elements[ch][e] == '1' ? 3 : 1;
                for (int k = 0; k < width; ++k)
                    modules[ch][pos++] = fill;
            }
            while (pos < 14)
                modules[ch][pos++] = '0';
        }
    }
};
constexpr TNw7Patterns kNw7;

// Every ITF digit pair as its 18 modules: the first digit's elements are the bars, the
// second's the spaces between them.
struct TItfPairs {
    std::array<std::array<char, 18>, 100> modules{};
    constexpr TItfPairs() {
        for (int d1 = 0; d1 < 10; ++d1)
            for (int d2 = 0; d2 < 10; ++d2) {
                int pos = 0;
                for (int k = 0; k < 5; ++k) {
                    for (int w = kItf[d1][k] == '3' ? 3 : 1; w > 0; --w)
                        modules[d1 * 10 + d2][pos++] = '1';
                    for (int w = kItf[d2][k] == '3' ? 3 : 1; w > 0; --w)
                        modules[d1 * 10 + d2][pos++] = '0';
                }
            }
    }
};
constexpr TItfPairs kItfPairs;

int nw7Index(QChar c) {
    const char16_t u = c.unicode();
    for (int i = 0; i < 20; ++i)
        if (kNw7Chars[i] == u)
            return i;
    return -1;
}

int digitAt(const QString& s, qsizetype i) {
    const char16_t u = s[i].unicode();
    return u >= u'0' && u <= u'9' ? u - u'0' : -1;
}

bool ean(std::string& out, const QString& text, int kind) {
    const qsizetype n = text.size();
    int digits[13];
    for (qsizetype i = 0; i < n; ++i)
        if ((digits[i] = digitAt(text, i)) < 0)
            return false;
    if (kind == TPriBarcode::bkEan8) {
        out.append("0000000202");
        for (int i = 0; i < 4; ++i)
            out.append(kEanL[digits[i]], 7);
        out.append("02020");
        for (int i = 4; i < 8; ++i)
            out.append(kEanR[digits[i]], 7);
        out.append("202" "0000000");
        return true;
    }
    // The '3' in the leading quiet zone carries the first digit; the one in the
    // trailing quiet zone finds no character left.
    out.append("0030000000202");
    const char* parity = kEan13Parity[digits[0]];
    for (int i = 1; i < 7; ++i)
        out.append(parity[i - 1] == '1' ? kEanL[digits[i]] : kEanG[digits[i]], 7);
    out.append("02020");
    for (int i = 7; i < 13; ++i)
        out.append(kEanR[digits[i]], 7);
    out.append("202" "0030000000");
    return true;
}

bool itf(std::string& out, const QString& text) {
    out.append("1010");
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int d1 = digitAt(text, i), d2 = digitAt(text, i + 1);
        if (d1 < 0 || d2 < 0)
            return false;
        out.append(kItfPairs.modules[static_cast<size_t>(d1 * 10 + d2)].data(), 18);
    }
    out.append("11101");
    return true;
}

bool nw7(std::string& out, const QString& text) {
    for (QChar c : text) {
        const int index = nw7Index(c);
        if (index < 0)
            return false;
        out.append(kNw7.modules[static_cast<size_t>(index)].data(), 14);
    }
    return true;
}

} // namespace

int TPriBarcode::Modulus10(const QString& digits) {
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int d = digitAt(digits, i);
        if (d < 0)
            return -1;
        sum += d * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

QChar TPriBarcode::Modulus16(const QString& text) {
    int sum = 0;
    for (QChar c : text) {
        const int index = nw7Index(c);
        if (index < 0)
            return QChar();
        sum += index;
    }
    return QLatin1Char(kNw7Chars[(16 - sum % 16) % 16]);
}

bool TPriBarcode::MakeModules(QString& text, std::string& modules) const {
    const qsizetype len = mData.size();
    switch (mKind) {
    case bkEan8:
        if (len != (mCheckDigit ? 7 : 8))
            return false;
        break;
    case bkEan13:
        if (len != (mCheckDigit ? 12 : 13))
            return false;
        break;
    case bkItf:
        // An empty text is even but has nothing to encode or to spread the text over.
        if (len == 0 || len % 2 != (mCheckDigit ? 1 : 0))
            return false;
        break;
    case bkNw7:
        if (len == 0 || mData[0] < QLatin1Char('A') || mData[0] > QLatin1Char('D'))
            return false;
        break;
    default:
        return false;
    }

    text = mData;
    if (mCheckDigit) {
        if (mKind == bkNw7) {
            const QChar check = Modulus16(mData);
            if (check.isNull())
                return false;
            text.insert(len - 1, check);
        } else {
            const int check = Modulus10(mData);
            if (check < 0)
                return false;
            text.append(QLatin1Char(static_cast<char>('0' + check)));
        }
    }

    modules.clear();
    switch (mKind) {
    case bkEan8:
    case bkEan13:
        modules.reserve(115);
        return ean(modules, text, mKind);
    case bkItf:
        modules.reserve(static_cast<size_t>(9 * text.size() + 9));
        return itf(modules, text);
    default:
        modules.reserve(static_cast<size_t>(14 * text.size()));
        return nw7(modules, text);
    }
}

