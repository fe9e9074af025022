#pragma once

#include "io/Limits.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// Small stateless text helpers shared by fields, record files, barcodes and the main window.
// Byte-string variants work on code page 932 bytes exactly as stored in files and records.

// Splits `text` at every `separator` byte. Each separator ends the current item, which is
// appended even when empty; after the last byte the current item is appended only when not
// empty. `list` is not cleared. True when `expected` is -1, else whether `list` now holds
// exactly `expected` items.
bool SplitText(QByteArrayList& list, char separator, const QByteArray& text, int expected);
// The same over decoded text, one UTF-16 unit at a time. For an ASCII separator the items
// are those of the byte version, except that a separator is never found inside a
// double-byte character.
bool SplitText(QStringList& list, QChar separator, const QString& text, int expected);

// Splits at a separator of any length, one UTF-16 unit at a time: whenever the growing item
// ends with `separator`, the item without it is appended. The rest is appended when not
// empty. False when `text` or `separator` is empty; otherwise as SplitText.
bool SplitTextWide(QStringList& list, const QString& separator, const QString& text, int expected);

// Occurrences of `c` in `text`; 0 for a text of one character or less.
int CountChar(const QString& text, QChar c);

// The characters of `text` in reverse order; a surrogate pair stays one character.
QString ReverseText(const QString& text);

// 1 for "a" (or "A") up to 26 for "z"; 0 for the empty text and for anything else.
int LetterIndex(const QString& s);
// "a" for 1 up to "z" for 26; empty otherwise.
QString IndexLetter(int i);

// Keys a numeric edit box lets through: backspace (8), 16, "." and 0-9.
bool IsNumberKey(QChar key);
// True when every character is 0-9, "-" or "." (also for the empty text).
bool IsNumericText(const QString& text);
bool IsNumericText(const QByteArray& text);

// A text that begins with a double quote becomes what follows it up to the next double
// quote (or the end); the rest is dropped. A doubled quote is no escape. Anything else is
// returned unchanged.
QString Unquote(const QString& text);
QByteArray Unquote(const QByteArray& text);

// Whether the name's extension, upper-cased, is ".CSV". Only ASCII letters are folded, so a
// look-alike such as a full-width "ｃｓｖ" never counts.
bool HasCsvExtension(const QString& name);

// The whole file into `bytes`; false, with the reason in `why` when given, when it is not a
// regular file, is larger than `maxBytes`, or cannot be opened or read to the end.
bool ReadWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes, QString* why = nullptr);
