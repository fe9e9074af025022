// The wizard in the real window: the screens and the side bar, the category buttons and
// their pictures, the catalogue's cards, opening and printing from a card, and the six
// input boxes feeding the template's fields.
#include "app/ImageEx.h"
#include "app/MainUnit.h"
#include "canvas/UserMessages.h"
#include "app/TemplateCard.h"
#include "document/PriDocument.h"
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriLabel.h"
#include "store/ImagePack.h"
#include "store/TemplateData.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using testing_support::MessageCatcher;
using testing_support::ScopedEnv;

std::unique_ptr<TPriField> field(int number, const QString& name, const QString& text, int top) {
    auto f = std::make_unique<TPriField>();
    f->MmLeft = 40;
    f->MmTop = top;
    f->MmWidth = 700;
    f->MmHeight = 90;
    f->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    f->SameFSize = 14;
    f->CategoryNum = number;
    f->SetCategoryName(name);
    f->DirectString = text;
    return f;
}

// A disc-sized label with one field for each input box (title twice, once in a group),
// a field no box reaches (6) and a plain label.
bool writeWizardTemplate(const QString& path, const QString& title) {
    TPriDocument doc;
    doc.SetPaper(testing_support::SingleLabelPaper(800, 800));
    TPriData* page = doc.CurrentPage();
    const QString names[6] = {QStringLiteral("タイトル"), QStringLiteral("サブタイトル"), QStringLiteral("日付"),
                              QStringLiteral("メモ1"), QStringLiteral("メモ2"), QStringLiteral("作成者")};
    for (int n = 0; n < 6; ++n)
        page->Append(field(n, names[n], n == 0 ? title : names[n], 60 + 100 * n));
    auto group = std::make_unique<TPriGroup>();
    group->MmLeft = 40;
    group->MmTop = 660;
    group->MmWidth = 700;
    group->MmHeight = 90;
    group->AddMember(field(0, names[0], title, 660));
    page->Append(std::move(group));
    page->Append(field(6, QStringLiteral("対象外"), QStringLiteral("そのまま"), 700));
    auto label = std::make_unique<TPriLabel>();
    label->MmLeft = 40;
    label->MmTop = 10;
    label->MmWidth = 700;
    label->MmHeight = 50;
    label->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    label->SameFSize = 10;
    label->SetDataString(QStringLiteral("ラベル"));
    page->Append(std::move(label));
    return doc.SaveTemplate(path, TRect{}).Ok;
}

void mouse(QWidget* w, QEvent::Type type) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    if (type == QEvent::Enter || type == QEvent::Leave) {
        if (type == QEvent::Enter) {
            QEnterEvent e(at, w->mapToGlobal(at), w->mapToGlobal(at));
            QCoreApplication::sendEvent(w, &e);
        } else {
            QEvent e(QEvent::Leave);
            QCoreApplication::sendEvent(w, &e);
        }
        return;
    }
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Types as a keyboard does, one key at a time.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

void click(QWidget* w) {
    mouse(w, QEvent::MouseButtonPress);
    mouse(w, QEvent::MouseButtonRelease);
}

// A started window whose documents folder is its own, over a disc folder of templates
// laid out under a program folder of its own (the data tree's pictures and messages are
// the built ones).
struct Wizard {
    QTemporaryDir home;
    QTemporaryDir docs;
    ScopedEnv homeEnv{"SORVELA_HOME", home.path().toLocal8Bit()};
    ScopedEnv docsEnv{"SORVELA_DOCUMENTS", docs.path().toLocal8Bit()};
    TPrintMainForm* window = nullptr;

    explicit Wizard(const QStringList& discTemplates = {}, const QStringList& coverTemplates = {}) {
        const QString exe = testing_support::exeDir();
        QDir().mkpath(home.filePath(QStringLiteral("settings")));
        for (const char* f : {"settings/stImage.ims", "settings/outmessage.txt"})
            QFile::copy(QDir(exe).filePath(QString::fromLatin1(f)), home.filePath(QString::fromLatin1(f)));
        for (const QString& t : discTemplates)
            addTemplate(QStringLiteral("Template/Disc"), t);
        for (const QString& t : coverTemplates)
            addTemplate(QStringLiteral("Template/Cover"), t);
        window = new TPrintMainForm;
        started = window->FormCreate({});
        window->FinishCatalogue();
    }
    ~Wizard() { delete window; }
    void addTemplate(const QString& folder, const QString& name) {
        QDir().mkpath(home.filePath(folder));
        EXPECT_TRUE(writeWizardTemplate(home.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".tda")),
                                        name + QStringLiteral("のタイトル")));
    }
    template <class T = TImage_Ex>
    T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QImage pack(int i) const { return window->Images().Image(i); }
    QStringList cardNames() const {
        QStringList names;
        for (const auto& c : window->Catalogue())
            names << c->Data().Name;
        return names;
    }
    void chooseCategory(const char* button) {
        click(find(button));
        window->FinishCatalogue();
    }
    bool started = false;
};

TEST(Wizard, StartShowsTheChoiceScreenWithTheUserCategorySelected) {
    MessageCatcher messages;
    Wizard w;
    ASSERT_TRUE(w.started);
    EXPECT_EQ(w.window->RunMode(), TPrintMainForm::rmChoice);
    EXPECT_EQ(w.window->Category(), 14);
    EXPECT_FALSE(w.find<QScrollArea>("ScrollBox_Choice")->isHidden());
    EXPECT_TRUE(w.find<QWidget>("ScrollBox_Input")->isHidden());
    EXPECT_TRUE(w.window->ScrollBoxMain()->isHidden());
    EXPECT_EQ(w.find("Image_ChoiceUser")->Picture(), w.pack(15));
    EXPECT_EQ(w.find("Image_ChoiceDisc")->Picture(), w.pack(18));
    EXPECT_EQ(w.find("Image_ChoiceCover")->Picture(), w.pack(22));
    EXPECT_EQ(w.find("Image_SideChoice")->Picture(), w.pack(3));
    EXPECT_FALSE(w.find("Image_SideEdit")->HasPicture());
    // Every picture the wizard's fixed controls show is one of the pack's, none blank.
    for (const char* name : {"Image_Back1", "image_Back2", "Image_ChoiceBg", "Image_ChoiceSelectBg", "Image_InputBg",
                             "Image_InputTitle", "Image_InputSubTitle", "Image_InputDay", "Image_InputCreater",
                             "Image_InputMemo1", "Image_InputMemo2"}) {
        TImage_Ex* i = w.find(name);
        ASSERT_NE(i, nullptr) << name;
        EXPECT_EQ(i->Picture(), w.pack(i->Tag)) << name;
        EXPECT_TRUE(i->HasPicture()) << name;
    }
    EXPECT_TRUE(w.window->Catalogue().empty()) << "no user templates yet";
    EXPECT_FALSE(w.find<QLabel>("Label_CatalogueHint")->isHidden()) << "the empty screen says why";
    EXPECT_TRUE(QFileInfo(w.docs.filePath(QStringLiteral("Sorvela/Thumbnail/UserData"))).isDir());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Press, release, pointer in and out, as the picture states and the one press flag say.
TEST(Wizard, CategoryButtonsFollowThePressProtocol) {
    MessageCatcher messages;
    Wizard w({QStringLiteral("CD"), QStringLiteral("DVD")}, {QStringLiteral("ケース")});
    TImage_Ex* user = w.find("Image_ChoiceUser");
    TImage_Ex* disc = w.find("Image_ChoiceDisc");
    TImage_Ex* cover = w.find("Image_ChoiceCover");

    mouse(disc, QEvent::Enter);
    EXPECT_EQ(disc->Picture(), w.pack(21)) << "hover";
    mouse(user, QEvent::Enter);
    EXPECT_EQ(user->Picture(), w.pack(15)) << "the current category keeps its selected picture";
    mouse(disc, QEvent::MouseButtonPress);
    EXPECT_EQ(disc->Picture(), w.pack(20)) << "pressed";
    EXPECT_TRUE(TPrintMainForm::WizardPressed());
    // While one button is held, another takes no press.
    mouse(cover, QEvent::MouseButtonPress);
    EXPECT_EQ(cover->Picture(), w.pack(22));
    mouse(disc, QEvent::MouseButtonRelease);
    EXPECT_FALSE(TPrintMainForm::WizardPressed());
    w.window->FinishCatalogue();
    EXPECT_EQ(w.window->Category(), 18);
    EXPECT_EQ(disc->Picture(), w.pack(19));
    EXPECT_EQ(user->Picture(), w.pack(14));
    mouse(disc, QEvent::Leave);
    EXPECT_EQ(disc->Picture(), w.pack(19));
    mouse(user, QEvent::Leave);
    EXPECT_EQ(user->Picture(), w.pack(14));
    EXPECT_EQ(w.cardNames(), (QStringList{QStringLiteral("CD"), QStringLiteral("DVD")}));
    EXPECT_TRUE(w.find<QLabel>("Label_CatalogueHint")->isHidden());

    // The current category again: nothing is read again.
    const TTemplateCard* first = w.window->Catalogue().front().get();
    click(disc);
    EXPECT_EQ(w.window->Catalogue().front().get(), first);
    EXPECT_FALSE(w.window->CatalogueFilling());

    w.chooseCategory("Image_ChoiceCover");
    EXPECT_EQ(w.window->Category(), 22);
    EXPECT_EQ(w.cardNames(), QStringList{QStringLiteral("ケース")});
    EXPECT_EQ(disc->Picture(), w.pack(18));
    EXPECT_EQ(cover->Picture(), w.pack(23));
    w.chooseCategory("Image_ChoiceUser");
    EXPECT_TRUE(w.window->Catalogue().empty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(Wizard, CardsStandInTwoColumnsWithTheirPictures) {
    MessageCatcher messages;
    Wizard w({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    w.chooseCategory("Image_ChoiceDisc");
    ASSERT_EQ(w.window->Catalogue().size(), 5u);
    const QPoint expected[5] = {{24, 88}, {340, 88}, {24, 358}, {340, 358}, {24, 628}};
    for (int i = 0; i < 5; ++i) {
        const TTemplateCard& c = *w.window->Catalogue()[size_t(i)];
        EXPECT_EQ(c.CardBack->pos(), expected[i]) << i;
        EXPECT_EQ(c.Data().Index, i);
        EXPECT_EQ(c.ThumbnailView->geometry(), QRect(expected[i] + QPoint(12, 13), QSize(280, 170)));
        EXPECT_EQ(c.EditButton->pos(), expected[i] + QPoint(12, 217));
        EXPECT_EQ(c.PrintButton->pos(), expected[i] + QPoint(154, 217));
        EXPECT_EQ(c.EditButton->Picture(), w.pack(27));
        EXPECT_EQ(c.PrintButton->Picture(), w.pack(30));
        EXPECT_EQ(c.CardBack->Picture(), w.pack(26));
        EXPECT_FALSE(c.ThumbnailView->Picture().isNull()) << "the template's own thumbnail";
        EXPECT_EQ(c.EditButton->Path, c.Data().Path);
    }
    EXPECT_EQ(TTemplateCard::CatalogueHeight(5), 898);
    EXPECT_GE(w.find("Image_ChoiceBg")->height(), 898);
    // The pictures were cached for the next time.
    EXPECT_TRUE(QFileInfo(w.docs.filePath(QStringLiteral("Sorvela/Thumbnail/Disc/3.jpg"))).isFile());

    // Card buttons: hover, press, and a press elsewhere refused while held.
    TImage_Ex* print = w.window->Catalogue()[1]->PrintButton;
    const testing_support::OnExit release([] { TPrintMainForm::WizardPressed() = false; }); // the press is left held
    mouse(print, QEvent::Enter);
    EXPECT_EQ(print->Picture(), w.pack(32));
    mouse(print, QEvent::MouseButtonPress);
    EXPECT_EQ(print->Picture(), w.pack(31));
    mouse(print, QEvent::Leave);
    EXPECT_EQ(print->Picture(), w.pack(30));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The screen shows before the cards; they come while the window goes on.
TEST(Wizard, CardsFillInWhileTheWindowRuns) {
    MessageCatcher messages;
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
    Wizard w(many);
    QFile(w.home.filePath(QStringLiteral("Template/Disc/damaged.tda"))).open(QIODevice::WriteOnly);
    click(w.find("Image_ChoiceDisc"));
    EXPECT_LT(w.window->Catalogue().size(), 41u) << "nothing read before the window runs again";
    EXPECT_TRUE(w.window->CatalogueFilling());
    QElapsedTimer waited;
    waited.start();
    // The first card is shown alone, perhaps already by the click; the rest follow.
    size_t seen = w.window->Catalogue().size();
    int growths = seen > 0 ? 1 : 0;
    while (w.window->CatalogueFilling() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (w.window->Catalogue().size() != seen) {
            seen = w.window->Catalogue().size();
            ++growths;
        }
    }
    EXPECT_FALSE(w.window->CatalogueFilling());
    EXPECT_GT(growths, 1) << "cards came in more than one piece";
    EXPECT_EQ(w.window->Catalogue().size(), 40u) << "the damaged file has no card and stops nothing";
    // Controls are made for the cards near the view, the others when scrolled to.
    const auto& cards = w.window->Catalogue();
    EXPECT_TRUE(cards.front()->Placed());
    EXPECT_FALSE(cards.back()->Placed());
    auto* box = w.find<QScrollArea>("ScrollBox_Choice");
    w.window->show();
    QCoreApplication::processEvents();
    ASSERT_GT(box->verticalScrollBar()->maximum(), 0);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    EXPECT_TRUE(cards.back()->Placed());
    EXPECT_EQ(cards.back()->CardBack->pos(), TTemplateCard::CardPosition(39));
    EXPECT_GE(box->widget()->height(), TTemplateCard::CatalogueHeight(40));
    // Another category while reading: the old reading stops, its cards go.
    click(w.find("Image_ChoiceCover"));
    click(w.find("Image_ChoiceDisc"));
    click(w.find("Image_ChoiceUser"));
    w.window->FinishCatalogue();
    EXPECT_TRUE(w.window->Catalogue().empty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(Wizard, AVanishedFolderSaysSo) {
    MessageCatcher messages;
    Wizard w;
    EXPECT_FALSE(w.window->ScanTemplateFolder(w.home.filePath(QStringLiteral("gone")), w.docs.path()));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("テンプレートフォルダが見つかりません。")});
}

// A card's edit button opens its template on the edit screen; the boxes feed its fields.
TEST(Wizard, EditFromACardAndTypeIntoTheBoxes) {
    MessageCatcher messages;
    Wizard w({QStringLiteral("レーベル")});
    w.chooseCategory("Image_ChoiceDisc");
    ASSERT_EQ(w.window->Catalogue().size(), 1u);
    QLineEdit* title = w.find<QLineEdit>("Edit_Title");
    title->setText(QStringLiteral("前の入力"));
    click(w.window->Catalogue()[0]->EditButton);

    EXPECT_EQ(w.window->RunMode(), TPrintMainForm::rmEditScreen);
    EXPECT_TRUE(w.find<QScrollArea>("ScrollBox_Choice")->isHidden());
    EXPECT_FALSE(w.window->ScrollBoxMain()->isHidden());
    EXPECT_EQ(w.find("Image_SideEdit")->Picture(), w.pack(5));
    EXPECT_FALSE(w.find("Image_SideChoice")->HasPicture());
    EXPECT_EQ(w.window->TemplateName(), w.home.filePath(QStringLiteral("Template/Disc/レーベル.tda")));
    EXPECT_FALSE(w.window->UserSaved()) << "a program template is saved under a name";
    EXPECT_TRUE(title->text().isEmpty());

    std::vector<TPriField*> fields;
    w.window->Canvas()->CurrentPage()->ForEachLive([&](TPriBase* o) {
        if (auto* f = dynamic_cast<TPriField*>(o))
            fields.push_back(f);
    });
    ASSERT_EQ(fields.size(), 8u);
    for (TPriField* f : fields)
        EXPECT_EQ(f->Bltmode(), bmBrowse) << "fields show their input text";
    EXPECT_EQ(fields[0]->DataString(), QStringLiteral("レーベルのタイトル")) << "the stored text stays";

    // Each box reaches the fields of its number, grouped ones too, and no other.
    struct Case {
        const char* box;
        int number;
        QString text;
    };
    const Case cases[] = {{"Edit_Title", 0, QStringLiteral("秋の音楽会")}, {"Edit_SubTitle", 1, QStringLiteral("第2部")},
                          {"Edit_Day", 2, QStringLiteral("2026年10月3日")}, {"Edit_Memo1", 3, QStringLiteral("メモ一")},
                          {"Edit_Memo2", 4, QStringLiteral("メモ二")}, {"Edit_Creater", 5, QStringLiteral("山田")}};
    for (const Case& c : cases) {
        QLineEdit* box = w.find<QLineEdit>(c.box);
        box->setFocus();
        type(box, c.text);
        for (TPriField* f : fields) {
            if (f->CategoryNum == c.number) {
                EXPECT_EQ(f->DataString(), c.text) << c.box;
                EXPECT_EQ(f->DirectString, c.text) << "what is shown prints";
            }
        }
    }
    int titles = 0;
    for (TPriField* f : fields) {
        titles += f->CategoryNum == 0;
        if (f->CategoryNum == 6) {
            EXPECT_EQ(f->DataString(), QStringLiteral("そのまま"));
        }
    }
    EXPECT_EQ(titles, 2);

    // Entering a box selects the fields of its number that lie on the page.
    w.window->Canvas()->ClearSelection();
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(title, &in);
    ASSERT_EQ(w.window->Canvas()->Selection().size(), 1u);
    EXPECT_EQ(static_cast<TPriField*>(w.window->Canvas()->Selection()[0])->CategoryNum, 0);
    EXPECT_EQ(w.window->Canvas()->SelectCheck, mnSearchOn);

    // Back to the choice screen: message 37 first. キャンセル stays on the edit screen with
    // the edits; No leaves the file alone.
    {
        QStringList asked;
        const ui::ThreeWayHook before = ui::SetThreeWayHook([&asked](const QString& text) {
            asked << text;
            return ui::anCancel;
        });
        const TPrintMainForm::TRunMode was = w.window->RunMode();
        click(w.find("Image_SideChoice"));
        ui::SetThreeWayHook(before);
        EXPECT_EQ(asked, QStringList{QStringLiteral("編集中のテンプレートを保存しますか？")});
        EXPECT_EQ(w.window->RunMode(), was);
        EXPECT_TRUE(w.window->HasUnsavedChanges());
    }
    {
        MessageCatcher no(false);
        click(w.find("Image_SideChoice"));
        EXPECT_EQ(no.asked, QStringList{QStringLiteral("編集中のテンプレートを保存しますか？")});
    }
    EXPECT_EQ(w.window->RunMode(), TPrintMainForm::rmChoice);
    EXPECT_EQ(w.find("Image_SideChoice")->Picture(), w.pack(3));
    // The side edit button goes back to the chosen template.
    click(w.find("Image_SideEdit"));
    EXPECT_EQ(w.window->RunMode(), TPrintMainForm::rmEditScreen);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(Wizard, SideEditButtonBeforeAnyCardAndAGoneTemplate) {
    MessageCatcher messages;
    Wizard w({QStringLiteral("消える")});
    click(w.find("Image_SideEdit"));
    EXPECT_EQ(w.window->RunMode(), TPrintMainForm::rmChoice);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("テンプレートが選択されていません。")});
    EXPECT_FALSE(TPrintMainForm::WizardPressed());
    messages.shown.clear();

    w.chooseCategory("Image_ChoiceDisc");
    ASSERT_EQ(w.window->Catalogue().size(), 1u);
    QFile::remove(w.window->Catalogue()[0]->Data().Path);
    click(w.window->Catalogue()[0]->EditButton);
    click(w.window->Catalogue()[0]->PrintButton);
    EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("テンプレートファイルが見つかりません。削除または移動された可能性があります。"),
                                           QStringLiteral("テンプレートファイルが見つかりません。削除または移動された可能性があります。")}));
    EXPECT_EQ(w.window->RunMode(), TPrintMainForm::rmChoice);
}

TEST(Wizard, ArrangeWindowByScreenAndSideBar) {
    MessageCatcher messages;
    Wizard w({QStringLiteral("A")});
    QWidget* central = w.window->centralWidget();
    central->resize(900, 700);
    w.window->ArrangeWindow();
    EXPECT_EQ(w.find<QWidget>("ScrollBox_ToolBar")->geometry(), QRect(0, 0, 214, 700));
    EXPECT_EQ(w.find<QScrollArea>("ScrollBox_Choice")->geometry(), QRect(214, 0, 686, 700));
    w.chooseCategory("Image_ChoiceDisc");
    click(w.window->Catalogue()[0]->EditButton);
    w.window->ArrangeWindow();
    const QWidget* input = w.find<QWidget>("ScrollBox_Input");
    EXPECT_EQ(input->geometry(), QRect(214, 0, 686, 84));
    EXPECT_EQ(w.window->ScrollBoxMain()->geometry(), QRect(214, 84, 686, 616));
    EXPECT_EQ(w.find("Image_InputBg")->width(), 686);
    // Without the side bar the canvas takes the whole width.
    w.window->findChild<QAction*>(QStringLiteral("menuItem_ToolBar"))->trigger();
    EXPECT_TRUE(w.find<QWidget>("ScrollBox_ToolBar")->isHidden());
    EXPECT_EQ(w.window->ScrollBoxMain()->geometry(), QRect(0, 0, 900, 700));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A template of the program's folders is saved under a name: Save brings the name dialog.
TEST(Wizard, SavingAProgramTemplateAsksForAName) {
    MessageCatcher messages;
    Wizard w({QStringLiteral("配布")});
    w.chooseCategory("Image_ChoiceDisc");
    click(w.window->Catalogue()[0]->EditButton);
    QString seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* dlg = QApplication::activeModalWidget()) {
            seen = QString::fromLatin1(dlg->metaObject()->className());
            static_cast<QDialog*>(dlg)->reject();
        }
    });
    closer.start(5);
    w.window->findChild<QAction*>(QStringLiteral("Action_Save"))->trigger();
    EXPECT_EQ(seen, QStringLiteral("TSaveTempLateDlg"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The user category's templates are saved in place.
// After 新規作成 or 開く the input boxes hold the new document's values, never what was
// typed for the one before.
TEST(Wizard, TheInputBoxesFollowTheDocumentOpened) {
    MessageCatcher messages(false);
    Wizard w;
    const QString path = w.docs.filePath(QStringLiteral("開く.tda"));
    ASSERT_TRUE(writeWizardTemplate(path, QStringLiteral("開いた題")));
    auto* title = w.window->findChild<QLineEdit*>(QStringLiteral("Edit_Title"));
    auto* author = w.window->findChild<QLineEdit*>(QStringLiteral("Edit_Creater"));
    ASSERT_TRUE(title && author);
    title->setText(QStringLiteral("前の文書の題"));
    ASSERT_TRUE(w.window->OpenTemplate(path));
    EXPECT_EQ(title->text(), QStringLiteral("開いた題"));
    EXPECT_EQ(author->text(), QStringLiteral("作成者"));
    EXPECT_FALSE(w.window->HasUnsavedChanges());

    testing_support::ScriptedCompanions scripted(
        {QStringLiteral("PaperNewSettingDlg|1|values=0,0,1,1,0,0,0,0,0,0,0,0,1,1,500,500")});
    w.window->findChild<QAction*>(QStringLiteral("Action_NewFile"))->trigger();
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(author->text(), QString());
}

TEST(Wizard, UserTemplatesAreSavedInPlace) {
    MessageCatcher messages;
    Wizard w;
    const QString user = w.docs.filePath(QStringLiteral("Sorvela/UserData"));
    QDir().mkpath(user);
    ASSERT_TRUE(writeWizardTemplate(QDir(user).filePath(QStringLiteral("わたしの.tda")), QStringLiteral("題")));
    w.chooseCategory("Image_ChoiceDisc");
    w.chooseCategory("Image_ChoiceUser");
    ASSERT_EQ(w.window->Catalogue().size(), 1u);
    click(w.window->Catalogue()[0]->EditButton);
    EXPECT_TRUE(w.window->UserSaved());
    // Another template saved into the folder meanwhile shows when the user comes back.
    ASSERT_TRUE(writeWizardTemplate(QDir(user).filePath(QStringLiteral("新しい.tda")), QStringLiteral("題")));
    {
        // Opened and left unchanged: nothing to ask about.
        MessageCatcher no(false);
        click(w.find("Image_SideChoice"));
        EXPECT_EQ(no.asked, QStringList());
    }
    w.window->FinishCatalogue();
    EXPECT_EQ(w.cardNames(), (QStringList{QStringLiteral("わたしの"), QStringLiteral("新しい")}));
}

// A picture pack made at twice the pixels keeps the controls at their logical sizes.
TEST(Wizard, PackPicturesKeepTheirLogicalSize) {
    MessageCatcher messages;
    Wizard w;
    const QImage top = w.pack(0);
    EXPECT_EQ(top.devicePixelRatio(), 2.0);
    EXPECT_EQ(w.find("Image_Back1")->size(), (top.deviceIndependentSize().toSize()));
    EXPECT_EQ(w.find("Image_ChoiceDisc")->size(), QSize(196, 56));
    struct Fit {
        QSize picture, control;
        bool center, stretch, proportional;
        QRect expected;
    };
    const Fit fits[] = {
        {{100, 50}, {280, 170}, true, false, true, {90, 60, 100, 50}},  // smaller: as it is, centred
        {{560, 170}, {280, 170}, true, false, true, {0, 42, 280, 85}},  // landscape: full width
        {{100, 400}, {280, 170}, true, false, true, {119, 0, 42, 170}},  // portrait: full height
        {{100, 50}, {280, 170}, false, true, false, {0, 0, 280, 170}},  // stretch fills
        {{100, 50}, {280, 170}, false, true, true, {0, 0, 280, 140}},   // stretch keeps its shape
        {{0, 0}, {280, 170}, true, true, true, {}},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(TImage_Ex::FitRect(f.picture, f.control, f.center, f.stretch, f.proportional), f.expected)
            << f.picture.width() << "x" << f.picture.height();
}

// Every index the wizard uses is drawn: the states of a button differ, captions carry ink,
// and each picture has the logical size its control is placed at.
TEST(Wizard, PackHasEveryPictureDrawn) {
    TImagePack pack;
    ASSERT_EQ(pack.Load(testing_support::exeDir() + QStringLiteral("/settings/stImage.ims")), TImagePack::Result::Ok);
    ASSERT_EQ(pack.Count(), 33);
    auto inked = [](const QImage& img) {
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 110;
        return dark;
    };
    for (int i = 0; i < 33; ++i) {
        const QImage img = pack.Image(i);
        ASSERT_FALSE(img.isNull()) << i;
        EXPECT_EQ(img.devicePixelRatio(), 2.0) << i;
        // Grounds are light: the flat tiles 1 and 13, the strip with its edge line and the
        // card with its frames. Everything else carries text or an icon.
        const bool ground = i == 1 || i == 6 || i == 13 || i == 26;
        if (!ground) {
            EXPECT_GT(inked(img.convertToFormat(QImage::Format_RGB32)), 20) << "picture " << i << " is blank";
        } else if (i == 6 || i == 26) {
            EXPECT_NE(img.pixel(0, 0), img.pixel(img.width() / 2, img.height() - 3)) << "picture " << i << " is flat";
        }
    }
    struct Group {
        int first, states;
        QSize size;
    };
    const Group groups[] = {{2, 2, {190, 50}}, {4, 2, {190, 50}}, {14, 4, {196, 56}}, {18, 4, {196, 56}},
                            {22, 4, {196, 56}}, {27, 3, {138, 34}}, {30, 3, {138, 34}}, {7, 1, {86, 26}},
                            {26, 1, {304, 262}}, {0, 1, {214, 300}}};
    for (const Group& g : groups)
        for (int a = g.first; a < g.first + g.states; ++a) {
            EXPECT_EQ(pack.Image(a).deviceIndependentSize().toSize(), g.size) << a;
            for (int b = a + 1; b < g.first + g.states; ++b)
                EXPECT_NE(pack.Image(a), pack.Image(b)) << "states " << a << " and " << b << " look the same";
        }
}

// A template opened from the file manager is shown to be edited.
TEST(Wizard, AFileGivenAtStartIsShownForEditing) {
    MessageCatcher messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("開く.tda"));
    ASSERT_TRUE(writeWizardTemplate(path, QStringLiteral("題")));
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({path}));
    EXPECT_EQ(window.RunMode(), TPrintMainForm::rmEditScreen);
    EXPECT_FALSE(window.ScrollBoxMain()->isHidden());
    EXPECT_EQ(window.TemplateName(), path);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Writes the templates the scripted look at the wizard uses (run by hand with
// --gtest_also_run_disabled_tests and SORVELA_LOOK_DIR).
TEST(Wizard, DISABLED_WriteLookTemplates) {
    const QString out = qEnvironmentVariable("SORVELA_LOOK_DIR");
    ASSERT_FALSE(out.isEmpty());
    for (const char* folder : {"Disc", "Cover"})
        QDir().mkpath(out + QStringLiteral("/") + QString::fromLatin1(folder));
    for (const char* name : {"Disc/CDレーベル", "Disc/DVDレーベル", "Disc/8cmディスク", "Cover/ジュエルケース表紙",
                             "Cover/ジュエルケース裏", "Cover/トールケース"})
        ASSERT_TRUE(writeWizardTemplate(out + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".tda"),
                                        QStringLiteral("見本のタイトル")));
}

} // namespace
