/*
 * Drives the font dialog that TPriPaint::EditFont opens against labels on a shown canvas. It
 * compares the label's font-related fields, gathered into TextLook, before and after each edit.
 * Sheet builds a canvas and places one selected label. settingCases pairs a way of driving one
 * dialog control with the change that control should make to TextLook. The first test applies each
 * case alone on a fresh sheet, then checks undo, redo, and a save and reload; the second drives
 * every case and cancels; the third reads the preview's pixels for proportions and text direction.
 */
#include "DialogDriver.h"
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "support/ShownCanvas.h"
#include "objects/PriField.h"
#include "objects/PriLabel.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// The font dialog of the real text-side library, opened from the canvas's font command
// and driven as a user drives it: every setting reaches the label as one undoable step,
// survives saving and loading, and キャンセル changes nothing.

namespace {

using dialog_driver::Find;
using dialog_driver::WhenDialogOpens;

struct Sheet {
    Sheet() {
        canvas = testing_support::ShowCanvasOnLabel(box);
    }
    template <typename T = TPriLabel>
    T* label(QRect r, const QString& text) {
        // Append returns the stored object through a base pointer; the static_cast relies on T
        // being the type just made.
        auto* l = static_cast<T*>(canvas->CurrentPage()->Append(std::make_unique<T>()));
        // Screen bounds are set first and only then converted by ScreenToMm for the page size at
        // 96 dpi, so the millimetre geometry follows the box given here.
        l->SetBounds(r.x(), r.y(), r.width(), r.height());
        l->BackImage = &canvas->DisplayBitmap();
        canvas->NumberObjects();
        l->ScreenToMm(canvas->PageSize(), 96);
        l->UpdateHandles();
        // A fixed face and size give every case the same starting TextLook, which each expectation
        // is built from.
        l->FontName = QStringLiteral("ＭＳ ゴシック");
        l->SameFSize = 12;
        l->SetDataString(text);
        l->RelayoutText(96);
        // The selection and CurrentObject both point at the new label, the object that the canvas
        // commands act on.
        canvas->ClearSelection();
        canvas->SelectObject(l);
        canvas->CurrentObject = l;
        return l;
    }
    // Returns null if object i is missing or is not a label, which is why the reload check asserts
    // on at(0) before dereferencing it.
    TPriLabel* at(int i) const { return dynamic_cast<TPriLabel*>(canvas->CurrentPage()->At(i)); }

    TPriScrollbox box;
    TPriPaint* canvas;
};

// Every setting the dialog edits, as the label keeps it.
struct TextLook {
    QString face;
    int size, style, color;
    bool transparent;
    // along holds LongPos and lineSpace holds LongSpace, following lookOf's order.
    int back, angle, blt, side, along, charSpace, lineSpace;
    bool kinsoku, kanji, small;
    // Defaulted equality compares every field, so any stray change fails EXPECT_EQ, and PrintTo
    // makes gtest print both sides readably.
    friend bool operator==(const TextLook&, const TextLook&) = default;
    friend void PrintTo(const TextLook& l, std::ostream* os) {
        *os << l.face.toStdString() << " " << l.size << "pt style " << l.style << " colour " << l.color << " transparent "
            << l.transparent << " back " << l.back << " angle " << l.angle << "/" << l.blt << " pos " << l.side << "/"
            << l.along << " spacing " << l.charSpace << "/" << l.lineSpace << " kinsoku " << l.kinsoku << " kanji "
            << l.kanji << " small " << l.small;
    }
};

// The braces must follow TextLook's declaration order, since this is aggregate initialisation and
// a swap of two ints would still compile.
TextLook lookOf(const TPriLabel& l) {
    return {l.FontName,  l.SameFSize, l.FontStyle, l.FontColor, l.TransParent,  l.Color,        l.FontAngle, l.BltAngle,
            l.SidePos,   l.LongPos,   l.CharSpace, l.LongSpace, l.KinsokuCheck, l.LongKanaCheck, l.SmallCheck};
}

void check(QDialog& d, const char* name, bool on) {
    auto* b = Find<QAbstractButton>(d, name);
    // ASSERT_TRUE returns from this helper only, so a missing button is recorded as a failure and
    // the caller goes on.
    ASSERT_TRUE(b) << name;
    b->setChecked(on);
}

struct SettingCase {
    const char* name;
    std::function<void(QDialog&)> drive;
    std::function<void(TextLook&)> expect;
};

// Each expect edits only the fields its drive touches, so an expectation is always relative to the
// label's starting look.
std::vector<SettingCase> settingCases() {
    return {
        {"face", [](QDialog& d) { Find<QComboBox>(d, "face")->setCurrentText(QStringLiteral("ＭＳ Ｐ明朝")); },
         [](TextLook& l) { l.face = QStringLiteral("ＭＳ Ｐ明朝"); }},
        {"size", [](QDialog& d) { Find<QSpinBox>(d, "size")->setValue(20); }, [](TextLook& l) { l.size = 20; }},
        {"bold", [](QDialog& d) { check(d, "bold", true); }, [](TextLook& l) { l.style = fsBold; }},
        {"italic", [](QDialog& d) { check(d, "italic", true); }, [](TextLook& l) { l.style = fsItalic; }},
        {"colour",
         [](QDialog& d) { dialog_driver::PickColor(Find<QAbstractButton>(d, "color"), QColor(0x12, 0x34, 0x56)); },
         [](TextLook& l) { l.color = 0x563412; }},
        {"background",
         [](QDialog& d) {
             check(d, "transparent", false);
             // Both the transparent flag and the picked background are expected to change. Traced:
             // QColor(0xFF, 0xEE, 0xCC) is stored as 0xCCEEFF, with red in the low byte as for the
             // text colour.
             dialog_driver::PickColor(Find<QAbstractButton>(d, "backColor"), QColor(0xFF, 0xEE, 0xCC));
         },
         [](TextLook& l) {
             l.transparent = false;
             l.back = 0xCCEEFF;
         }},
        {"vertical", [](QDialog& d) { check(d, "vertical", true); },
         [](TextLook& l) {
             // Ticking vertical is expected to set the angle enum and a BltAngle of 2700 together.
             l.angle = faLong;
             l.blt = 2700;
         }},
        {"ryoutan_across", [](QDialog& d) { Find<QComboBox>(d, "sidePos")->setCurrentIndex(psRyoutan); },
         [](TextLook& l) { l.side = psRyoutan; }},
        {"kintou_down", [](QDialog& d) { Find<QComboBox>(d, "longPos")->setCurrentIndex(tlKintou); },
         [](TextLook& l) { l.along = tlKintou; }},
        {"char_space", [](QDialog& d) { Find<QSpinBox>(d, "charSpace")->setValue(2); },
         [](TextLook& l) { l.charSpace = 2; }},
        {"line_space", [](QDialog& d) { Find<QComboBox>(d, "longSpace")->setCurrentIndex(lsWide); },
         [](TextLook& l) { l.lineSpace = lsWide; }},
        {"kinsoku", [](QDialog& d) { check(d, "kinsoku", true); }, [](TextLook& l) { l.kinsoku = true; }},
        {"kanji_numerals",
         [](QDialog& d) {
             // The kanji numerals case also ticks vertical, so its expectation carries the
             // vertical changes as well.
             check(d, "vertical", true);
             check(d, "kanjiNumerals", true);
         },
         [](TextLook& l) {
             l.angle = faLong;
             l.blt = 2700;
             l.kanji = true;
         }},
        {"small_brackets", [](QDialog& d) { check(d, "small", true); }, [](TextLook& l) { l.small = true; }},
    };
}

TEST(FontDialog, EachSettingReachesTheLabelAsOneStepAndSurvivesSaveAndLoad) {
    testing_support::RealCompanions real;
    testing_support::MessageCatcher messages;
    for (const SettingCase& c : settingCases()) {
        SCOPED_TRACE(c.name);
        // A fresh sheet for each case keeps each expectation relative to the default label rather
        // than to the previous case's result.
        Sheet d;
        TPriLabel* label = d.label({40, 40, 240, 120}, QStringLiteral("令和6年(2024年)の「春の音楽会」。"));
        const TextLook before = lookOf(*label);
        TextLook expected = before;
        c.expect(expected);

        WhenDialogOpens([&](QDialog& dlg) {
            c.drive(dlg);
            return true;
        });
        // EditFont opens the dialog modally; the timer queued above runs drive inside it and then
        // presses OK.
        d.canvas->EditFont(label);
        EXPECT_EQ(lookOf(*d.at(0)), expected);
        EXPECT_FALSE(d.at(0)->Glyphs.empty());
        // One Undo restores the whole starting look, which shows the dialog's changes were taken
        // as a single step.
        d.canvas->Undo();
        EXPECT_EQ(lookOf(*d.at(0)), before);
        d.canvas->Undo(); // redo
        EXPECT_EQ(lookOf(*d.at(0)), expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("font.tda"));
        ASSERT_TRUE(d.canvas->SaveTemplate(path));
        // A second sheet reads the file, so the check covers what the template format holds and
        // not in-memory state.
        Sheet loaded;
        ASSERT_TRUE(loaded.canvas->LoadTemplate(path));
        ASSERT_TRUE(loaded.at(0));
        EXPECT_EQ(lookOf(*loaded.at(0)), expected);
    }
    // MessageCatcher collects any message shown during all the cases; none is expected.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
}

TEST(FontDialog, CancelChangesNothing) {
    testing_support::RealCompanions real;
    Sheet d;
    TPriField* field = d.label<TPriField>({40, 40, 240, 120}, QStringLiteral("秋の夜長"));
    field->Color = static_cast<int>(0xFF000005); // a system colour stays one
    const TextLook before = lookOf(*field);
    // The custom colour list is captured as well, since colour picks in a cancelled dialog must
    // not leave entries in it.
    const QStringList colours = d.canvas->CustomColorList();
    WhenDialogOpens([](QDialog& dlg) {
        // Every case's controls, colour pickers included, are driven in one dialog before it is
        // cancelled.
        for (const SettingCase& c : settingCases())
            c.drive(dlg);
        return false;
    });
    d.canvas->EditFont(field);
    EXPECT_EQ(lookOf(*field), before);
    EXPECT_FALSE(d.canvas->CanUndo()) << "no step was taken";
    EXPECT_EQ(d.canvas->CustomColorList(), colours);

    // OK with nothing touched keeps everything too, the system colour included.
    WhenDialogOpens([](QDialog&) { return true; });
    d.canvas->EditFont(field);
    EXPECT_EQ(lookOf(*field), before);
}

// The preview is the label engine drawing the object's own text in its box: a box of the
// object's proportions, a column for vertical writing, a row for horizontal.
TEST(FontDialog, PreviewDrawsTheObjectsTextInItsBox) {
    testing_support::RealCompanions real;
    Sheet d;
    // A 100 by 300 box gives the 3:1 height-to-width ratio that the paper check expects.
    TPriLabel* label = d.label({40, 40, 100, 300}, QStringLiteral("縦書きの見本"));
    struct Look {
        QRect paper, ink;
    };
    auto lookAt = [](QDialog& dlg) {
        // Converting to RGB32 lets pixel values be compared directly with qRgb.
        const QImage shot = Find<QWidget>(dlg, "preview")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Look out;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // Pure white pixels mark the paper, and their bounding rectangle is taken as the
                // drawn box.
                if (p == qRgb(255, 255, 255))
                    out.paper |= QRect(x, y, 1, 1);
            }
        for (int y = out.paper.top(); y <= out.paper.bottom(); ++y)
            for (int x = out.paper.left(); x <= out.paper.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 96)
                    out.ink |= QRect(x, y, 1, 1);
        return out;
    };
    Look across, down;
    WhenDialogOpens([&](QDialog& dlg) {
        // Resizing first means both captures are taken at the same dialog size.
        dlg.resize(900, 640);
        across = lookAt(dlg);
        check(dlg, "vertical", true);
        down = lookAt(dlg);
        return false;
    });
    d.canvas->EditFont(label);
    ASSERT_FALSE(across.paper.isEmpty());
    // Traced: a 100 by 300 box should give height divided by width near 300 / 100 = 3, within
    // 0.05.
    EXPECT_NEAR(static_cast<double>(across.paper.height()) / across.paper.width(), 3.0, 0.05);
    ASSERT_FALSE(across.ink.isEmpty());
    ASSERT_FALSE(down.ink.isEmpty());
    // Horizontal: six characters wrap in a narrow box, lines stacked from the top left.
    EXPECT_LT(across.ink.top() - across.paper.top(), across.paper.height() / 3);
    // Vertical: one column from the top, running down.
    EXPECT_GT(down.ink.height(), 3 * down.ink.width());
    EXPECT_LT(down.ink.top() - down.paper.top(), down.paper.height() / 6);
}

} // namespace
