#include "canvas/commands/ClipboardCommands.h"

#include "canvas/CanvasSettings.h"
#include "store/MessageNumbers.h"
#include "document/LoadReadying.h"
#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "canvas/commands/SelectionCommands.h"
#include "document/UndoStep.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "store/ClipboardBlock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

constexpr int kPastedLabelSize = 700; // layout px
constexpr int kPastedImageSize = 200; // layout px

// Moves a pasted object and its members from the block's relative origins to `at`.
void shiftOrigins(TPriBase& object, QPoint at) {
    TPriGroup::ForEachDeep(std::vector<TPriBase*>{&object}, TPriGroup::TWalk::All,
                           [at](TPriBase* o) { ShiftMmOrigin(*o, at); });
}

// Pictures from other programs may carry transparency, which an image object does not
// keep: it is laid over white paper.
QImage opaqueOnWhite(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

bool isTextFormat(const QString& format) {
    return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"));
}

bool isImageFormat(const QString& format) {
    return format.startsWith(QLatin1String("image/")) || format == QLatin1String("application/x-qt-image");
}

} // namespace

namespace cmd {

QString ClipboardFormat() { return QStringLiteral("TOL_DATA"); }

bool ClipboardHasData() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && !data->formats().isEmpty();
}

bool CopySelection(TEditHost& host, bool cut) {
    TPriDocument& doc = host.Document();
    if (host.EditMode() != bmLayout || doc.Selection().empty())
        return false;
    QByteArray block;
    if (!TClipboardBlock::Write(doc.Selection(), block))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setData(ClipboardFormat(), block);
    clipboard->setMimeData(data); // the clipboard owns it from here
    if (cut)
        HideSelection(host, TUndoKind::Cut);
    return true;
}

bool Paste(TEditHost& host) {
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (host.EditMode() != bmLayout || !page || !clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData();
    if (!data)
        return false;
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return false;
    TUndoStep step(doc, TUndoKind::Paste, TUndoStep::TStart::OnFirstSnapshot);
    // Whatever the clipboard turns out to hold, the pending step ends here.
    doc.CommitUndo();
    if (doc.DeselectAll())
        doc.Changed();
    host.SetCurrent(nullptr);

    const int inch = TPriDocument::ScreenInch();
    const QPoint p = host.PastePoint();
    const QPoint pmm(static_cast<int>(std::trunc(p.x() / static_cast<double>(inch) * 254)),
                     static_cast<int>(std::trunc(p.y() / static_cast<double>(inch) * 254)));
    const TCanvasSettings& settings = host.Settings();
    std::vector<std::unique_ptr<TPriBase>> pasted;
    bool tookBlock = false, tookText = false, tookImage = false;
    try {
        // In the order the clipboard offers its formats; each kind of content once.
        for (const QString& format : formats) {
            if (format == ClipboardFormat() && !tookBlock) {
                tookBlock = true;
                TClipboardBlock::TResult read = TClipboardBlock::Read(data->data(format));
                if (read.Status != TClipboardBlock::stOk) {
                    // A damaged block gives nothing rather than whatever its records would be
                    // misread as.
                    host.ShowMessageNumber(msg::kFailed);
                    continue;
                }
                for (auto& o : read.Objects) {
                    shiftOrigins(*o, pmm);
                    pasted.push_back(std::move(o));
                }
            } else if (isTextFormat(format) && !tookText) {
                tookText = true;
                const QString text = data->text();
                if (text.isEmpty())
                    continue;
                auto label = std::make_unique<TPriLabel>();
                label->SetBounds(p.x(), p.y(), kPastedLabelSize, kPastedLabelSize);
                label->SmallCheck = true;
                label->Color = clr::clWhite;
                label->SameFSize = settings.DefaultFont.pointSize();
                label->FontName = settings.DefaultFont.family();
                label->FontColor = settings.DefaultFontColor;
                label->SetDataString(text);
                label->RelayoutText(inch);
                label->ScreenToMm(doc.PageSize(), inch);
                pasted.push_back(std::move(label));
            } else if (isImageFormat(format) && !tookImage && data->hasImage()) {
                tookImage = true;
                const QImage picture = qvariant_cast<QImage>(data->imageData());
                if (picture.isNull())
                    continue;
                auto image = std::make_unique<TPriImage>();
                image->SetBounds(p.x(), p.y(), kPastedImageSize, kPastedImageSize);
                image->BaseBmp = opaqueOnWhite(picture);
                image->BltBmp = image->BaseBmp;
                image->ScreenToMm(doc.PageSize(), inch);
                pasted.push_back(std::move(image));
            }
        }
    } catch (const std::exception&) {
        // What was read so far is still placed; the rest of the clipboard is left alone.
    }
    if (pasted.empty())
        return false;

    for (auto& o : pasted) {
        // Every object, members included, draws over the document's surface and learns
        // the page; calendars build their month, and pictures take their adjustments once
        // they have their bounds.
        const QImage* surface = doc.Surface();
        TPriGroup::ForEachDeep(std::vector<TPriBase*>{o.get()}, TPriGroup::TWalk::All,
                               [surface](TPriBase* m) { m->BackImage = surface; });
        doc.Attach(*o);
        o->UpdateHandles();
        // A pasted object is readied as a loaded one is.
        TPriGroup::ForEachDeep(std::vector<TPriBase*>{o.get()}, TPriGroup::TWalk::Live,
                               [](TPriBase* m) { document::ReadyAfterLoad(*m); });
    }

    for (auto& o : pasted) {
        TPriBase* raw = o.get();
        raw->ListNum = page->Count();
        step.Snapshot(raw);
        page->Objects.push_back(std::move(o));
        doc.SelectObject(raw);
        raw->BeginDrag(doc.PageSize(), host.ViewSize());
    }
    host.SetCurrent(doc.Selection().front());
    host.SetMouseState(mnSearchOn);
    return true;
}

} // namespace cmd
