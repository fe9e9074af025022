/*
 * Tests the QR data dialog behind companion::QRStringCreateDlg, the qrcontent Compose and Parse
 * functions behind its form, and the canvas commands that open it. Each kind case fills the form,
 * checks the returned QRSetting, decodes both the preview and a symbol made by TPriQRImage with
 * zbar, and reopens the dialog on the result. Other tests cover refusals and their messages,
 * foreign data opening as plain text, and a randomised compose-parse round trip. Through Desk, the
 * last test covers the QR tool, the context-menu item and the double click as undoable steps.
 */
#include "DialogDriver.h"
#include "PriStrDlg/QRContent.h"
#include "ZbarReader.h"
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "support/ShownCanvas.h"
#include "codes/PriQRCode.h"
#include "io/Cp932.h"
#include "objects/PriQRImage.h"
#include "outside/CompanionCalls.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <random>

// The QR data dialog of the real text-side library, driven as a user drives it: each kind's
// form filled in, the data judged by zbar, the refusals, and the canvas commands around it.

namespace {

using dialog_driver::Find;
using dialog_driver::WhenDialogOpens;
using namespace qrcontent;

// The real companion libraries for the life of the object.
void type(QDialog& d, const char* name, const QString& text) {
    // Line edits are tried first, then plain-text edits, so one helper covers both field kinds; a
    // name that matches neither records a failure and the test goes on.
    if (auto* e = Find<QLineEdit>(d, name))
        e->setText(text);
    else if (auto* p = Find<QPlainTextEdit>(d, name))
        p->setPlainText(text);
    else
        ADD_FAILURE() << "no field " << name;
}

void choose(QDialog& d, const char* name, int index) {
    auto* box = Find<QComboBox>(d, name);
    // ASSERT_TRUE returns from this helper only, leaving the calling drive to continue.
    ASSERT_TRUE(box) << name;
    box->setCurrentIndex(index);
}

QByteArray decodeOne(const QImage& image) {
    const std::vector<TDecodedSymbol> found = ZbarRead(image, TZbarLook::QR, 8);
    return found.size() == 1 ? found.front().data : QByteArray("<none>");
}

struct KindCase {
    const char* name;
    // kind and carrier are combo indexes and are also what QRSetting reports back in Mode and
    // Carrier.
    int kind;
    int carrier;
    std::function<void(QDialog&)> fill;
    QString expected;
};

std::vector<KindCase> kindCases() {
    return {
        {"contact", kMemory, kDocomo,
         [](QDialog& d) {
             type(d, "familyName", QStringLiteral("山田"));
             type(d, "givenName", QStringLiteral("太郎"));
             type(d, "familyReading", QStringLiteral("やまだ"));
             type(d, "givenReading", QStringLiteral("たろう"));
             type(d, "phone1", QStringLiteral("03-1234-5678"));
             // The spaces around the second phone are expected to be trimmed in the data.
             type(d, "phone2", QStringLiteral(" 090-1111-2222 "));
             type(d, "mail1", QStringLiteral("taro@example.jp"));
             type(d, "address", QStringLiteral("東京都千代田区丸の内1-1"));
             // The memo's semicolon is expected to be escaped with a backslash in NOTE, since
             // semicolons separate MECARD fields.
             type(d, "memo", QStringLiteral("会議室;3F"));
         },
         QStringLiteral("MECARD:N:山田,太郎;SOUND:やまだ,たろう;TEL:03-1234-5678;TEL:090-1111-2222;"
                        "EMAIL:taro@example.jp;ADR:東京都千代田区丸の内1-1;NOTE:会議室\\;3F;;")},
        {"phone", kPhone, kDocomo, [](QDialog& d) { type(d, "phone", QStringLiteral("0312345678")); },
         QStringLiteral("TEL:0312345678")},
        {"mail", kMail, kAU, [](QDialog& d) { type(d, "mail", QStringLiteral("hanako@example.jp")); },
         QStringLiteral("MAILTO:hanako@example.jp")},
        {"url", kUrl, kDocomo,
         [](QDialog& d) { type(d, "url", QStringLiteral("https://example.jp/kouen?id=12&lang=ja")); },
         QStringLiteral("https://example.jp/kouen?id=12&lang=ja")},
        {"text", kText, kDocomo, [](QDialog& d) { type(d, "text", QStringLiteral("春の音楽会\n開場 13:30")); },
         QStringLiteral("春の音楽会\r\n開場 13:30")},
        {"mail_docomo", kMailTemplate, kDocomo,
         [](QDialog& d) {
             type(d, "mailTo", QStringLiteral("info@example.jp"));
             type(d, "subject", QStringLiteral("ご予約"));
             // The body's LF is expected as CR LF, and the colon in the time is escaped with a
             // backslash inside MATMSG; the plain text case above converts its LF the same way.
             type(d, "body", QStringLiteral("3名\n13:30に伺います"));
         },
         QStringLiteral("MATMSG:TO:info@example.jp;SUB:ご予約;BODY:3名\r\n13\\:30に伺います;;")},
        {"mail_softbank", kMailTemplate, kSoftBank,
         [](QDialog& d) {
             type(d, "mailTo", QStringLiteral("info@example.jp"));
             type(d, "subject", QStringLiteral("ご予約"));
             // For this carrier the same form is expected as a mailto URL, with the non-ASCII
             // subject and body percent-encoded.
             type(d, "body", QStringLiteral("3名\nOK"));
         },
         QStringLiteral("mailto:info@example.jp?subject=%E3%81%94%E4%BA%88%E7%B4%84&body=3%E5%90%8D%0D%0AOK")},
    };
}

TEST(QRDialog, EachKindComposesDataThatZbarReadsBackExactly) {
    testing_support::RealCompanions real;
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        QByteArray previewRead;
        WhenDialogOpens([&](QDialog& d) {
            choose(d, "kind", c.kind);
            choose(d, "carrier", c.carrier);
            // The level is fixed at emQ for every case, so the level check below is the same
            // throughout.
            choose(d, "level", emQ);
            c.fill(d);
            // What the preview shows is the symbol itself.
            if (auto* symbol = Find<QLabel>(d, "symbol"))
                previewRead = decodeOne(symbol->pixmap().toImage());
            return true;
        });
        companion::QRSetting s;
        ASSERT_TRUE(companion::QRStringCreateDlg(s));
        EXPECT_EQ(s.Data, c.expected);
        EXPECT_EQ(s.Mode, c.kind);
        EXPECT_EQ(s.Carrier, c.carrier);
        EXPECT_EQ(s.Level, emQ);
        EXPECT_EQ(s.Version, 0) << "a new symbol starts at 自動";
        // zbar returns bytes, so the expected text is encoded with cp932 before the comparison.
        const QByteArray bytes = cp932::encode(c.expected);
        EXPECT_EQ(previewRead, bytes);

        TPriQRImage object;
        object.Data = s.Data;
        object.Version = s.Version;
        object.ErrorMode = s.Level;
        // A symbol made by the object from the dialog's settings must decode to the same bytes as
        // the preview.
        object.MakeSymbol();
        EXPECT_EQ(decodeOne(object.SymbolBmp), bytes);

        // Opened again on what it made, the dialog shows the same form: OK hands it all back.
        QString shownFamily;
        WhenDialogOpens([&](QDialog& d) {
            if (auto* e = Find<QLineEdit>(d, "familyName"))
                shownFamily = e->text();
            return true;
        });
        // The dialog is reopened on a copy of what it returned, and OK without touching anything
        // must hand back identical settings.
        companion::QRSetting again = s;
        ASSERT_TRUE(companion::QRStringCreateDlg(again));
        EXPECT_EQ(again.Data, s.Data);
        EXPECT_EQ(again.Mode, s.Mode);
        EXPECT_EQ(again.Carrier, s.Carrier);
        EXPECT_EQ(again.Level, s.Level);
        EXPECT_EQ(again.Version, s.Version);
        // Only the contact form has a familyName field, so the shown-field check applies to that
        // kind alone.
        if (c.kind == kMemory) {
            EXPECT_EQ(shownFamily, QStringLiteral("山田"));
        }
    }
}

TEST(QRDialog, DataThatDoesNotFitIsRefusedWithItsReason) {
    testing_support::RealCompanions real;
    struct Case {
        const char* name;
        int version;
        int level;
        QString text;
        QString says;
    };
    // Version 0 is the automatic choice, as the 自動 check below shows. 1300 characters at level H
    // are expected to exceed the largest version, and an emoji is expected to be refused as
    // outside the code page.
    const Case cases[] = {
        {"empty", 0, emM, QString(), QStringLiteral("データを入力してください")},
        {"version_1_level_H", 1, emH, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
         QStringLiteral("バージョン1・誤り訂正レベルHには収まりません")},
        {"beyond_version_40", 0, emH, QString(1300, u'a'), QStringLiteral("どのバージョンにも収まりません")},
        {"not_in_the_code_page", 0, emM, QStringLiteral("笑顔😀"), QStringLiteral("「😀」はQRコードに入れられない文字")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        bool okEnabled = true;
        QString modulesAtAuto;
        WhenDialogOpens([&](QDialog& d) {
            choose(d, "kind", kText);
            choose(d, "version", c.version);
            choose(d, "level", c.level);
            type(d, "text", c.text);
            // The message and OK state are read right after typing, before anything is pressed.
            message = Find<QLabel>(d, "message")->text();
            okEnabled = Find<QPushButton>(d, "ok")->isEnabled();
            // For the version 1 case the version is switched to automatic to read the size it
            // would pick, then set back, so that OK is pressed on the refused setting.
            if (c.version == 1) {
                choose(d, "version", 0);
                modulesAtAuto = Find<QLabel>(d, "modules")->text();
            }
            if (c.version == 1)
                choose(d, "version", 1);
            return true; // pressed, and refused
        });
        companion::QRSetting s;
        // Prefilled data shows that a refused OK leaves the setting unchanged.
        s.Data = QStringLiteral("前の内容");
        EXPECT_FALSE(companion::QRStringCreateDlg(s));
        EXPECT_FALSE(okEnabled);
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        EXPECT_EQ(s.Data, QStringLiteral("前の内容"));
        if (c.version == 1) { // the same text at 自動 takes the version it needs
            // Traced: a QR symbol is 17 modules plus 4 per version, so version 3 gives 17 + 12 =
            // 29 and the label reads 29×29.
            EXPECT_EQ(modulesAtAuto, QStringLiteral("29×29モジュール（バージョン3・H）"));
        }
    }
}

TEST(QRDialog, DataFromElsewhereOpensAsTextAndComesBackUnchanged) {
    testing_support::RealCompanions real;
    // An old phone-book format, a MECARD with a field this dialog does not write, lone LFs.
    for (const QString& data : {QStringLiteral("MEMORY:メモ\r\nNAME1:山田\r\nTEL1:0312345678\r\n"),
                                QStringLiteral("MECARD:N:山田;BDAY:19800101;;"), QStringLiteral("一行目\n二行目")}) {
        int shownKind = -1;
        WhenDialogOpens([&](QDialog& d) {
            shownKind = Find<QComboBox>(d, "kind")->currentIndex();
            return true;
        });
        // Each string is opened with a contact kind, yet each is expected to show as text and come
        // back byte for byte, lone LFs included.
        companion::QRSetting s{kDocomo, kMemory, 0, emM, data};
        ASSERT_TRUE(companion::QRStringCreateDlg(s));
        EXPECT_EQ(shownKind, kText);
        EXPECT_EQ(s.Data, data);
    }
}

// Whatever the fields hold, the data read back into the form composes to the same text:
// the object's data survives every reopening.
TEST(QRContent, ComposedDataReadsBackIntoTheSameFields) {
    // A fixed seed makes the 500 rounds reproducible.
    std::mt19937 rng(20241224);
    const QString alphabet = QStringLiteral("aZ09 ;:,\\\"?&=%+@.-山田太郎ｱｲかな①～\r\n");
    auto word = [&](int maxLen, bool lines) {
        QString s;
        const int n = std::uniform_int_distribution<int>(0, maxLen)(rng);
        while (s.size() < n) {
            QChar c = alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(rng)];
            // Line breaks are added only as CR LF and only to multi-line fields; in other fields
            // the drawn break is skipped and another character is drawn.
            if (c == u'\r' || c == u'\n') {
                if (lines)
                    s += QStringLiteral("\r\n");
                continue;
            }
            s += c;
        }
        // Single-line words are trimmed, so leading or trailing spaces never reach those fields.
        return lines ? s : s.trimmed();
    };
    for (int round = 0; round < 500; ++round) {
        TContent c;
        // Kind and carrier cycle so the rounds cover every pair: kind changes every round, and
        // carrier changes every kKindCount rounds.
        c.Kind = round % kKindCount;
        c.Carrier = (round / kKindCount) % kCarrierCount;
        c.Contact = {word(6, false), word(6, false), word(6, false), word(6, false),
                     {word(12, false), word(12, false)}, {word(12, false)}, word(20, false), word(20, false)};
        c.Phone = word(12, false);
        c.Mail = word(12, false);
        c.Url = word(20, false);
        c.Text = word(30, true);
        c.MailTemplate = {word(12, false), word(12, false), word(30, true)};
        const QString data = Compose(c);
        // An empty result has nothing to parse, so that round is skipped.
        if (data.isEmpty())
            continue;
        TContent back;
        ASSERT_TRUE(Parse(data, c.Kind, c.Carrier, back)) << data.toStdString();
        // Composing the parsed content must reproduce the data exactly; field-by-field equality is
        // checked only for the contact and mail kinds below.
        EXPECT_EQ(Compose(back), data);
        if (c.Kind == kMemory) {
            // Empty phones and mails are dropped from the input before comparing, because parsing
            // is expected to leave them out.
            c.Contact.Phones.removeAll(QString());
            c.Contact.Mails.removeAll(QString());
            EXPECT_EQ(back.Contact.FamilyName, c.Contact.FamilyName);
            EXPECT_EQ(back.Contact.GivenName, c.Contact.GivenName);
            EXPECT_EQ(back.Contact.Phones, c.Contact.Phones);
            EXPECT_EQ(back.Contact.Address, c.Contact.Address);
            EXPECT_EQ(back.Contact.Memo, c.Contact.Memo);
        }
        if (c.Kind == kMailTemplate) {
            EXPECT_EQ(back.MailTemplate, c.MailTemplate) << data.toStdString();
        }
    }
}

// --- the canvas commands that open the dialog ---

struct Desk {
    Desk() {
        canvas = testing_support::ShowCanvasOnLabel(box);
    }
    void mouse(QEvent::Type t, QPoint layout) {
        // Positions are given in layout coordinates and mapped to view coordinates before the
        // event is built.
        const QPoint at = canvas->LayoutToView(layout);
        // A release reports no button held; press, move and double click all report the left
        // button held.
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(canvas, &e);
    }
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from);
        // A midpoint move is sent before the end point, so the drag passes through an intermediate
        // position.
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    void doubleClick(QPoint at) {
        // Press, release, double click, release mirrors the event order of a real double click.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease})
            mouse(t, at);
    }
    void runMenuItem(TPriBase* on, const QString& caption) {
        QMenu* menu = canvas->ContextMenuFor(on);
        ASSERT_TRUE(menu);
        // findChildren searches all actions under the menu, submenus included, and the first
        // enabled one with the caption is triggered.
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->text() == caption && a->isEnabled()) {
                a->trigger();
                return;
            }
        FAIL() << "no enabled item " << caption.toStdString();
    }
    // Returns null if the page is empty or its first object is not a QR image.
    TPriQRImage* qr() const { return dynamic_cast<TPriQRImage*>(canvas->CurrentPage()->At(0)); }

    TPriScrollbox box;
    TPriPaint* canvas;
};

TEST(QRCommands, TheToolCreatesAndTheMenuAndDoubleClickEditEachOneUndoableStep) {
    testing_support::RealCompanions real;
    Desk d;
    // The tool: a cancelled dialog creates nothing.
    WhenDialogOpens([](QDialog& dlg) {
        type(dlg, "text", QStringLiteral("取り消し"));
        return false;
    });
    d.canvas->SetObjectMode(omQRcode);
    d.drag({40, 40}, {160, 160});
    // The cancelled dialog leaves the page empty.
    EXPECT_EQ(d.canvas->CurrentPage()->Count(), 0);

    WhenDialogOpens([](QDialog& dlg) {
        choose(dlg, "kind", kPhone);
        type(dlg, "phone", QStringLiteral("0312345678"));
        return true;
    });
    d.canvas->SetObjectMode(omQRcode);
    d.drag({40, 40}, {160, 160});
    ASSERT_TRUE(d.qr());
    EXPECT_EQ(d.qr()->Data, QStringLiteral("TEL:0312345678"));
    // The phone kind is expected to map to smPhoneTo on the object.
    EXPECT_EQ(d.qr()->Mode, smPhoneTo);
    // The first symbol is kept so that the undo check can require the exact image back.
    const QImage firstSymbol = d.qr()->SymbolBmp;
    EXPECT_EQ(decodeOne(firstSymbol), QByteArray("TEL:0312345678"));

    // The menu item: a contact replaces the number in one step.
    WhenDialogOpens([](QDialog& dlg) {
        choose(dlg, "kind", kMemory);
        type(dlg, "familyName", QStringLiteral("佐藤"));
        type(dlg, "givenName", QStringLiteral("花子"));
        type(dlg, "phone1", QStringLiteral("0312345678"));
        choose(dlg, "level", emH);
        return true;
    });
    // The menu caption must match exactly and the item must be enabled.
    d.runMenuItem(d.qr(), QStringLiteral("QRコードの再設定"));
    const QString contact = QStringLiteral("MECARD:N:佐藤,花子;TEL:0312345678;;");
    EXPECT_EQ(d.qr()->Data, contact);
    EXPECT_EQ(d.qr()->ErrorMode, emH);
    EXPECT_EQ(decodeOne(d.qr()->SymbolBmp), cp932::encode(contact));

    d.canvas->Undo();
    EXPECT_EQ(d.qr()->Data, QStringLiteral("TEL:0312345678"));
    // Undo restores the earlier level emM together with the data.
    EXPECT_EQ(d.qr()->ErrorMode, emM);
    EXPECT_EQ(d.qr()->SymbolBmp, firstSymbol) << "the symbol goes back with its data";
    d.canvas->Undo(); // redo
    EXPECT_EQ(decodeOne(d.qr()->SymbolBmp), cp932::encode(contact));

    // キャンセル changes nothing and adds no step; the double click opens the same dialog.
    const size_t snapshots = d.canvas->UndoList().Snapshots().size();
    const TUndoKind kind = d.canvas->UndoKind();
    WhenDialogOpens([](QDialog& dlg) {
        choose(dlg, "kind", kUrl);
        type(dlg, "url", QStringLiteral("https://example.jp/"));
        return false;
    });
    d.runMenuItem(d.qr(), QStringLiteral("QRコードの再設定"));
    EXPECT_EQ(d.qr()->Data, contact);
    EXPECT_EQ(d.canvas->UndoList().Snapshots().size(), snapshots);
    EXPECT_EQ(d.canvas->UndoKind(), kind);
    WhenDialogOpens([](QDialog& dlg) {
        choose(dlg, "kind", kUrl);
        type(dlg, "url", QStringLiteral("https://example.jp/"));
        return true;
    });
    // The double click aims at the centre of the object's bounds.
    const QRect at(d.qr()->Left, d.qr()->Top, d.qr()->Width, d.qr()->Height);
    d.doubleClick(at.center());
    EXPECT_EQ(d.qr()->Data, QStringLiteral("https://example.jp/"));
    EXPECT_EQ(d.qr()->Mode, smUrlTo);
    d.canvas->Undo();
    EXPECT_EQ(d.qr()->Data, contact) << "one step back is the contact";
}

} // namespace
