#pragma once

class QGlyphRun;

// A paint device that keeps glyph runs as glyphs (a page recorder) rather than as the
// outlines its paint engine would otherwise be left with: the glyph painter puts the run
// it is about to draw here for the engine to take. Kept as glyphs, a recorded page
// replays into a PDF as text in an embedded font, a fraction of the outlines' bytes.
class TGlyphRunSink {
public:
    virtual ~TGlyphRunSink() = default;
    const QGlyphRun* PendingGlyphRun = nullptr;
};
