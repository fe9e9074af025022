#pragma once

#include <QtGlobal>

// What a file from outside may make the program read or keep, in one place. Each reader
// refuses past its number (with the message its caller shows for a file it cannot read)
// instead of trying: a number here is a promise of how much memory and time a hostile or
// damaged file can cost, so each one says why it is large enough for every real file.
namespace limits {

// Files read whole (io::ReadRegularFile), in bytes.

// Templates: a page of pictures at printer resolution is a few hundred megabytes; a
// gigabyte is more than any document whose pictures fit the pixel allowance.
inline constexpr qint64 kTemplateBytes = qint64(1) << 30;
// A recorded page file holds one sheet with its pictures at printer resolution, each
// picture at most kPagePictureBytes once decoded; stored as PNG they take less.
inline constexpr qint64 kPageFileBytes = qint64(1) << 30;
inline constexpr qint64 kPagePictureBytes = qint64(1) << 30;
// A picture file the user inserts or a record names: the pixel allowance of a document
// (150 million pixels) is under 512 MB even as an uncompressed BMP.
inline constexpr qint64 kPictureFileBytes = qint64(512) << 20;
// A record file is held in memory for the whole run (its rows in one block of about its own
// size); past 512 MB it is an export of a database, not a merge list.
inline constexpr qint64 kRecordFileBytes = qint64(512) << 20;
// One row of a record file is the data of one label: a megabyte is far more text than a
// sheet can show, and keeps the fields a row is split into small.
inline constexpr qint64 kRecordLineBytes = qint64(1) << 20;
// Rows of one record file (each a label, or a line of a portal): at a printer's pace of a
// few hundred labels a second, four million are days of printing.
inline constexpr qint64 kRecordRows = qint64(1) << 22;
// A field definition file names the columns of a record file, one short line each.
inline constexpr qint64 kFieldFileBytes = qint64(1) << 20;
// The settings file holds a few dozen short entries.
inline constexpr qint64 kSettingsBytes = qint64(1) << 20;
// The message table holds a few hundred short messages.
inline constexpr qint64 kMessageTableBytes = qint64(4) << 20;
// The picture pack holds the interface's few hundred small pictures.
inline constexpr qint64 kImagePackBytes = qint64(64) << 20;
// The holiday list holds one short line a day at most.
inline constexpr qint64 kHolidayListBytes = qint64(1) << 20;
// A printer profile: magic, kind, the name's length, a queue name (CUPS allows far fewer
// than 4096 bytes), a tray and the end mark.
inline constexpr qint64 kProfileNameBytes = 4096;
inline constexpr qint64 kProfileBytes = 5 * 4 + kProfileNameBytes;
// A page's stored picture (the catalogue's and the thumbnailer's source) is a JPEG of a
// page drawn a few hundred pixels wide; the catalogue's cached copies are the same
// pictures.
inline constexpr qint64 kThumbnailBytes = qint64(16) << 20;

// Recorded pages.

// No page records a font taller than this many of its pixels (a 999 pt font at 2400 dpi is
// about 33,000); Qt's glyph cache could not hold one glyph of more.
inline constexpr double kPageFontPixels = double(1 << 16);

} // namespace limits
