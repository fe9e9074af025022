#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The fixed numbers of the template file (.tda) and the result that reading or writing one
// gives back to its caller.
namespace tda {

constexpr std::int32_t kMagic = 0xFFD1;     // first Int32 of every template
constexpr std::int32_t kEndMarker = 0xFFD3; // last Int32 of a multi-page template
constexpr std::int32_t kVersion = 11;       // the version this program writes
constexpr int kLastSinglePageVersion = 10;  // up to here a file holds one page, unframed

// What a file holds: everything, only text objects (no backgrounds), or only graphics.
enum TContentKind : int { ckAll = 0, ckText = 1, ckGraphic = 2 };

// Whether an object of `objectKind` is written under `contentKind`.
bool KindAdmitted(int contentKind, int objectKind);

// Message shown when a page thumbnail cannot be made; it has no number of its own.
inline QString ThumbnailErrorText() { return QStringLiteral("サムネイル作成エラー"); }

} // namespace tda

// Told between the objects a reader or writer goes through: the page (0-based) of how many,
// and how many objects of that page are done of how many. Long reads and writes keep a
// window alive through it.
using TTemplateProgress = std::function<void(int page, int pages, int done, int objects)>;

// The outcome of reading or writing a template. The reader and writer never show
// anything themselves: the caller shows the messages, in order, and then FixedText.
struct TTemplateResult {
    bool Ok = true;
    std::vector<int> Messages; // numbers of the message table
    QString FixedText;         // a message shown as it stands
    QString Detail;            // what went wrong, for logs and tools (English)
    qint64 Offset = -1;        // byte offset in the file where reading stopped
    int Page = -1;             // 0-based page index, when a page was involved
    int Object = -1;           // 0-based index of the object in its page, when one was involved

    // "… at byte N, page P, object O" as far as those are known.
    QString Describe() const;
};
