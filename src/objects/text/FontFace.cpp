/*
 * Resolves a font family and style once into a shared cache and answers glyph and metric questions
 * for horizontal and top-to-bottom Japanese setting. HarfBuzz reads the tables of the QRawFont
 * that Qt resolved at 64 px, and its scale is set to the em size so all its values are in design
 * units. Scaled turns these into pixels. Each face memoizes its per-character glyph choices and
 * its raw fonts per pixel size.
 */
#include "objects/text/FontFace.h"

#include "objects/text/VerticalGlyphs.h"

#include <QCoreApplication>

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace {

using FaceCache = QHash<QString, std::shared_ptr<TFontFace>>;

// Created on the first ForFont call and deleted by a Qt post routine, so faces are freed before
// the font database goes.
FaceCache*& faceCache() {
    static FaceCache* cache = nullptr;
    return cache;
}

// Raw fonts and HarfBuzz faces must go before the font database does.
void dropFaceCache() {
    delete faceCache();
    faceCache() = nullptr;
}

// HarfBuzz reads the tables of the very font Qt resolved, so glyph ids agree with
// the ones QRawFont draws and no font file path is needed.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData) {
    // Tag 0 names no table, so no blob is returned.
    if (tag == 0)
        return nullptr;
    const auto* raw = static_cast<const QRawFont*>(userData);
    const char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                          static_cast<char>(tag), 0};
    // The blob owns this copy, and the lambda deletes it when HarfBuzz releases the blob. A table
    // the font lacks gives null.
    auto* data = new QByteArray(raw->fontTable(name));
    if (data->isEmpty()) {
        delete data;
        return nullptr;
    }
    return hb_blob_create(data->constData(), static_cast<unsigned>(data->size()), HB_MEMORY_MODE_READONLY, data,
                          [](void* p) { delete static_cast<QByteArray*>(p); });
}

} // namespace

std::shared_ptr<TFontFace> TFontFace::ForFont(const QString& family, bool bold, bool italic) {
    if (!faceCache()) {
        faceCache() = new FaceCache;
        qAddPostRoutine(dropFaceCache);
    }
    // The key joins family, bold and italic, e.g. "Serif|b-" for bold upright.
    const QString key = family + QLatin1Char('|') + QLatin1Char(bold ? 'b' : '-') + QLatin1Char(italic ? 'i' : '-');
    std::shared_ptr<TFontFace>& slot = (*faceCache())[key];
    if (!slot)
        slot.reset(new TFontFace(family, bold, italic));
    return slot;
}

int TFontFace::PixelSize(int points, int dpi) {
    const qint64 scaled = static_cast<qint64>(points) * dpi;
    // Rounds points × dpi / 72 to nearest, halves away from zero: 10 pt at 96 dpi gives (960 + 36)
    // / 72 = 13. The result is clamped to 1..16384.
    const qint64 px = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
    return static_cast<int>(std::clamp<qint64>(px, 1, 16384));
}

TFontFace::TFontFace(const QString& family, bool bold, bool italic) {
    mFont.setFamily(family);
    mFont.setBold(bold);
    mFont.setItalic(italic);
    mFont.setPixelSize(64);
    mTables = QRawFont::fromFont(mFont);
    if (!mTables.isValid())
        return;
    // mTables is passed by address, so HarfBuzz reads this member's tables for as long as the face
    // lives.
    mHbFace = hb_face_create_for_tables(referenceTable, &mTables, nullptr);
    mUpem = static_cast<int>(hb_face_get_upem(mHbFace));
    if (mUpem <= 0)
        mUpem = 1000;
    mHbFont = hb_font_create(mHbFace);
    // A scale equal to upem keeps every HarfBuzz value in design units.
    hb_font_set_scale(mHbFont, mUpem, mUpem);
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(mHbFont, &extents) && extents.ascender - extents.descender > 0) {
        mEmAscender = extents.ascender;
        mEmDescender = -extents.descender;
    } else {
        // Without usable extents the ascender takes 88% of the em: upem 1000 gives ascender 880
        // and descender 120.
        mEmAscender = mUpem * 88 / 100;
        mEmDescender = mUpem - mEmAscender;
    }
}

TFontFace::~TFontFace() {
    if (mHbFont)
        hb_font_destroy(mHbFont);
    if (mHbFace)
        hb_face_destroy(mHbFace);
}

int TFontFace::Scaled(int designUnits, int pixelSize) const {
    // 880 design units at 64 px with upem 1000 give 56.32, rounded to 56.
    return static_cast<int>(std::lround(static_cast<double>(designUnits) * pixelSize / mUpem));
}

const TFontFace::TGlyph& TFontFace::Glyph(char32_t c) {
    auto it = mGlyphs.find(c);
    if (it == mGlyphs.end())
        it = mGlyphs.insert(c, lookUp(c));
    return *it;
}

TFontFace::TGlyph TFontFace::lookUp(char32_t c) const {
    TGlyph g;
    const TVerticalForm form = verticalglyphs::FormOf(c);
    // Without a HarfBuzz font only the turned flag is known, and every glyph id stays 0.
    if (!mHbFont) {
        g.Turned = form == vfTurned;
        return g;
    }
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(mHbFont, c, &glyph))
        glyph = 0;
    g.Horizontal = glyph;
    g.HAdvance = glyph ? hb_font_get_glyph_h_advance(mHbFont, glyph) : 0;
    // Characters always set sideways, and ones the font lacks, skip vertical shaping.
    if (form == vfTurned || glyph == 0) {
        g.Turned = form == vfTurned;
        return g;
    }
    // Shaping the one character down a column gives the font's vertical alternate
    // (feature vert, on by default in that direction), its advance down the column and
    // where its baseline origin lies from the column's centre line.
    hb_buffer_t* buffer = hb_buffer_create();
    const auto code = static_cast<uint32_t>(c);
    hb_buffer_add_utf32(buffer, &code, 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_set_script(buffer, HB_SCRIPT_HIRAGANA);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    hb_shape(mHbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    if (count == 1 && info[0].codepoint != 0) {
        g.Upright = info[0].codepoint;
        // HarfBuzz gives downward vertical advances as negative, so negating yields the height the
        // glyph takes down the column.
        g.VAdvance = -pos[0].y_advance;
        g.VOffsetX = pos[0].x_offset;
        g.VOffsetY = pos[0].y_offset;
    }
    hb_buffer_destroy(buffer);
    const bool alternate = g.Upright != 0 && g.Upright != glyph;
    // Turning is the fallback when shaping gave no glyph or no advance, or when the character
    // needs a vertical alternate the font does not supply.
    if (g.Upright == 0 || g.VAdvance <= 0 || (form == vfAlternateOrTurned && !alternate)) {
        g.Turned = true;
        g.Upright = 0;
    }
    return g;
}

const QRawFont& TFontFace::RawFont(int pixelSize) {
    auto it = mSizes.find(pixelSize);
    if (it == mSizes.end())
        it = mSizes.insert(pixelSize, QRawFont::fromFont(QtFont(pixelSize)));
    return *it;
}

QFont TFontFace::QtFont(int pixelSize) const {
    QFont f = mFont;
    f.setPixelSize(pixelSize);
    return f;
}

int TFontFace::Ascent(int pixelSize) { return qRound(RawFont(pixelSize).ascent()); }

int TFontFace::Descent(int pixelSize) { return qRound(RawFont(pixelSize).descent()); }
