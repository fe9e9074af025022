/*
 * Creates an effect label in the dragged rectangle with the canvas's default font, a white
 * background and the small flag. Character spacing is computed and the geometry is converted
 * through ScreenToMm before the text dialog, which uses the effect buffer size. A cancel drops the
 * label. Otherwise the label starts unturned, takes the text, is laid out and goes to
 * AppendCreated.
 */
#include "canvas/tools/CreationTools.h"

#include "canvas/CanvasSettings.h"
#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "objects/PriEffectLabel.h"
#include "outside/CompanionCalls.h"

namespace tool {

bool AddEffectLabel(TEditHost& host, const TRect& r) {
    const int ppi = TPriDocument::ScreenInch();
    const TCanvasSettings& settings = host.Settings();
    auto label = std::make_unique<TPriEffectLabel>();
    label->SetBounds(r.Left, r.Top, r.width(), r.height());
    label->SetForcusCheck(true);
    label->BackImage = host.Document().Surface();
    label->SmallCheck = true;
    label->Color = clr::clWhite;
    label->SameFSize = settings.DefaultFont.pointSize();
    label->FontName = settings.DefaultFont.family();
    label->FontColor = settings.DefaultFontColor;
    label->CalcCharSpace(ppi);
    // Not laid out yet: the text's box is centred in the dragged rectangle only once
    // there is a text to measure.
    label->ScreenToMm(host.Document().PageSize(), ppi);
    const std::optional<QString> text = companion::StringEditDlg(QString(), kEffectStringBufferSize);
    if (!text)
        return false;
    // A new effect label starts at angle 0.
    label->BltAngle = 0;
    label->SetDataString(*text);
    label->RelayoutText(ppi);
    return AppendCreated(host, std::move(label));
}

} // namespace tool
