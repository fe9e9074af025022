/*
 * Copies the selected objects to the system clipboard as one binary block, and pastes from it;
 * plain text from other programs becomes a label and a picture becomes an image. Paste reads the
 * offered formats in order and builds detached objects. It gives each of them, members included,
 * the canvas bitmap, and calendars also get their month. It then converts them to screen geometry
 * and appends them at the end of the page list as one undo step, selected. In browse mode both
 * commands go to the in-place text editor, and outside layout mode they do nothing.
 */
#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "objects/PriCarendar.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "store/ClipboardBlock.h"
#include "store/OutMessage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <limits>

// Cut, copy and paste through the system clipboard. Objects travel in our own format
// under the name other instances look for; text and pictures from other programs become
// a label and an image.

namespace {

// These are undo kinds: a cut hands the first to HideSelection, and a paste records each new
// object and the whole step under the second.
constexpr std::uint8_t kUndoCut = 3;
constexpr std::uint8_t kUndoPaste = 4;
constexpr int kFailedMessage = 7;
// Side, in layout pixels, of the square a pasted label or picture starts in at the press point.
constexpr int kPastedLabelSize = 700; // layout px
constexpr int kPastedImageSize = 200; // layout px

QString messageText(const TOutMessage* table, int number) {
    return table ? table->GetMessage(number) : TOutMessage::DefaultText();
}

// Clamps a 64-bit sum into int range, so shifting an origin of INT_MAX - 5 by 10 gives INT_MAX
// instead of wrapping to a negative value.
int saturated(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Moves a pasted object and its members from the block's relative origins to `at`.
void shiftOrigins(TPriBase& object, QPoint at) {
    // An explicit stack walks nested groups, so every member at any depth gets the same offset as
    // the top object.
    std::vector<TPriBase*> pending{&object};
    while (!pending.empty()) {
        TPriBase* o = pending.back();
        pending.pop_back();
        o->MmLeft = saturated(std::int64_t{o->MmLeft} + at.x());
        o->MmTop = saturated(std::int64_t{o->MmTop} + at.y());
        if (auto* g = dynamic_cast<TPriGroup*>(o))
            for (const auto& m : g->GroupList())
                pending.push_back(m.get());
    }
}

// Pictures from other programs may carry transparency, which an image object does not
// keep: it is laid over white paper.
QImage opaqueOnWhite(const QImage& picture) {
    // Without alpha only the pixel format changes; with alpha the picture is painted onto a
    // white-filled image, so a fully transparent pixel comes out white.
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

// Accepts the bare type and the same type with parameters such as a charset suffix.
bool isTextFormat(const QString& format) {
    return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"));
}

bool isImageFormat(const QString& format) {
    return format.startsWith(QLatin1String("image/")) || format == QLatin1String("application/x-qt-image");
}

} // namespace

QString TPriPaint::ClipboardFormat() { return QStringLiteral("TOL_DATA"); }

bool TPriPaint::CopySelection(bool cut) {
    if (mBltMode == bmBrowse) {
        if (!TextEditorFocused())
            return false;
        if (cut)
            mTextEditor->cut();
        else
            mTextEditor->copy();
        return true;
    }
    if (mBltMode != bmLayout || Selection().empty())
        return false;
    // The block is written before the clipboard is touched, so a failed write leaves both the
    // clipboard and the page unchanged.
    QByteArray block;
    if (!TClipboardBlock::Write(Selection(), block))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setData(ClipboardFormat(), block);
    clipboard->setMimeData(data); // the clipboard owns it from here
    if (!cut)
        return true;
    // A cut hides the objects only once the clipboard holds their copy.
    HideSelection(kUndoCut);
    return true;
}

bool TPriPaint::Paste() {
    if (mBltMode == bmBrowse) {
        if (!TextEditorFocused())
            return false;
        mTextEditor->paste();
        return true;
    }
    TPriData* page = CurrentPage();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mBltMode != bmLayout || !page || !clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData();
    if (!data)
        return false;
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return false;
    // The pending undo step is committed and the selection dropped before anything is read, so a
    // paste that finds nothing usable still returns false with both already done.
    CommitUndo();
    if (DeselectAll())
        Redraw(true, true);
    CurrentObject = nullptr;

    const int inch = ScreenPixelsPerInch();
    const QPoint p = ViewToLayout(PressPoint);
    // The press point in layout pixels is turned into the units of the Mm fields, 254 per inch: at
    // 96 pixels per inch, x = 192 is 2 inches, so 508. Block objects are shifted by this, while
    // labels and images are placed by the pixel point and converted afterwards.
    const QPoint pmm(static_cast<int>(std::trunc(p.x() / static_cast<double>(inch) * 254)),
                     static_cast<int>(std::trunc(p.y() / static_cast<double>(inch) * 254)));
    std::vector<std::unique_ptr<TPriBase>> pasted;
    bool tookBlock = false, tookText = false, tookImage = false;
    try {
        // In the order the clipboard offers its formats; each kind of content once.
        for (const QString& format : formats) {
            if (format == ClipboardFormat() && !tookBlock) {
                tookBlock = true;
                TClipboardBlock::TResult read = TClipboardBlock::Read(data->data(format));
                if (read.Status != TClipboardBlock::stOk) {
                    // A damaged block gives nothing rather than whatever its records
                    // would be misread as.
                    ui::ShowMessage(this, messageText(OutMess, kFailedMessage));
                    continue;
                }
                for (auto& o : read.Objects) {
                    shiftOrigins(*o, pmm);
                    pasted.push_back(std::move(o));
                }
            } else if (isTextFormat(format) && !tookText) {
                tookText = true;
                // The text comes from QMimeData::text(), whichever text format matched; an empty
                // text adds no label but still uses up the text kind.
                const QString text = data->text();
                if (text.isEmpty())
                    continue;
                auto label = std::make_unique<TPriLabel>();
                label->SetBounds(p.x(), p.y(), kPastedLabelSize, kPastedLabelSize);
                label->SmallCheck = true;
                label->Color = clr::clWhite;
                label->SameFSize = DefaultFont.pointSize();
                label->FontName = DefaultFont.family();
                label->FontColor = DefaultFontColor;
                label->SetDataString(text);
                label->RelayoutText(inch);
                label->ScreenToMm(PageSize(), inch);
                pasted.push_back(std::move(label));
            } else if (isImageFormat(format) && !tookImage && data->hasImage()) {
                tookImage = true;
                // The picture comes from the clipboard's image data whichever image format
                // matched; a null picture adds nothing.
                const QImage picture = qvariant_cast<QImage>(data->imageData());
                if (picture.isNull())
                    continue;
                auto image = std::make_unique<TPriImage>();
                image->SetBounds(p.x(), p.y(), kPastedImageSize, kPastedImageSize);
                image->BaseBmp = opaqueOnWhite(picture);
                image->BltBmp = image->BaseBmp;
                image->ScreenToMm(PageSize(), inch);
                pasted.push_back(std::move(image));
            }
        }
    } catch (...) {
        // What was read so far is still placed; the rest of the clipboard is left alone.
    }
    // Empty when the clipboard held none of the three kinds, or each one was empty or failed to
    // read.
    if (pasted.empty())
        return false;

    for (auto& o : pasted) {
        // Every object, members included, draws over the canvas's bitmap and learns the
        // page; groups carry their members through MmToScreen.
        std::vector<TPriBase*> all{o.get()};
        // An index loop, because pushing members onto all during a range-for would invalidate its
        // iterator.
        for (size_t i = 0; i < all.size(); ++i) {
            all[i]->BackImage = &mDisplayBitmap;
            if (auto* g = dynamic_cast<TPriGroup*>(all[i]))
                for (const auto& m : g->GroupList())
                    all.push_back(m.get());
            if (auto* calendar = dynamic_cast<TPriCarendar*>(all[i])) {
                calendar->LoadHolidays();
                calendar->BuildMonth();
            }
        }
        o->MmToScreen(PageSize(), inch);
        o->UpdateHandles();
    }
    // Image effects are reapplied while the objects are still detached, before any of them joins
    // the page.
    ReapplyImageEffects(pasted);

    for (auto& o : pasted) {
        TPriBase* raw = o.get();
        // ListNum is the index the object is about to take at the end of the list, so the snapshot
        // records that place: with 3 objects on the page, two pasted objects get 3 and 4.
        raw->ListNum = page->Count();
        TakeSnapshot(kUndoPaste, raw);
        page->Objects.push_back(std::move(o));
        SelectObject(raw);
        raw->BeginDrag(PageSize(), ViewSize());
    }
    SetUndoKind(kUndoPaste);
    SelectCheck = mnSearchOn;
    CurrentObject = Selection().front();
    Redraw(true, true);
    return true;
}

// True for any clipboard content with at least one format, including formats Paste ignores, so
// Paste can still return false after this says yes.
bool TPriPaint::ClipboardHasData() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && !data->formats().isEmpty();
}
