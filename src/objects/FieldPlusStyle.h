#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class TStreamReader;
class TStreamWriter;

enum TPageBltStyle : std::uint8_t { pbNormal, pbFirst, pbLast };

// Number formatting of a field: thousands separators, fixed decimals, "▲" for negative
// values, prefix and suffix, and showing the value only on the first or last page of a
// group. A plain value object owned by its field.
class TFieldPlusStyle {
public:
    bool ThreeDevideCheck = false;
    bool MinusCheck = false;
    bool DecimalCheck = false;
    int Decimalcount = 1;
    bool FirstAddCheck = false;
    bool LastAddCheck = false;
    QString FirstAddStr = QStringLiteral("\\"); // shown as the yen sign in Japanese fonts
    QString LastAddStr = QStringLiteral("-");
    TPageBltStyle PageBltStyle = pbNormal;
    QString PageBltStr = QStringLiteral("*****");
    bool DecimalDeleteCheck = false;
    bool DecimalZeroAddCheck = false;

    // The text a field shows for `text` on page `number` of `count`: `PageBltStr` where the
    // page style hides the value, else the value with its decimals, thousands separators,
    // deleted points, "▲" and prefix and suffix applied in that order. Never fails; a text
    // that is no number is grouped and decorated all the same.
    QString FormatValue(const QString& text, int number, int count) const;

    // The style's part of the field record, from ThreeDevideCheck to DecimalZeroAddCheck;
    // the two last flags exist only in files of version 7 and later. Reading throws
    // EStreamError when the record ends early.
    void Read(TStreamReader& stream, int version);
    void Write(TStreamWriter& stream) const;

private:
    QByteArray mFirstAddKept, mLastAddKept, mPageBltKept;
};
