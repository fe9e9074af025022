/*
 * Converts text between QString and code page 932 through iconv, with one encoder and one decoder
 * descriptor per thread. Each direction tries three ways in turn: pure ASCII is copied as Latin-1
 * without touching iconv; otherwise the whole buffer is converted in one call; if that fails, it
 * goes one character at a time, putting '?' (encoding) or U+FFFD (decoding) in place of each
 * character that will not convert. The buffer helpers add a zero terminator and a
 * character-boundary cut on top of encode and decode.
 */
#include "io/Cp932.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <type_traits>

namespace {

// iconv descriptors are costly to open and not shareable between threads.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure; the handle is kept as it is, and valid() checks
    // it before use.
    Converter(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
    ~Converter() {
        if (mHandle != reinterpret_cast<iconv_t>(-1))
            iconv_close(mHandle);
    }
    // Copying is deleted so each descriptor is closed exactly once.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return mHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return mHandle; }
    // A call with null buffers returns the descriptor to its initial state, so a failed call
    // cannot affect the next conversion.
    void reset() { iconv(mHandle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t mHandle;
};

Converter& encoder() {
    // Opened on the first call in each thread and closed when that thread ends.
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

Converter& decoder() {
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}

// Bytes 0x81–0x9F and 0xE0–0xFC start a double-byte character; every other byte stands alone.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// ASCII is the same in the code page, so text of ASCII alone needs no converter, and a
// process that only meets such text (a QR code of a web address) never loads one.
template <typename Unit>
bool allAscii(const Unit* units, qsizetype size) {
    // Casting to unsigned makes a char of 0x82 compare as 130, not -126, so it counts as
    // non-ASCII.
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<std::make_unsigned_t<Unit>>(units[i]) >= 0x80)
            return false;
    return true;
}

// Whole-buffer conversion for the common case of clean text; false sends the caller
// to the careful character-by-character path.
bool convertAll(Converter& c, const char* in, size_t inSize, QByteArray& out, size_t outCapacity) {
    if (!c.valid())
        return false;
    c.reset();
    // The output is sized to the capacity first, then trimmed to the bytes iconv actually wrote.
    out.resize(static_cast<qsizetype>(outCapacity));
    char* inp = const_cast<char*>(in);
    size_t inLeft = inSize;
    char* outp = out.data();
    size_t outLeft = outCapacity;
    // Any iconv error, or input left unconverted, sends the caller to the per-character path.
    if (iconv(c.handle(), &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    out.resize(static_cast<qsizetype>(outp - out.data()));
    return true;
}

} // namespace

namespace cp932 {

QByteArray encode(const QString& text) {
    QByteArray out;
    if (text.isEmpty())
        return out;
    if (allAscii(reinterpret_cast<const char16_t*>(text.utf16()), text.size()))
        return text.toLatin1();
    Converter& c = encoder();
    // With no converter available, the text falls back to Latin-1 rather than the code page.
    if (!c.valid())
        return text.toLatin1();
    // Each UTF-16 unit (2 bytes) becomes at most 2 code-page bytes, so the input size plus 4 spare
    // bytes is enough; for example, two kanji in give 4 bytes in and 4 bytes out.
    if (convertAll(c, reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2, out,
                   static_cast<size_t>(text.size()) * 2 + 4))
        return out;
    // The failed pass may have left partial output and a mid-sequence descriptor, so both are
    // cleared.
    out.clear();
    c.reset();
    out.reserve(text.size() * 2);
    // Convert one code point at a time so an unconvertible one can be replaced in place.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is fed to iconv as one code point; a lone surrogate is fed alone and
        // becomes a single '?'.
        qsizetype len = (QChar::isHighSurrogate(units[i]) && i + 1 < text.size()
                         && QChar::isLowSurrogate(units[i + 1])) ? 2 : 1;
        char in[4];
        std::memcpy(in, units + i, static_cast<size_t>(len) * 2);
        char buf[8];
        char* inp = in;
        size_t inLeft = static_cast<size_t>(len) * 2;
        char* outp = buf;
        size_t outLeft = sizeof buf;
        if (iconv(c.handle(), &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            c.reset();
            out.append('?');
        } else {
            out.append(buf, static_cast<qsizetype>(outp - buf));
        }
        i += len;
    }
    return out;
}

QString decode(const char* data, qsizetype size) {
    QString out;
    if (size <= 0)
        return out;
    if (allAscii(data, size))
        return QString::fromLatin1(data, size);
    Converter& c = decoder();
    QByteArray wide;
    // Each code-page byte yields at most one UTF-16 unit, so twice the byte count plus 4 is enough
    // room.
    if (convertAll(c, data, static_cast<size_t>(size), wide, static_cast<size_t>(size) * 2 + 4))
        return QString(reinterpret_cast<const QChar*>(wide.constData()), wide.size() / 2);
    out.reserve(size);
    qsizetype i = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    while (i < size) {
        unsigned char b = bytes[i];
        if (b < 0x80) {
            out.append(QLatin1Char(static_cast<char>(b)));
            ++i;
            continue;
        }
        // A lead byte that ends the data is tried alone and becomes U+FFFD.
        qsizetype len = (isLeadByte(b) && i + 1 < size) ? 2 : 1;
        char in[2];
        std::memcpy(in, data + i, static_cast<size_t>(len));
        char16_t buf[4];
        char* inp = in;
        size_t inLeft = static_cast<size_t>(len);
        char* outp = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof buf;
        bool ok = c.valid();
        if (ok) {
            c.reset();
            ok = iconv(c.handle(), &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
        }
        if (ok) {
            out.append(QStringView(buf, (reinterpret_cast<char16_t*>(outp) - buf)));
            i += len;
        } else {
            out.append(QChar::ReplacementCharacter);
            // Only the failing byte is consumed, so the byte after a bad lead byte gets its own
            // attempt.
            ++i;
        }
    }
    return out;
}

void copyToBuffer(const QString& text, char* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return;
    QByteArray bytes = encode(text);
    qsizetype n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    while (n < bytes.size()) {
        qsizetype step = (isLeadByte(p[n]) && n + 1 < bytes.size()) ? 2 : 1;
        // One byte is kept free for the terminator. With capacity 4 and encoded bytes "a" plus two
        // double-byte characters, n goes 1, 3, then 5 > 3 stops it, so 3 bytes and '\0' are
        // written.
        if (n + step > capacity - 1)
            break;
        n += step;
    }
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(n));
    buffer[n] = '\0';
}

QString fromBuffer(const char* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return {};
    qsizetype n = 0;
    // With no terminator within capacity, all capacity bytes are decoded.
    while (n < capacity && buffer[n] != '\0')
        ++n;
    return decode(buffer, n);
}

} // namespace cp932
