/*
 * Builds, caches and dispatches the right-click menus. itemsOfKind assembles a kind's items from
 * shared blocks, and BuildMenu turns that caption list into a QMenu whose actions carry their
 * command number as data. ContextMenuFor builds each menu once and keeps it in mEmptyMenu,
 * mUnlockMenu or mKindMenus. It then refreshes enabled and checked states on every call. Every
 * action routes to RunMenuCommand, which emits CommandStatesChanged after whatever it ran.
 */
#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "canvas/commands/TableCommands.h"
#include "objects/PriImage.h"
#include "store/MessageNumbers.h"
#include "store/OutMessage.h"

#include <QMenu>

// The right-click menus of the object kinds; the commands behind their items are in
// commands/. Every
// kind's menu is complete from the start; an item whose command belongs to a part of the
// program that is not there yet stays disabled rather than missing, so the menus keep
// their shape as the commands arrive.

namespace {

// Commands travel as action data and come back to RunMenuCommand as int, so each enumerator's
// value identifies its command. mcNone makes an action disabled.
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
    mcPaste,
    mcReplacePicture,
    mcProportional,
    mcTransparent,
    mcTransparentColor,
    mcSampleText,
    mcPortalRows,
    mcToField,
    mcSelectAll,
    mcCalendar,
    // The table's own; mcTableFirst + a TTableEdit is one of the 表配置 items.
    mcTableFormat,
    mcSplitTable,
    mcTableFirst,
    // The whole range from mcTableFirst to here is read by RunMenuCommand as table edits, so it
    // must stay the last block of values.
    mcTableLast = mcTableFirst + static_cast<int>(cmd::TTableEdit::SpreadColumns),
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

// Offsets by the edit's enumerator value; RunMenuCommand subtracts mcTableFirst to get the edit
// back.
TMenuCommand tableItem(cmd::TTableEdit edit) { return static_cast<TMenuCommand>(mcTableFirst + static_cast<int>(edit)); }

const std::vector<TMenuItem>& tableBlock() {
    static const std::vector<TMenuItem> items = {
        {">表配置", mcNone},
        {"1行追加する", tableItem(cmd::TTableEdit::InsertRow)},
        {"1列追加する", tableItem(cmd::TTableEdit::InsertColumn)},
        {"選択した行を削除する", tableItem(cmd::TTableEdit::DeleteRow)},
        {"選択した列を削除する", tableItem(cmd::TTableEdit::DeleteColumn)},
        {"下の行との合成をする", tableItem(cmd::TTableEdit::JoinRows)},
        {"右の列との合成をする", tableItem(cmd::TTableEdit::JoinColumns)},
        {"行を等間隔にする", tableItem(cmd::TTableEdit::SpreadRows)},
        {"列を等間隔にする", tableItem(cmd::TTableEdit::SpreadColumns)},
        {"<", mcNone},
    };
    return items;
}

// An unknown kind gives an empty list, which ContextMenuFor turns into no menu. Blocks are copied
// in, so each kind's menu gets its own actions. The image menu has no edit or arrangement block.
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
        one("カレンダー修正", mcCalendar);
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
        one("表形式変更", mcTableFormat);
        one("表を分割する", mcSplitTable);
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

// A caption starting with '>' opens a submenu under the root titled with the rest, and '<' returns
// to the root, so submenus never nest. Separators carry no action. Every other caption becomes an
// action that is enabled unless its command is mcNone and that runs RunMenuCommand with its
// command. Print, proportional and transparent are made checkable.
QMenu* TPriPaint::BuildMenu(const std::vector<std::pair<QString, int>>& items) {
    // Parented to the canvas, so Qt deletes it along with the canvas.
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
    if (!object) {
        // The empty area: what a press there can do. A menu of nothing but a separator
        // would open as an empty box.
        if (!mEmptyMenu)
            mEmptyMenu = BuildMenu({{QStringLiteral("貼り付け"), mcPaste},
                                    {QStringLiteral("-"), mcNone},
                                    {QStringLiteral("全て選択"), mcSelectAll}});
        // Refreshed on each call because the cached menu outlives changes to the clipboard and the
        // page.
        for (QAction* a : mEmptyMenu->actions()) {
            if (a->data().toInt() == mcPaste)
                a->setEnabled(ClipboardHasData());
            else if (a->data().toInt() == mcSelectAll)
                a->setEnabled(HasObjects());
        }
        return mEmptyMenu;
    }
    // A locked object gets only the unlock item, whatever its kind.
    if (object->LockCheck) {
        if (!mUnlockMenu)
            mUnlockMenu = BuildMenu({{QStringLiteral("ロック解除"), mcUnlock}});
        return mUnlockMenu;
    }
    const int kind = object->ObjectNum();
    // A reference into the cache: assigning menu below stores the built menu for this kind.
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
    // findChildren also reaches actions inside submenus, which the root's actions() would miss, so
    // the image flags under the picture submenu get refreshed.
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

// Commands on a single object pass CurrentObject, and the rest act on the selection or the page.
// Split table receives its yes/no question as a callback rather than having it asked here.
void TPriPaint::RunMenuCommand(int command) {
    switch (command) {
    case mcDelete: DeleteSelection(); break;
    case mcPrint: TogglePrint(); break;
    case mcLock: SetLock(true); break;
    case mcUnlock: SetLock(false); break;
    case mcText: EditText(CurrentObject); break;
    case mcQR: EditQRSettings(CurrentObject); break;
    case mcPortalRows: EditPortalRows(CurrentObject); break;
    case mcCalendar: EditCalendar(CurrentObject); break;
    case mcToField: ConvertToField(CurrentObject); break;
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
    case mcSelectAll:
        SelectAll();
        Redraw(true, true);
        break;
    case mcTableFormat: cmd::EditTableFormat(*this, CurrentObject); break;
    case mcSplitTable:
        cmd::SplitTable(*this, CurrentObject, [this] {
            return ui::AskYesNo(this, OutMess ? OutMess->GetMessage(msg::kSplitTable) : TOutMessage::DefaultText());
        });
        break;
    // Values in the table range are converted back by subtracting mcTableFirst; any other value,
    // mcNone included, does nothing.
    default:
        if (command >= mcTableFirst && command <= mcTableLast)
            cmd::EditTable(*mDocument, CurrentObject, static_cast<cmd::TTableEdit>(command - mcTableFirst));
        break;
    }
    // Emitted after every command, including ones that changed nothing, so listeners can refresh
    // their states.
    emit CommandStatesChanged();
}
