#include "canvas/PriPaint.h"

#include "merge/FieldUnit.h"

#include "objects/PriField.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "outside/CompanionCalls.h"
#include "canvas/UserMessages.h"
#include "store/OutMessage.h"

#include <QDir>
#include <QMenu>

// The right-click menus of the object kinds and the commands behind their items. Every
// kind's menu is complete from the start; an item whose command belongs to a part of the
// program that is not there yet stays disabled rather than missing, so the menus keep
// their shape as the commands arrive.

namespace {

constexpr std::uint8_t kUndoProperty = 9;

enum TMenuCommand : std::uint8_t {
    mcNone, // not available yet
    mcDelete,
    mcPrint,
    mcLock,
    mcUnlock,
    mcText,
    mcQR,
    mcPenBrush,
    mcFont,
    mcGroup,
    mcUngroup,
    mcToFront,
    mcForward,
    mcToBack,
    mcBackward,
    mcCut,
    mcCopy,
    mcPortalRows,
    mcToField,
    mcPaste,
    mcReplacePicture,
    mcProportional,
    mcTransparent,
    mcTransparentColor,
    mcSampleText,
};

struct TMenuItem {
    const char* caption; // "-" for a separator, ">" opens a submenu, "<" closes it
    TMenuCommand command;
};

// Item blocks several menus share.
const std::vector<TMenuItem>& editBlock() {
    static const std::vector<TMenuItem> items = {
        {"切り取り", mcCut}, {"コピー", mcCopy}, {"貼り付け", mcPaste}, {"-", mcNone}, {"削除", mcDelete}, {"-", mcNone},
    };
    return items;
}

const std::vector<TMenuItem>& arrangementBlock() {
    static const std::vector<TMenuItem> items = {
        {"-", mcNone},           {"印刷する", mcPrint},     {"-", mcNone},           {">配置", mcNone},
        {"グループ化", mcGroup}, {"グループ解除", mcUngroup}, {"-", mcNone},          {"最前面に移動", mcToFront},
        {"前面に移動", mcForward}, {"最後面に移動", mcToBack}, {"後面に移動", mcBackward}, {"-", mcNone},
        {"ロック", mcLock},      {"<", mcNone},
    };
    return items;
}

const std::vector<TMenuItem>& imageBlock() {
    static const std::vector<TMenuItem> items = {
        {">画像処理", mcNone}, {"画像切り取り", mcNone},           {"RGB編集", mcNone},
        {"明度編集", mcNone},  {"画像回転", mcNone},               {"透過色設定", mcTransparentColor},
        {"縦横比を保つ", mcProportional}, {"透過する", mcTransparent},
        {"<", mcNone},
    };
    return items;
}

const std::vector<TMenuItem>& tableBlock() {
    static const std::vector<TMenuItem> items = {
        {">表配置", mcNone},
        {"1行追加する", mcNone},
        {"1列追加する", mcNone},
        {"選択した行を削除する", mcNone},
        {"選択した列を削除する", mcNone},
        {"下の行との合成をする", mcNone},
        {"右の列との合成をする", mcNone},
        {"行を等間隔にする", mcNone},
        {"列を等間隔にする", mcNone},
        {"<", mcNone},
    };
    return items;
}

std::vector<TMenuItem> itemsOfKind(int kind) {
    std::vector<TMenuItem> out;
    auto add = [&out](const std::vector<TMenuItem>& block) { out.insert(out.end(), block.begin(), block.end()); };
    auto one = [&out](const char* caption, TMenuCommand command = mcNone) { out.push_back({caption, command}); };
    switch (kind) {
    case OBJECT_LABEL:
        add(editBlock());
        one("文字列編集", mcText);
        one("例文挿入", mcSampleText);
        one("フォント編集", mcFont);
        one("フィールドに変換する", mcToField);
        add(arrangementBlock());
        break;
    case OBJECT_IMAGE:
        one("変更", mcReplacePicture);
        add(imageBlock());
        break;
    case OBJECT_FIELD: one("フォント編集", mcFont); break;
    case OBJECT_SHAPE:
    case OBJECT_LINE: one("描画スタイル変更", mcPenBrush); break;
    case OBJECT_PORTAL:
        add(editBlock());
        one("段数変更", mcPortalRows);
        one("-");
        one("描画スタイル変更", mcPenBrush);
        add(arrangementBlock());
        break;
    case OBJECT_CARENDAR:
        add(editBlock());
        one("カレンダー修正");
        one("-");
        add(arrangementBlock());
        break;
    case OBJECT_EFFECTLABEL:
        add(editBlock());
        one("文字列編集", mcText);
        one("フォント編集", mcFont);
        add(arrangementBlock());
        break;
    case OBJECT_TABLE:
        add(editBlock());
        one("描画スタイル変更", mcPenBrush);
        one("表形式変更");
        one("表を分割する");
        one("-");
        add(tableBlock());
        add(arrangementBlock());
        break;
    case OBJECT_GROUP:
        add(editBlock());
        one("-");
        add(arrangementBlock());
        break;
    case OBJECT_QR:
        add(editBlock());
        one("-");
        one("QRコードの再設定", mcQR);
        add(arrangementBlock());
        break;
    default: break;
    }
    return out;
}

} // namespace

QMenu* TPriPaint::BuildMenu(const std::vector<std::pair<QString, int>>& items) {
    auto* root = new QMenu(this);
    QMenu* menu = root;
    for (const auto& [caption, command] : items) {
        if (caption == QLatin1String("-")) {
            menu->addSeparator();
        } else if (caption.startsWith(QLatin1Char('>'))) {
            menu = root->addMenu(caption.mid(1));
        } else if (caption == QLatin1String("<")) {
            menu = root;
        } else {
            QAction* a = menu->addAction(caption);
            a->setData(command);
            a->setEnabled(command != mcNone);
            if (command == mcPrint || command == mcProportional || command == mcTransparent)
                a->setCheckable(true);
            const int c = command;
            connect(a, &QAction::triggered, this, [this, c] { RunMenuCommand(c); });
        }
    }
    return root;
}

QMenu* TPriPaint::ContextMenuFor(TPriBase* object) {
    if (!object)
        return nullptr; // the empty area offers nothing to choose
    if (object->LockCheck) {
        if (!mUnlockMenu)
            mUnlockMenu = BuildMenu({{QStringLiteral("ロック解除"), mcUnlock}});
        return mUnlockMenu;
    }
    const int kind = object->ObjectNum();
    QMenu*& menu = mKindMenus[kind];
    if (!menu) {
        std::vector<std::pair<QString, int>> items;
        for (const TMenuItem& item : itemsOfKind(kind))
            items.emplace_back(QString::fromUtf8(item.caption), item.command);
        if (items.empty())
            return nullptr;
        menu = BuildMenu(items);
    }
    // The flag items show the state the command will turn around.
    const auto* image = dynamic_cast<const TPriImage*>(object);
    const auto actions = menu->findChildren<QAction*>();
    for (QAction* a : actions) {
        const int command = a->data().toInt();
        if (command == mcPrint)
            a->setChecked(object->PrintCheck);
        else if (command == mcPaste)
            a->setEnabled(ClipboardHasData());
        else if (image && command == mcProportional)
            a->setChecked(image->Proportional);
        else if (image && command == mcTransparent)
            a->setChecked(image->TransParent);
    }
    return menu;
}

void TPriPaint::RunMenuCommand(int command) {
    switch (command) {
    case mcDelete: DeleteSelection(); break;
    case mcPrint: TogglePrint(); break;
    case mcLock: SetLock(true); break;
    case mcUnlock: SetLock(false); break;
    case mcText: EditText(CurrentObject); break;
    case mcQR: EditQRSettings(CurrentObject); break;
    case mcPenBrush: EditPenBrush(CurrentObject, 0); break;
    case mcFont: EditFont(CurrentObject); break;
    case mcGroup: GroupSelection(); break;
    case mcUngroup: Ungroup(); break;
    case mcToFront: BringToFront(); break;
    case mcForward: BringForward(); break;
    case mcToBack: SendToBack(); break;
    case mcBackward: SendBackward(); break;
    case mcReplacePicture: ReplacePicture(CurrentObject); break;
    case mcProportional: ToggleProportional(); break;
    case mcTransparent: ToggleTransparent(); break;
    case mcTransparentColor: ChooseTransparentColor(); break;
    case mcSampleText: InsertSampleText(CurrentObject); break;
    case mcCut: Cut(); break;
    case mcCopy: Copy(); break;
    case mcPaste: Paste(); break;
    case mcPortalRows: EditPortalRows(CurrentObject); break;
    case mcToField: ConvertToField(CurrentObject); break;
    default: break;
    }
    emit CommandStatesChanged();
}

void TPriPaint::SetLock(bool value) {
    bool changed = false;
    for (TPriBase* o : mSelection) {
        if (o->LockCheck == value)
            continue;
        if (!changed)
            CommitUndo();
        TakeSnapshot(kUndoProperty, o);
        o->LockCheck = value;
        changed = true;
    }
    if (!changed)
        return;
    SetUndoKind(kUndoProperty);
    Redraw(true, true);
}

void TPriPaint::TogglePrint() {
    if (!CurrentObject)
        return;
    const bool value = !CurrentObject->PrintCheck;
    CommitUndo();
    for (TPriBase* o : mSelection) {
        if (o->LockCheck)
            continue;
        TakeSnapshot(kUndoProperty, o);
        o->PrintCheck = value;
    }
    SetUndoKind(kUndoProperty);
}

void TPriPaint::EditText(TPriBase* object) {
    auto* label = dynamic_cast<TPriLabel*>(object);
    if (!label || label->LockCheck)
        return;
    if (const std::optional<QString> text = companion::StringEditDlg(label->DataString(), kStringEditBufferSize))
        ReplaceLabelText(*label, *text);
}

void TPriPaint::ReplaceLabelText(TPriLabel& label, const QString& text) {
    CommitUndo();
    TakeSnapshot(kUndoProperty, &label);
    label.SetDataString(text);
    label.RelayoutText(ScreenPixelsPerInch());
    SetUndoKind(kUndoProperty);
    Redraw(true, true);
}

void TPriPaint::EditQRSettings(TPriBase* object) {
    auto* qr = dynamic_cast<TPriQRImage*>(object);
    if (!qr || qr->LockCheck)
        return;
    companion::QRSetting setting = QRSettingOf(*qr);
    try {
        if (!companion::QRStringCreateDlg(setting))
            return;
        CommitUndo();
        TakeSnapshot(kUndoProperty, qr);
        TakeQRSetting(*qr, setting);
        SetUndoKind(kUndoProperty);
    } catch (...) {
        // A symbol that cannot be made leaves the object as the dialog found it.
    }
    Redraw(true, true);
}

namespace {

// The pen and brush the dialog starts from: a shape's or table's, a portal's (which has no
// corners), a line's pen alone.
std::optional<companion::PenBrushSetting> penBrushOf(const TPriBase* object) {
    companion::PenBrushSetting s;
    auto takePen = [&s](const TPriPen& pen, int width) {
        s.PenColor = pen.Color;
        s.PenStyle = pen.Style;
        s.PenWidth = width;
    };
    auto takeBrush = [&s](const TPriBrush& brush) {
        s.BrushColor = brush.Color;
        s.BrushStyle = brush.Style;
    };
    if (const auto* shape = dynamic_cast<const TPriShape*>(object)) {
        takePen(shape->Pen, shape->SamePSize());
        takeBrush(shape->Brush);
        s.Corner = shape->Shape == RoundRect ? shape->RoundNum : -1;
    } else if (const auto* portal = dynamic_cast<const TPriPortal*>(object)) {
        takePen(portal->Pen, portal->SamePSize());
        takeBrush(portal->Brush);
    } else if (const auto* line = dynamic_cast<const TPriLine*>(object)) {
        takePen(line->Pen, line->SamePSize());
        takeBrush(TPriBrush{});
    } else {
        return std::nullopt;
    }
    return s;
}

void givePen(TPriPen& pen, const companion::PenBrushSetting& s) {
    pen.Color = s.PenColor;
    pen.Style = static_cast<TPenStyle>(s.PenStyle);
}

void giveBrush(TPriBrush& brush, const companion::PenBrushSetting& s) {
    brush.Color = s.BrushColor;
    brush.Style = static_cast<TBrushStyle>(s.BrushStyle);
}

// The label the font dialog works on: a copy of the object's text settings that keeps the
// object's kind, so the dialog can tell a field from a label.
class TFontCarrier : public TPriLabel {
public:
    explicit TFontCarrier(TObjectNumber kind) : TPriLabel(kind) {}
};

} // namespace

void TPriPaint::EditPenBrush(TPriBase* object, int mode) {
    std::optional<companion::PenBrushSetting> setting = penBrushOf(object);
    if (!setting)
        return;
    QStringList colors = mCustomColors;
    if (!companion::PenBrushSetDlg(*setting, mode, colors))
        return;
    SetCustomColorList(colors);
    const companion::PenBrushSetting& s = *setting;
    const bool pen = mode == 0 || mode == 1;
    const bool brush = mode == 0 || mode == 2;
    CommitUndo();
    for (TPriBase* o : mSelection) {
        if (o->UndoCheck)
            continue;
        if (auto* shape = dynamic_cast<TPriShape*>(o)) {
            TakeSnapshot(kUndoProperty, shape);
            if (brush) {
                giveBrush(shape->Brush, s);
                // A dialog started from a figure without corners answers -1: the rounded
                // rectangles in the selection keep theirs.
                if (s.Corner >= 0)
                    shape->RoundNum = s.Corner;
            }
            if (pen) {
                givePen(shape->Pen, s);
                shape->SetSamePSize(s.PenWidth);
            }
        } else if (auto* portal = dynamic_cast<TPriPortal*>(o)) {
            TakeSnapshot(kUndoProperty, portal);
            if (brush)
                giveBrush(portal->Brush, s);
            if (pen) {
                givePen(portal->Pen, s);
                portal->SetSamePSize(s.PenWidth);
            }
        } else if (auto* line = dynamic_cast<TPriLine*>(o)) {
            TakeSnapshot(kUndoProperty, line);
            if (pen) {
                givePen(line->Pen, s);
                line->SetSamePSize(s.PenWidth);
            }
        }
    }
    SetUndoKind(kUndoProperty);
    Redraw(true, true);
}

void TPriPaint::EditFont(TPriBase* object) {
    const auto* source = dynamic_cast<const TPriLabel*>(object);
    if (!source)
        return;
    TFontCarrier carrier(source->ObjectNum());
    carrier.AssignObject(*source, false);
    companion::FontSetting setting{source->FontName, source->SameFSize, source->FontStyle, source->FontColor};
    QStringList colors = mCustomColors;
    if (!companion::FontEditDlg(&carrier, setting, colors))
        return;
    SetCustomColorList(colors);
    CommitUndo();
    bool changed = false;
    for (TPriBase* o : mSelection) {
        auto* label = dynamic_cast<TPriLabel*>(o);
        if (!label || label->LockCheck || label->UndoCheck)
            continue;
        TakeSnapshot(kUndoProperty, label);
        label->FontName = setting.FontName;
        // Only bold and italic survive a save; the screen shows what the file will hold.
        label->FontStyle = static_cast<TFontStyles>(setting.Style & (fsBold | fsItalic));
        label->FontColor = setting.Color;
        label->SameFSize = setting.Size;
        label->TransParent = carrier.TransParent;
        label->Color = carrier.Color;
        label->FontAngle = carrier.FontAngle == faLong ? faLong : faSide;
        label->BltAngle = carrier.BltAngle;
        label->SidePos = carrier.SidePos;
        label->LongPos = carrier.LongPos;
        label->CharSpace = carrier.CharSpace;
        label->LongSpace = carrier.LongSpace;
        label->KinsokuCheck = carrier.KinsokuCheck;
        label->LongKanaCheck = carrier.LongKanaCheck;
        label->SmallCheck = carrier.SmallCheck;
        label->RelayoutText(ScreenPixelsPerInch());
        changed = true;
    }
    if (changed)
        SetUndoKind(kUndoProperty);
    ReportSelection();
    Redraw(true, true);
}

void TPriPaint::InsertSampleText(TPriBase* object) {
    auto* label = dynamic_cast<TPriLabel*>(object);
    if (!label || label->LockCheck || label->UndoCheck)
        return;
    const QString list = QDir(ProgramFolder()).filePath(QStringLiteral("StrList/StrList.tsp"));
    if (const std::optional<QString> text = companion::StrTempDlg(list))
        ReplaceLabelText(*label, *text);
}

void TPriPaint::EditPortalRows(TPriBase* object) {
    auto* portal = dynamic_cast<TPriPortal*>(object);
    if (!portal || portal->LockCheck || !FieldUnit)
        return;
    companion::PortalSetting setting{portal->Rows, portal->Dataname};
    if (!companion::PortalSettingDlg(setting, FieldUnit->Names))
        return;
    CommitUndo();
    TakeSnapshot(kUndoProperty, portal);
    portal->Rows = setting.Rows;
    portal->Height = portal->ObjHeight * portal->Rows;
    portal->Dataname = setting.Dataname;
    portal->ScreenToMm(mPageSize, ScreenPixelsPerInch());
    portal->UpdateHandles();
    SetUndoKind(kUndoProperty);
    Redraw(true, true);
}

void TPriPaint::ConvertToField(TPriBase* object) {
    auto* label = dynamic_cast<TPriLabel*>(object);
    TPriData* page = CurrentPage();
    if (!label || label->ObjectNum() != OBJECT_LABEL || label->LockCheck || label->UndoCheck || !page)
        return;
    companion::FieldSelection selection{0, QString(), QString(), fsText};
    if (!companion::FieldSelectDlg(selection, GetRecordFile1(), FieldUnit))
        return;
    if (!ui::AskYesNo(this, OutMess ? OutMess->GetMessage(27) : TOutMessage::DefaultText()))
        return;
    CommitUndo();
    DeselectAll();
    auto field = std::make_unique<TPriField>();
    field->BackImage = label->BackImage;
    field->SetBounds(label->Left, label->Top, label->Width, label->Height);
    field->MmLeft = label->MmLeft;
    field->MmTop = label->MmTop;
    field->MmWidth = label->MmWidth;
    field->MmHeight = label->MmHeight;
    field->Color = clr::clWhite;
    field->FontName = label->FontName;
    field->FontStyle = label->FontStyle;
    field->FontColor = label->FontColor;
    field->SameFSize = label->SameFSize;
    field->BltAngle = label->BltAngle;
    field->CharSpace = label->CharSpace;
    field->SidePos = label->SidePos;
    field->LongPos = label->LongPos;
    field->SmallCheck = label->SmallCheck;
    field->FontAngle = label->FontAngle;
    field->LongSpace = label->LongSpace;
    field->KinsokuCheck = label->KinsokuCheck;
    field->LongKanaCheck = label->LongKanaCheck;
    TakeFieldSelection(*field, selection);
    field->SetBltmode(mBltMode);
    field->RelayoutText(ScreenPixelsPerInch());
    field->ListNum = page->Count();
    TPriField* raw = field.get();
    page->Objects.push_back(std::move(field));
    SelectObject(raw);
    CurrentObject = raw;
    // The label leaves with a deletion record that is committed at once: it is freed, and
    // the conversion is not one undo can take back.
    label->UndoCheck = true;
    TakeSnapshot(1, label);
    SetUndoKind(1);
    CommitUndo();
    SelectCheck = mnSearchOn;
    Redraw(true, true);
}
