#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriShape.h"
#include "store/ClipboardBlock.h"
#include "store/OutMessage.h"
#include "store/TemplateFormat.h"
#include "io/PriStream.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>

// Cut, copy and paste through the real (in-process) clipboard on a real canvas, and the
// object block read back from damaged bytes.

namespace {

using testing_support::MessageCatcher;
using Sel = std::vector<TPriBase*>;

const QString kFailed = QStringLiteral("処理に失敗しました。");

// One canvas for each test: the constructor leaves the scroll box shown, the canvas laid out over
// a 1000 x 800 paper with its message list attached, and the clipboard empty, so no test sees
// another test's clipboard data.
struct Desk {
    Desk() {
        box.resize(1000, 800);
        canvas = new TPriPaint(box.Client());
        canvas->SetPaper(testing_support::SingleLabelPaper(1000, 800, false)); // 302 x 377 layout px
        canvas->LayoutView(QPoint(0, 0), QPoint(980, 775));
        // The view rect spans the whole widget, so the layout points the tests click map to points
        // inside the view.
        canvas->SetViewRect(0, 0, canvas->width(), canvas->height());
        QStringList lines;
        for (int i = 0; i < 8; ++i)
            lines << QStringLiteral("%1:message %1").arg(i);
        lines[7] = QStringLiteral("7:") + kFailed;
        messages.SetLines(lines);
        // The canvas keeps only a pointer to the message list; Desk owns the list.
        canvas->OutMess = &messages;
        box.show();
        // Cleared after setup so that ClipboardHasData starts out false in every test.
        QGuiApplication::clipboard()->clear();
    }
    template <typename T = TPriShape>
    T* add(QRect bounds, bool locked = false) {
        auto* o = static_cast<T*>(canvas->CurrentPage()->Append(std::make_unique<T>()));
        place(*o, bounds);
        o->LockCheck = locked;
        canvas->NumberObjects();
        return o;
    }
    void place(TPriBase& o, QRect bounds) {
        // Layout pixels are set first and the 0.1 mm values are derived from them at 96 dpi, so
        // the mm conversion has to come after SetBounds; the handles are refreshed last so clicks
        // on the new bounds hit the object.
        o.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        o.ScreenToMm(canvas->PageSize(), 96);
        o.UpdateHandles();
    }
    void send(QEvent::Type type, QPoint layout, Qt::KeyboardModifiers mods) {
        // Maps the layout point into view coordinates; a press reports the left button held and a
        // release reports none, as a real click does, and sendEvent delivers the event before it
        // returns.
        const QPoint at = canvas->LayoutToView(layout);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton, held, mods);
        QCoreApplication::sendEvent(canvas, &e);
    }
    // A press then a release at the same layout point; the press point is the place Paste later
    // targets.
    void click(QPoint layout, Qt::KeyboardModifiers mods = {}) {
        send(QEvent::MouseButtonPress, layout, mods);
        send(QEvent::MouseButtonRelease, layout, mods);
    }
    TPriData& page() { return *canvas->CurrentPage(); }
    Sel selection() const { return canvas->Selection(); }
    // page().Objects still holds objects that undo has marked with UndoCheck, so this keeps only
    // the ones still shown.
    std::vector<TPriBase*> live() {
        std::vector<TPriBase*> out;
        for (auto& o : page().Objects)
            if (!o->UndoCheck)
                out.push_back(o.get());
        return out;
    }

    TPriScrollbox box;
    // Non-owning; created on the scroll box's client area in the constructor.
    TPriPaint* canvas;
    TOutMessage messages;
};

void offerData(const QString& format, const QByteArray& bytes) {
    // Replaces the whole clipboard with one format carrying raw bytes; QClipboard takes ownership
    // of the QMimeData.
    auto* data = new QMimeData;
    data->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST(ClipboardPaste, OneObjectLandsWithItsTopLeftAtTheClick) {
    Desk d;
    auto* original = d.add({20, 30, 60, 40});
    original->Pen.Color = 0x0000FF;
    EXPECT_FALSE(TPriPaint::ClipboardHasData());
    // With nothing selected Copy fails and leaves the clipboard empty, as the next check after the
    // click confirms.
    EXPECT_FALSE(d.canvas->Copy()); // nothing selected
    d.click({40, 50});
    ASSERT_EQ(d.selection(), Sel{original});
    ASSERT_TRUE(d.canvas->Copy());
    EXPECT_TRUE(TPriPaint::ClipboardHasData());
    // Copy changes nothing on the page.
    EXPECT_EQ(d.page().Count(), 1);

    d.click({200, 250}); // bare paper: the selection goes, the press point stays
    EXPECT_TRUE(d.selection().empty());
    ASSERT_TRUE(d.canvas->Paste());
    ASSERT_EQ(d.page().Count(), 2);
    auto* pasted = dynamic_cast<TPriShape*>(d.page().At(1));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(d.selection(), Sel{pasted});
    EXPECT_EQ(d.canvas->CurrentObject, pasted);
    EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
    EXPECT_EQ(pasted->GetMmOrigin(), QPoint(529, 661)); // trunc(200 / 96 × 254), trunc(250 / 96 × 254)
    EXPECT_EQ(QPoint(pasted->Left, pasted->Top), QPoint(200, 250));
    EXPECT_EQ(pasted->GetMmExtent(), original->GetMmExtent());
    EXPECT_EQ(QPoint(pasted->Width, pasted->Height), QPoint(60, 40));
    EXPECT_EQ(pasted->Pen.Color, 0x0000FF);
    // The pasted object is tied to the canvas's display bitmap as its BackImage, like the objects
    // already there.
    EXPECT_EQ(pasted->BackImage, &d.canvas->DisplayBitmap());
    EXPECT_EQ(QPoint(original->Left, original->Top), QPoint(20, 30));

    // The paste is one undoable step; the clipboard still holds the block for another.
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Paste);
    // The first Undo takes the paste back and clears the selection.
    d.canvas->Undo();
    EXPECT_TRUE(pasted->UndoCheck);
    EXPECT_TRUE(d.selection().empty());
    // A second Undo restores the paste together with its selection.
    d.canvas->Undo();
    EXPECT_FALSE(pasted->UndoCheck);
    EXPECT_EQ(d.selection(), Sel{pasted});
    // The clipboard still holds the block after the redo, so another paste gives a third live
    // object.
    ASSERT_TRUE(d.canvas->Paste());
    EXPECT_EQ(d.live().size(), 3u);
}

TEST(ClipboardPaste, SeveralObjectsKeepTheirOffsetsWhicheverWasSelectedFirst) {
    Desk d;
    auto* a = d.add({40, 40, 30, 30});
    auto* b = d.add({0, 0, 30, 30});
    // b lies 10 mm right of and 5 mm below a.
    b->SetMmOrigin(a->GetMmOrigin() + QPoint(100, 50));
    // Layout pixels are recomputed from b's new mm origin so that the click at b's Left and Top
    // hits b where it now is.
    b->MmToScreen(d.canvas->PageSize(), 96);
    b->UpdateHandles();
    // Selection order decides which object anchors the paste: b is clicked first, then a is added
    // with Shift.
    d.click({b->Left + 5, b->Top + 5});
    d.click({50, 50}, Qt::ShiftModifier);
    ASSERT_EQ(d.selection(), (Sel{b, a}));
    ASSERT_TRUE(d.canvas->Copy());

    d.click({200, 200});
    ASSERT_TRUE(d.canvas->Paste());
    ASSERT_EQ(d.page().Count(), 4);
    // Copies are appended in selection order: b's copy at index 2, a's at 3.
    TPriBase* pb = d.page().At(2);
    TPriBase* pa = d.page().At(3);
    EXPECT_EQ(d.selection(), (Sel{pb, pa}));
    // The first selected object lands at the click; the other keeps its distance, even
    // though that lies up and to the left of it.
    EXPECT_EQ(pb->GetMmOrigin(), QPoint(529, 529));
    // With b's copy at (529, 529), a's copy lies at (429, 479), up and to the left of the anchor.
    EXPECT_EQ(pb->GetMmOrigin() - pa->GetMmOrigin(), QPoint(100, 50));
    // The pasted top-level objects are numbered by their page position.
    EXPECT_EQ(pb->ListNum, 2);
    EXPECT_EQ(pa->ListNum, 3);
}

TEST(ClipboardPaste, GroupComesBackAsOneSelectedGroupWithItsMembers) {
    Desk d;
    // A group holding two shapes and a nested group of one shape; the group is placed last, after
    // its members are added.
    auto* group = static_cast<TPriGroup*>(d.page().Append(std::make_unique<TPriGroup>()));
    auto inner = std::make_unique<TPriGroup>();
    auto deep = std::make_unique<TPriShape>();
    d.place(*deep, {60, 60, 20, 20});
    d.place(*inner, {60, 60, 20, 20});
    inner->AddMember(std::move(deep));
    auto first = std::make_unique<TPriShape>();
    auto second = std::make_unique<TPriShape>();
    d.place(*first, {10, 10, 30, 30});
    d.place(*second, {40, 20, 20, 50});
    group->AddMember(std::move(first));
    group->AddMember(std::move(second));
    group->AddMember(std::move(inner));
    // The group's bounds enclose every member, and the click at (15, 15) falls on the first
    // member, which selects the whole group.
    d.place(*group, {10, 10, 70, 70});
    d.canvas->NumberObjects();

    d.click({15, 15});
    ASSERT_EQ(d.selection(), Sel{group});
    ASSERT_TRUE(d.canvas->Copy());
    d.click({150, 200});
    ASSERT_TRUE(d.canvas->Paste());

    ASSERT_EQ(d.page().Count(), 2);
    auto* pasted = dynamic_cast<TPriGroup*>(d.page().At(1));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(d.selection(), Sel{pasted});
    ASSERT_EQ(pasted->Count(), 3);
    ASSERT_EQ(pasted->GroupList().size(), 3u);
    auto* pastedInner = dynamic_cast<TPriGroup*>(pasted->GroupList()[2].get());
    ASSERT_TRUE(pastedInner);
    ASSERT_EQ(pastedInner->GroupList().size(), 1u);
    EXPECT_EQ(QPoint(pasted->Left, pasted->Top), QPoint(150, 200));
    // Every member, the nested one too, keeps its place relative to the group.
    const std::vector<std::pair<const TPriBase*, const TPriBase*>> pairs = {
        {group->GroupList()[0].get(), pasted->GroupList()[0].get()},
        {group->GroupList()[1].get(), pasted->GroupList()[1].get()},
        {group->GroupList()[2].get(), pastedInner},
        {static_cast<TPriGroup*>(group->GroupList()[2].get())->GroupList()[0].get(),
         pastedInner->GroupList()[0].get()},
    };
    for (const auto& [was, now] : pairs) {
        EXPECT_EQ(now->GetMmOrigin() - pasted->GetMmOrigin(), was->GetMmOrigin() - group->GetMmOrigin());
        EXPECT_EQ(now->GetMmExtent(), was->GetMmExtent());
        EXPECT_EQ(QPoint(now->Left - pasted->Left, now->Top - pasted->Top),
                  QPoint(was->Left - group->Left, was->Top - group->Top));
        // Members inside the pasted group keep ListNum -1, while top-level objects are numbered by
        // position.
        EXPECT_EQ(now->ListNum, -1);
        EXPECT_EQ(now->BackImage, &d.canvas->DisplayBitmap());
    }
}

// Pasted anywhere, a group is placed whole: a member that lies past the page edge (the
// group reaching beyond it) keeps its 0.1 mm offset in the group exactly; it is never
// pulled to the edge on its own.
TEST(ClipboardPaste, RandomGroupsPastedAnywhereKeepEveryMembersOffsetExactly) {
    // A fixed seed makes every run draw the same 40 rounds, so a failing round repeats.
    std::mt19937 random(2026);
    // Returns a value from low to high with both ends included; high must not be below low.
    auto between = [&random](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    for (int round = 0; round < 40; ++round) {
        Desk d;
        auto* group = static_cast<TPriGroup*>(d.page().Append(std::make_unique<TPriGroup>()));
        // Widths and heights of at least 80 leave room for members of up to 10 px inside the
        // group.
        const QRect bounds(between(0, 60), between(0, 60), between(80, 280), between(80, 340));
        const int members = between(2, 4);
        for (int i = 0; i < members; ++i) {
            // Each member lies inside the bounds: with a width of 80 the offset is at most 70 and
            // the size at most 10, so the member ends at x + 80 at the latest.
            const QRect r(bounds.x() + between(0, bounds.width() - 10), bounds.y() + between(0, bounds.height() - 10),
                          between(2, 10), between(2, 10));
            // Odd members are lines running from their top-left corner to their bottom-right
            // corner.
            if (i % 2 == 1) {
                auto line = std::make_unique<TPriLine>();
                d.place(*line, r);
                line->StartPoint = r.topLeft();
                line->EndPoint = QPoint(r.x() + r.width(), r.y() + r.height());
                group->AddMember(std::move(line));
            } else {
                auto shape = std::make_unique<TPriShape>();
                d.place(*shape, r);
                group->AddMember(std::move(shape));
            }
        }
        d.place(*group, bounds);
        d.canvas->NumberObjects();
        d.canvas->ClearSelection();
        // Selection goes through the canvas calls, so it does not depend on where the random
        // members lie.
        d.canvas->SelectObject(group);
        ASSERT_TRUE(d.canvas->Copy());
        // Anywhere on the page: near its far edges the group reaches past it.
        d.click({between(0, 300), between(0, 375)});
        ASSERT_TRUE(d.canvas->Paste()) << round;
        auto* pasted = dynamic_cast<TPriGroup*>(d.page().At(1));
        ASSERT_TRUE(pasted) << round;
        ASSERT_EQ(pasted->GroupList().size(), size_t(members));
        for (int i = 0; i < members; ++i) {
            const TPriBase* was = group->GroupList()[size_t(i)].get();
            const TPriBase* now = pasted->GroupList()[size_t(i)].get();
            // The 0.1 mm offsets must match exactly whatever the paste point is.
            EXPECT_EQ(now->GetMmOrigin() - pasted->GetMmOrigin(), was->GetMmOrigin() - group->GetMmOrigin())
                << "round " << round << " member " << i;
            // Pixels come from each one's 0.1 mm place, rounded on its own: within one.
            const QPoint px(now->Left - pasted->Left - (was->Left - group->Left),
                            now->Top - pasted->Top - (was->Top - group->Top));
            // Each axis may be off by one pixel, so the sum of both is at most 2.
            EXPECT_LE(std::abs(px.x()) + std::abs(px.y()), 2) << "round " << round << " member " << i;
            // A pasted line's start point moves with it to its new top-left corner.
            if (const auto* line = dynamic_cast<const TPriLine*>(now)) {
                EXPECT_EQ(line->StartPoint, QPoint(now->Left, now->Top)) << "round " << round;
            }
        }
    }
}

TEST(ClipboardPaste, TextAndPictureOfAnotherProgramGiveALabelAndAnImageInOnePaste) {
    Desk d;
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 255));
    picture.setPixelColor(0, 0, QColor(0, 0, 0, 0)); // transparency is laid on white
    auto* data = new QMimeData;
    data->setText(QStringLiteral("貼り付けた文字"));
    // Text and an image in one QMimeData, so a single paste sees both formats.
    data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(TPriPaint::ClipboardHasData());

    d.click({30, 40});
    ASSERT_TRUE(d.canvas->Paste());
    ASSERT_EQ(d.page().Count(), 2);
    // In the order the clipboard offers them: the text first.
    auto* label = dynamic_cast<TPriLabel*>(d.page().At(0));
    auto* image = dynamic_cast<TPriImage*>(d.page().At(1));
    ASSERT_TRUE(label);
    ASSERT_TRUE(image);
    EXPECT_EQ(label->ObjectNum(), OBJECT_LABEL);
    EXPECT_EQ(d.selection(), (Sel{label, image}));
    EXPECT_EQ(label->DataString(), QStringLiteral("貼り付けた文字"));
    // The label's bounds begin at the press point (30, 40).
    EXPECT_EQ(label->BoundsRect(), (TRect{30, 40, 730, 740}));
    EXPECT_EQ(label->FontName, d.canvas->DefaultFont.family());
    EXPECT_EQ(label->SameFSize, d.canvas->DefaultFont.pointSize());
    // 30 px at 96 dpi is 30 / 96 × 254 = 79.375 tenths of a millimetre, truncated to 79.
    EXPECT_EQ(label->MmLeft, 79); // the 0.1 mm values follow the layout ones
    // The image also starts at the press point, so the two objects overlap.
    EXPECT_EQ(image->BoundsRect(), (TRect{30, 40, 230, 240}));
    EXPECT_EQ(image->BaseBmp.size(), QSize(12, 8));
    EXPECT_EQ(image->BaseBmp.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image->BaseBmp.pixelColor(5, 5), QColor(Qt::red));
    // The image already has a non-null BltBmp right after the paste.
    EXPECT_FALSE(image->BltBmp.isNull());

    // Both went in as one step.
    d.canvas->Undo();
    EXPECT_TRUE(label->UndoCheck);
    EXPECT_TRUE(image->UndoCheck);
}

TEST(ClipboardCut, RemovesUnlockedObjectsUndoablyAndFreesThemOnTheNextStep) {
    Desk d;
    auto* a = d.add({10, 10, 30, 30});
    auto* locked = d.add({50, 10, 30, 30}, true);
    auto* b = d.add({90, 10, 30, 30});
    // SelectAll includes the locked object.
    d.canvas->SelectAll();
    ASSERT_EQ(d.selection(), (Sel{a, locked, b}));
    ASSERT_TRUE(d.canvas->Cut());
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Cut);
    EXPECT_TRUE(a->UndoCheck);
    EXPECT_TRUE(b->UndoCheck);
    EXPECT_FALSE(locked->UndoCheck); // copied, but it stays where it is
    EXPECT_TRUE(d.selection().empty());
    EXPECT_EQ(d.canvas->CurrentObject, nullptr);

    d.canvas->Undo();
    EXPECT_FALSE(a->UndoCheck);
    EXPECT_FALSE(b->UndoCheck);
    // Undo brings back only the two removed objects and reselects them; the locked one does not
    // rejoin the selection.
    EXPECT_EQ(d.selection(), (Sel{a, b}));
    EXPECT_EQ(QPoint(a->Left, a->Top), QPoint(10, 10));
    d.canvas->Undo(); // cut again
    EXPECT_TRUE(a->UndoCheck);

    // The next step commits the cut: the two are freed, and the block holds all three.
    d.click({200, 200});
    ASSERT_TRUE(d.canvas->Paste());
    // The page had three objects; freeing a and b leaves one, and pasting the three copied objects
    // gives four.
    ASSERT_EQ(d.page().Count(), 4);
    EXPECT_EQ(d.page().At(0), locked);
    EXPECT_EQ(d.selection().size(), 3u);
    // Pasted in the order a, locked, b at indices 1 to 3, so index 2 is the copy of the locked
    // object.
    EXPECT_TRUE(d.page().At(2)->LockCheck); // the pasted copy keeps its lock
}

TEST(ClipboardPaste, WrongMagicShowsMessage7AndPastesNothing) {
    Desk d;
    auto* shape = d.add({10, 10, 30, 30});
    QByteArray block;
    ASSERT_TRUE(TClipboardBlock::Write({shape}, block));
    // Overwriting byte 0 breaks the magic int32 at the start of the block.
    block[0] = 0x12;
    offerData(TPriPaint::ClipboardFormat(), block);
    MessageCatcher catcher;
    d.click({100, 100});
    // The block is the only format offered, so when it fails Paste returns false and adds nothing.
    EXPECT_FALSE(d.canvas->Paste());
    EXPECT_EQ(catcher.shown, QStringList{kFailed});
    EXPECT_EQ(d.page().Count(), 1);
    EXPECT_TRUE(d.selection().empty());
}

TEST(ClipboardPaste, ContextMenuOffersTheClipboardItemsAndPasteFollowsTheClipboard) {
    Desk d;
    auto* shape = d.add({10, 10, 30, 30});
    auto* group = static_cast<TPriGroup*>(d.page().Append(std::make_unique<TPriGroup>()));
    d.place(*group, {100, 100, 30, 30});
    d.canvas->NumberObjects();
    // Finds an item by caption in the group's context menu and reports whether it is enabled; a
    // missing caption records a test failure and counts as disabled.
    auto itemState = [&](const QString& caption) {
        for (QAction* a : d.canvas->ContextMenuFor(group)->actions())
            if (a->text() == caption)
                return a->isEnabled();
        ADD_FAILURE() << caption.toStdString();
        return false;
    };
    EXPECT_TRUE(itemState(QStringLiteral("切り取り")));
    EXPECT_TRUE(itemState(QStringLiteral("コピー")));
    // Paste starts disabled because Desk emptied the clipboard.
    EXPECT_FALSE(itemState(QStringLiteral("貼り付け")));
    d.click({20, 20});
    ASSERT_TRUE(d.canvas->Copy());
    // After Copy the same menu call now enables paste, so the item follows the clipboard's current
    // content.
    EXPECT_TRUE(itemState(QStringLiteral("貼り付け")));
    // The item runs the command: a paste at the press point.
    d.click({200, 200});
    for (QAction* a : d.canvas->ContextMenuFor(group)->actions())
        if (a->text() == QStringLiteral("貼り付け"))
            a->trigger();
    ASSERT_EQ(d.page().Count(), 3);
    // The new object is a copy of the shape, placed at the latest press x of 200.
    EXPECT_EQ(d.page().At(2)->ObjectNum(), shape->ObjectNum());
    EXPECT_EQ(d.page().At(2)->Left, 200);
}

// --- the block itself ---

// A block written by hand so each test knows where every field lies: shape, group of one,
// shape (the group's member).
struct Block {
    // Writes the magic, a record count of 3, then for each record a kind int32 followed by the
    // object's own stream, then the end marker. The offsets of each kind, of the group's member
    // count and of the end of the records are kept so the damage lambdas can overwrite exactly
    // those fields.
    Block() {
        shape.SetBounds(10, 20, 30, 40);
        shape.ScreenToMm({302, 377}, 96);
        TStreamWriter w(bytes);
        w.writeInt32(TClipboardBlock::kMagic);
        // The count covers all three records, the group's member included, just as Write counts a
        // copied group member in the block test.
        w.writeInt32(3);
        kindAt.push_back(w.position());
        w.writeInt32(OBJECT_SHAPE);
        EXPECT_TRUE(shape.SaveToStream(w, tda::kVersion));
        kindAt.push_back(w.position());
        w.writeInt32(OBJECT_GROUP);
        TPriGroup group;
        group.AddMember(std::make_unique<TPriShape>());
        EXPECT_TRUE(group.SaveToStream(w, tda::kVersion));
        // The group's member count is taken as the last int32 the group wrote, 4 bytes back from
        // the position after SaveToStream.
        groupCountAt = w.position() - 4;
        kindAt.push_back(w.position());
        w.writeInt32(OBJECT_SHAPE);
        EXPECT_TRUE(shape.SaveToStream(w, tda::kVersion));
        recordsEnd = w.position();
        w.writeInt32(TClipboardBlock::kEndMarker);
    }
    // Writes v little-endian, lowest byte first; -1 becomes FF FF FF FF, matching how the written
    // block stores its end marker.
    void putInt32(qsizetype at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
    TPriShape shape;
    QByteArray bytes;
    std::vector<qsizetype> kindAt;
    qsizetype groupCountAt = 0;
    qsizetype recordsEnd = 0;
};

TEST(ClipboardBlock, WritesRelativeOriginsAndReadsBackGroupsWhole) {
    TPriShape a, b;
    TPriGroup g;
    a.SetMmOrigin({300, 400});
    b.SetMmOrigin({250, 500});
    auto m = std::make_unique<TPriShape>();
    m->SetMmOrigin({320, 420});
    m->UndoCheck = true; // deleted inside the group: not copied
    auto kept = std::make_unique<TPriShape>();
    kept->SetMmOrigin({350, 430});
    g.AddMember(std::move(m));
    g.AddMember(std::move(kept));
    g.SetMmOrigin({300, 410});
    TPriShape gone;
    gone.UndoCheck = true;

    const std::vector<TPriBase*> selection = {&a, &gone, &g, &b};
    // CopyList drops both removed objects and lists the group's kept member right after its group.
    EXPECT_EQ(TClipboardBlock::CopyList(selection), (std::vector<TPriBase*>{&a, &g, g.GroupList()[1].get(), &b}));
    QByteArray bytes;
    ASSERT_TRUE(TClipboardBlock::Write(selection, bytes));
    TStreamReader r(bytes);
    // The header holds the magic and then the record count of 4.
    EXPECT_EQ(r.readInt32(), 0xFFFF);
    EXPECT_EQ(r.readInt32(), 4);
    EXPECT_EQ(r.readInt32(), OBJECT_SHAPE);
    EXPECT_EQ(bytes.right(4), QByteArray("\xFE\xFF\x00\x00", 4));
    EXPECT_EQ(a.GetMmOrigin(), QPoint(300, 400)); // origins are back after the write
    EXPECT_EQ(g.GroupList()[1]->GetMmOrigin(), QPoint(350, 430));

    TClipboardBlock::TResult read = TClipboardBlock::Read(bytes);
    ASSERT_EQ(read.Status, TClipboardBlock::stOk) << read.Detail.toStdString();
    ASSERT_EQ(read.Objects.size(), 3u);
    // Origins are stored relative to the first copied object: a at (300, 400) becomes (0, 0), g at
    // (300, 410) becomes (0, 10) and b at (250, 500) becomes (-50, 100).
    EXPECT_EQ(read.Objects[0]->GetMmOrigin(), QPoint(0, 0));
    auto* rg = dynamic_cast<TPriGroup*>(read.Objects[1].get());
    ASSERT_TRUE(rg);
    EXPECT_EQ(rg->GetMmOrigin(), QPoint(0, 10));
    ASSERT_EQ(rg->GroupList().size(), 1u);
    // The member at (350, 430) minus a's (300, 400) gives (50, 30).
    EXPECT_EQ(rg->GroupList()[0]->GetMmOrigin(), QPoint(50, 30));
    EXPECT_EQ(read.Objects[2]->GetMmOrigin(), QPoint(-50, 100));

    std::vector<TPriBase*> empty;
    // An empty selection makes Write return false and leaves the output empty.
    EXPECT_FALSE(TClipboardBlock::Write(empty, bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(ClipboardBlock, DamagedBlocksGiveNothing) {
    using S = TClipboardBlock::TStatus;
    struct Case {
        const char* name;
        std::function<void(Block&)> damage;
        S expected;
        size_t objects = 0;
    };
    // Each case damages a freshly written Block; only the first four still read back, each as the
    // shape and the group.
    const Case cases[] = {
        {"intact", [](Block&) {}, TClipboardBlock::stOk, 2},
        {"no end marker (it is never read)", [](Block& b) { b.bytes.truncate(b.recordsEnd); }, TClipboardBlock::stOk, 2},
        {"padding after the end marker", [](Block& b) { b.bytes.append(64, '\xCC'); }, TClipboardBlock::stOk, 2},
        {"kind code uses its low byte", [](Block& b) { b.putInt32(b.kindAt[0], 0x7700 | OBJECT_SHAPE); },
         TClipboardBlock::stOk, 2},
        {"empty", [](Block& b) { b.bytes.clear(); }, TClipboardBlock::stWrongMagic},
        {"three bytes", [](Block& b) { b.bytes.truncate(3); }, TClipboardBlock::stWrongMagic},
        {"template magic", [](Block& b) { b.putInt32(0, tda::kMagic); }, TClipboardBlock::stWrongMagic},
        {"magic only", [](Block& b) { b.bytes.truncate(4); }, TClipboardBlock::stDamaged},
        {"negative count", [](Block& b) { b.putInt32(4, -1); }, TClipboardBlock::stDamaged},
        {"count past the records", [](Block& b) { b.putInt32(4, 4); }, TClipboardBlock::stDamaged},
        {"count of 2^31 - 1", [](Block& b) { b.putInt32(4, INT_MAX); }, TClipboardBlock::stDamaged},
        {"unknown kind first", [](Block& b) { b.putInt32(b.kindAt[0], 99); }, TClipboardBlock::stDamaged},
        {"unknown kind last", [](Block& b) { b.putInt32(b.kindAt[2], 11); }, TClipboardBlock::stDamaged},
        {"group wants more members than follow", [](Block& b) { b.putInt32(b.groupCountAt, 2); },
         TClipboardBlock::stDamaged},
        {"group wants 2^31 - 1 members", [](Block& b) { b.putInt32(b.groupCountAt, INT_MAX); },
         TClipboardBlock::stDamaged},
        {"group of negative size", [](Block& b) { b.putInt32(b.groupCountAt, -5); }, TClipboardBlock::stDamaged},
        {"records of another kind", [](Block& b) { b.putInt32(b.kindAt[0], OBJECT_IMAGE); },
         TClipboardBlock::stDamaged},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message from this loop.
        SCOPED_TRACE(c.name);
        Block b;
        c.damage(b);
        const TClipboardBlock::TResult r = TClipboardBlock::Read(b.bytes);
        EXPECT_EQ(r.Status, c.expected) << r.Detail.toStdString();
        EXPECT_EQ(r.Objects.size(), c.objects);
    }
    // Cut anywhere inside the records, a block gives nothing at all.
    Block whole;
    // Every cut from just after the magic up to one byte short of the end of the records must fail
    // completely; the magic is intact from 4 bytes on, so the status is stDamaged, not
    // stWrongMagic.
    for (qsizetype n = 4; n < whole.recordsEnd; ++n) {
        // The view reads only the first n bytes without copying them.
        const TClipboardBlock::TResult r = TClipboardBlock::Read(QByteArrayView(whole.bytes.constData(), n));
        ASSERT_EQ(r.Status, TClipboardBlock::stDamaged) << n;
        ASSERT_TRUE(r.Objects.empty());
    }
}

TEST(ClipboardPaste, DamagedBlockShowsMessage7AndLeavesThePageAndTheOtherFormats) {
    Desk d;
    auto* shape = d.add({10, 10, 30, 30});
    Block b;
    // The group now claims two members when only one follows.
    b.putInt32(b.groupCountAt, 2);
    auto* data = new QMimeData;
    data->setData(TPriPaint::ClipboardFormat(), b.bytes);
    data->setText(QStringLiteral("残る"));
    QGuiApplication::clipboard()->setMimeData(data);
    MessageCatcher catcher;
    d.click({100, 100});
    // Paste still succeeds because the text format becomes a label, even though the block failed
    // and showed the message.
    EXPECT_TRUE(d.canvas->Paste());
    EXPECT_EQ(catcher.shown, QStringList{kFailed});
    ASSERT_EQ(d.page().Count(), 2);
    EXPECT_EQ(d.page().At(0), shape);
    auto* label = dynamic_cast<TPriLabel*>(d.page().At(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->DataString(), QStringLiteral("残る"));
}

TEST(ClipboardWindow, EditActionsCarryTheKeysAndFollowSelectionAndClipboard) {
    MessageCatcher messages;
    QGuiApplication::clipboard()->clear();
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    window.ShowScreen(TPrintMainForm::rmEditScreen); // a document is shown, as the wizard leaves it
    auto action = [&window](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };
    QAction* cut = action("Action_Cut");
    QAction* copy = action("Action_Copy");
    QAction* paste = action("Action_Paste");
    ASSERT_TRUE(cut && copy && paste);
    EXPECT_EQ(cut->text(), QStringLiteral("切り取り"));
    EXPECT_EQ(copy->text(), QStringLiteral("コピー"));
    EXPECT_EQ(paste->text(), QStringLiteral("貼り付け"));
    EXPECT_EQ(cut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(paste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    // All three actions start disabled: nothing is selected and the clipboard was cleared.
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(paste->isEnabled());

    TPriPaint* canvas = window.Canvas();
    auto* shape = static_cast<TPriShape*>(canvas->CurrentPage()->Append(std::make_unique<TPriShape>()));
    shape->SetBounds(10, 10, 30, 30);
    shape->ScreenToMm(canvas->PageSize(), 96);
    canvas->NumberObjects();
    // The canvas is in layout mode, so LayoutToView maps the click point.
    ASSERT_EQ(canvas->BltMode(), bmLayout);
    const QPoint at = canvas->LayoutToView({20, 20});
    // A manual press and release, since this test has no Desk.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    }
    ASSERT_EQ(canvas->Selection().size(), 1u);
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    // Filling the clipboard (as any program may) enables paste at once.
    EXPECT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(canvas->CurrentPage()->Count(), 2);
    cut->trigger();
    // Cut empties the selection, which disables copy again.
    EXPECT_EQ(canvas->Selection().size(), 0u);
    EXPECT_FALSE(copy->isEnabled());
}

} // namespace
