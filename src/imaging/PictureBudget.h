#pragma once

#include <QtGlobal>

// How many pixels the pictures of one document may decode to, all together. Every picture
// decoder takes a picture's pixels from the allowance before it reserves memory for them,
// so a document of many pictures, or one whose header claims a huge size, is refused with
// the reader's own message instead of exhausting memory.
//
// The limit is one setting of the program: DocumentLimit(), 150 million pixels unless
// SORVELA_PICTURE_PIXEL_LIMIT (pixels, decimal) says otherwise or SetDocumentLimit
// changes it. At four bytes a pixel the default keeps a document's pictures near 600 MB.
class TPictureBudget {
public:
    static constexpr qint64 kDefaultDocumentPixels = 150'000'000;

    static qint64 DocumentLimit();
    // A limit of 0 or less goes back to the default (or the environment's value).
    static void SetDocumentLimit(qint64 pixels);

    // While a scope lives on this thread, the pictures decoded on it share one allowance
    // of DocumentLimit() pixels, less `alreadyUsed` (the pictures a document holds before
    // more are added). Scopes nest; the innermost is the one used. Outside every scope each
    // picture alone is held to DocumentLimit().
    class Scope {
    public:
        explicit Scope(qint64 alreadyUsed = 0);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        qint64 Used() const { return mUsed; }

    private:
        friend class TPictureBudget;
        qint64 mUsed;
        Scope* mOuter;
    };

    // Takes `pixels` (width x height of a picture about to be decoded). False, with
    // nothing taken, when they do not fit what is left.
    static bool Take(qint64 pixels);
    // What a picture may still take now.
    static qint64 Remaining();
};
