#pragma once

#include "io/Cp932.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

namespace testing_support {

// Builds little-endian record bytes by hand, so a test can show exactly what a file of
// an older version holds instead of shipping an opaque binary.
class RecordBytes {
public:
    RecordBytes& i32(std::int32_t v) { return put(v); }
    RecordBytes& i64(std::int64_t v) { return put(v); }
    RecordBytes& flag(bool v) { return i32(v ? 1 : 0); }
    RecordBytes& color(std::int32_t v) { return i64(v); }
    RecordBytes& f64(double v) { return put(v); }
    RecordBytes& str(const QString& text) { return strBytes(cp932::encode(text)); }
    RecordBytes& strBytes(const QByteArray& bytes) {
        i32(static_cast<std::int32_t>(bytes.size()));
        data.append(bytes);
        return *this;
    }
    RecordBytes& blob(const QByteArray& bytes) {
        i64(bytes.size());
        data.append(bytes);
        return *this;
    }
    RecordBytes& raw(const QByteArray& bytes) {
        data.append(bytes);
        return *this;
    }
    // The base record every object starts with.
    RecordBytes& base(int left, int top, int width, int height, bool print = true, bool lock = false,
                      bool transparent = true) {
        return i32(left).i32(top).i32(width).i32(height).flag(print).flag(lock).flag(transparent);
    }

    QByteArray data;

private:
    template <typename T>
    RecordBytes& put(T v) {
        char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        data.append(b, sizeof v);
        return *this;
    }
};

} // namespace testing_support
