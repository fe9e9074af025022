/*
 * Tests the program's start-up: how the comma-separated start argument is split and parsed, which
 * commands end the process and with what messages, and where the picture pack, field files and
 * record files are read from. Start builds a window and runs FormCreate with the arguments, so
 * each case gets a fresh window, and `stays` holds FormCreate's result. ScriptedCompanions
 * supplies dialog answers and records each call. Home points SORVELA_HOME at a temporary program
 * folder holding copies of the shipped message and picture files.
 */
#include "app/MainUnit.h"
#include "app/StartCommand.h"
#include "canvas/PriPaint.h"
#include "merge/FieldUnit.h"
#include "merge/RecordUnit.h"
#include "io/UserFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using testing_support::MessageCatcher;
using testing_support::ScriptedCompanions;

namespace {

// These texts are compared exactly against the messages the window shows.
const QString kBadArgs = QStringLiteral("引数の指定が異なります");
const QString kMissingFiles = QStringLiteral("必要なファイルが見つかりません");

TEST(StartCommand, FieldSplittingFollowsTheCommaRules) {
    struct Case {
        const char* arg;
        int fields;
    };
    // n commas give n+1 pieces, but a last piece that is empty is dropped. Nine commas ending in
    // an empty field give 9 fields, not 10, and eight give 8.
    const Case cases[] = {
        {"0,,,a.tda,,,,,,", 9},  // empty fields between commas count; the empty tenth does not
        {"0,,,a.tda,,,,,", 8},       // so a last comma cannot make an empty ninth field
        {"0,,,a.tda,,,,", 7},
        {"0,1,2,3,4,5,6,7,8,9", 10},
        {"0,1,2,3,4,5,6,7,8", 9},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitStartArgument(QString::fromUtf8(c.arg)).size(), c.fields) << c.arg;

    // Command 6 ignores its second field (Variant and PrintType stay 0). Command 7 reads the
    // second field as Variant, and command 0 reads it as PrintType. An empty ninth field leaves
    // Profile empty.
    TStartCommand cmd;
    ASSERT_TRUE(cmd.Parse(QStringLiteral("6,9,folder,t.tda,r1,r2,f1,f2,p")));
    EXPECT_EQ(cmd.Variant(), 0);
    EXPECT_EQ(cmd.PrintType(), 0);
    ASSERT_TRUE(cmd.Parse(QStringLiteral("7,2,,,,,,,,")));
    EXPECT_EQ(cmd.Variant(), 2);
    ASSERT_TRUE(cmd.Parse(QStringLiteral("0,5,,,,,,,,")));
    EXPECT_EQ(cmd.PrintType(), 5);
    EXPECT_EQ(cmd.Profile, QString());
}

// Runs the start-up of a fresh window on `arguments` and says whether the window stays.
struct Start {
    // Members are built in declaration order, so `window` exists before its FormCreate runs in the
    // initialiser of `stays`. Declaring `stays` first would call FormCreate on an unbuilt window.
    explicit Start(const QStringList& arguments) : stays(window.FormCreate(arguments)) {}
    TPrintMainForm window;
    bool stays;
};

TEST(StartUp, NoArgumentOpensTheDefaultPaperOnTheChoiceScreen) {
    MessageCatcher messages;
    Start s({});
    ASSERT_TRUE(s.stays);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(s.window.RunMode(), TPrintMainForm::rmChoice);
    ASSERT_NE(s.window.Canvas(), nullptr);
    EXPECT_EQ(s.window.Canvas()->PrintPaper, TPriPaper::Default());
    EXPECT_EQ(s.window.Canvas()->PageSize(), QPoint(3, 3)); // 1 mm at 96 dpi, truncated
    EXPECT_EQ(s.window.Canvas()->PageCount(), 1);
    EXPECT_EQ(s.window.windowTitle(), QStringLiteral("Sorvela - 新規ファイル"));
    // The images come from the picture pack; at least 33 are expected.
    EXPECT_GE(s.window.Images().Count(), 33);
    EXPECT_EQ(s.window.TemplateName(), QStringLiteral("a.tda"));
}

TEST(StartUp, CommandsThatEndTheProcessSayWhy) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("t.tda"));
    QFile(existing).open(QIODevice::WriteOnly);
    struct Case {
        QString arg;
        QStringList expected; // messages shown, in order
    };
    // With no scripted answers, each dialog these commands open counts as cancelled. So the cases
    // with an empty message list end without a message.
    const QList<Case> cases = {
        {QStringLiteral("0,,,a.tda,,,,"), {kBadArgs}},        // eight fields
        {QStringLiteral("0,,,a.tda,,,,,,,"), {kBadArgs}},     // ten
        {QStringLiteral("0,,,a.tda,,,,,"), {kBadArgs}},       // the trailing comma drops the ninth
        {QStringLiteral("0,,,no-such-template.tda,,,,,,"), {QStringLiteral("指定されたテンプレートファイルが見つかりません。")}},
        {QStringLiteral("3,,,,,,,,,"), {QStringLiteral("プリンタ設定ファイル名が指定されていません。")}},
        {QStringLiteral("3,,,,,,,,profile.ini"), {}},
        {QStringLiteral("8,,,,,,,,,"), {}},      // the numbered-template dialog was cancelled
        {QStringLiteral("2,,,new.tda,,,,,,"), {}}, // the paper dialog was cancelled
        {QStringLiteral("6,1,,%1,,,,,,").arg(dir.filePath(QStringLiteral("none.tda"))), {}},
        {QStringLiteral("x,,,,,,,,,"), {}},
    };
    // Each case gets its own scripted answers and message catcher, so messages from one argument
    // cannot carry into the next.
    for (const Case& c : cases) {
        ScriptedCompanions scripted({});
        MessageCatcher messages;
        Start s({c.arg});
        EXPECT_FALSE(s.stays) << c.arg.toStdString();
        EXPECT_EQ(messages.shown, c.expected) << c.arg.toStdString();
    }
}

TEST(StartUp, NewNamedTemplateTakesThePaperFromTheDialog) {
    ScriptedCompanions scripted(
        {QStringLiteral("PaperNewSettingDlg|1|values=1,0,1,1,2100,2970,0,0,0,0,0,0,1,1,2100,2970")});
    MessageCatcher messages;
    Start s({QStringLiteral("2,,,新しい.tda,住所.csv,,,,,")});
    ASSERT_TRUE(s.stays);
    EXPECT_EQ(s.window.TemplateName(), QStringLiteral("新しい.tda"));
    EXPECT_EQ(s.window.Canvas()->PrintPaper.LabelWidth, 2100);
    EXPECT_EQ(s.window.Canvas()->GetRecordFile1(), QStringLiteral("住所.csv"));
    // The paper is 2100 × 2970 in tenths of a millimetre. At 96 dpi, 210 mm gives 793.7 pixels and
    // 297 mm gives 1122.5, both truncated.
    EXPECT_EQ(s.window.Canvas()->PageSize(), QPoint(793, 1122));
    // The dialog was opened in mode 0 with all sixteen values zero, and its scripted answer
    // supplied the paper.
    EXPECT_EQ(scripted.calls().first(), QStringLiteral("PaperNewSettingDlg|mode=0|values=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
}

TEST(StartUp, NumberedTemplateCommandsAskTheHistoryDialog) {
    // The history dialog answers 0, and the start then ends.
    ScriptedCompanions scripted({QStringLiteral("SetTemplateNumDlg|0")});
    MessageCatcher messages;
    Start s({QStringLiteral("9,0,,,,,,,p.ini")});
    EXPECT_FALSE(s.stays);
    ASSERT_EQ(scripted.calls().size(), 1);
    // The numbering lives with the user's data, not in the program folder.
    EXPECT_TRUE(scripted.calls().first().contains(userfolders::HistoryDatabaseFile()));
}

TEST(StartUp, MissingOrDamagedPicturePackStopsTheStart) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("settings"));
    // The program folder has an empty settings folder, so there is neither a picture pack nor a
    // message table.
    testing_support::ScopedEnv homeEnv("SORVELA_HOME", home.path().toLocal8Bit());
    {
        MessageCatcher messages;
        Start s({});
        EXPECT_FALSE(s.stays);
        EXPECT_EQ(messages.shown, QStringList{kMissingFiles});
    }
    {
        // A pack too short for its own entry produces two messages: a general error, then the
        // missing-files message.
        QFile f(home.filePath(QStringLiteral("settings/stImage.ims")));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("\x01\x00\x00\x00\xFF\x00\x00\x00\x00\x00\x00\x00", 12)); // entry runs past the end
        f.close();
        MessageCatcher messages;
        Start s({});
        EXPECT_FALSE(s.stays);
        // No message table here either: message 15 reads as the default text.
        EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("エラーが発生しました"), kMissingFiles}));
    }
}

// A file with text that is not a template and a file of zero bytes each give exactly one message
// and StartStatus 1.
TEST(StartUp, OneFileThatCannotBeReadEndsWithMessage31) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.tda"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("not a template");
    f.close();
    const QString empty = dir.filePath(QStringLiteral("empty.tda"));
    QFile(empty).open(QIODevice::WriteOnly);
    // Said once: the reader's message is the whole story.
    for (const QString& unreadable : {path, empty}) {
        MessageCatcher messages;
        Start s({unreadable});
        EXPECT_FALSE(s.stays);
        // Opening it was all the start was asked to do: the process ends as failed.
        EXPECT_EQ(s.window.StartStatus(), 1);
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("テンプレートを読み込めませんでした。")}) << qPrintable(unreadable);
    }
}

// A program folder of its own: the shipped settings, and field and record files as given.
struct Home {
    // Only the message table and the picture pack are copied. The fieldfile and recordfile folders
    // do not exist until put() writes into them. SORVELA_HOME is set after the copies are made.
    Home() {
        QDir(dir.path()).mkpath(QStringLiteral("settings"));
        for (const char* f : {"settings/outmessage.txt", "settings/stImage.ims"})
            QFile::copy(testing_support::exeDir() + QLatin1Char('/') + QString::fromLatin1(f),
                        dir.filePath(QString::fromLatin1(f)));
        homeEnv.emplace("SORVELA_HOME", dir.path().toLocal8Bit());
    }
    void put(const QString& name, const QByteArray& bytes) {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QTemporaryDir dir;
    // Members are destroyed in reverse order, so the environment variable is restored before the
    // temporary folder is removed.
    std::optional<testing_support::ScopedEnv> homeEnv;
};

TEST(StartUp, FieldAndRecordFilesComeFromTheProgramFolderOnly) {
    Home home;
    {
        // No field definitions: the field tool says so instead of asking for a field.
        MessageCatcher messages;
        Start s({});
        ASSERT_TRUE(s.stays);
        EXPECT_TRUE(s.window.FieldUnit()->Names.isEmpty());
        s.window.Canvas()->AddField({0, 0, 10, 10});
        EXPECT_EQ(messages.shown, QStringList{s.window.Messages().GetMessage(28)});
    }
    // Only .csv files in fieldfile count, in any letter case: a.csv and b.CSV are listed but not
    // c.txt.
    home.put(QStringLiteral("fieldfile/a.csv"), "name\r\n");
    home.put(QStringLiteral("fieldfile/b.CSV"), "key\r\nname\r\n");
    home.put(QStringLiteral("fieldfile/c.txt"), "x\r\n");
    home.put(QStringLiteral("recordfile/r1.csv"), "A,1\r\nA,2\r\n");
    home.put(QStringLiteral("recordfile/r3.csv"), "B,3\r\n");
    // r2.csv sits at the program folder's root, outside recordfile, and is reached only by the
    // "../r2.csv" names below, which are passed over.
    home.put(QStringLiteral("r2.csv"), "secret\r\n");
    const QString tda = home.dir.filePath(QStringLiteral("t.tda"));
    {
        MessageCatcher messages;
        TPriPaint paint;
        // The template names r3.csv as its record file, so opening it adds that file to the record
        // list.
        paint.SetPaper(testing_support::SingleLabelPaper(1000, 800));
        paint.SetRecordFile1(QStringLiteral("r3.csv"));
        ASSERT_TRUE(paint.SaveTemplate(tda, 0)) << messages.shown.join(QLatin1Char('|')).toStdString();
    }
    {
        MessageCatcher messages;
        Start s({});
        EXPECT_EQ(s.window.FieldUnit()->Names, (QStringList{QStringLiteral("a.csv"), QStringLiteral("b.CSV")}));
        EXPECT_TRUE(s.window.RecordUnit()->Names.isEmpty());
        ASSERT_TRUE(s.window.OpenTemplate(tda));
        EXPECT_EQ(s.window.RecordUnit()->Names, QStringList{QStringLiteral("r3.csv")}) << "the page's record file";
        EXPECT_EQ(s.window.Canvas()->RecordUnit, s.window.RecordUnit());
    }
    {
        // A start command names its files; a name that climbs out of the folder is passed over.
        MessageCatcher messages;
        // Nine fields: field five names record r1.csv, field seven names field file b.CSV, and
        // both "../r2.csv" names are passed over. The template's own r3.csv joins the record list.
        Start s({QStringLiteral("0,,,%1,r1.csv,../r2.csv,b.CSV,../r2.csv,-").arg(tda)});
        ASSERT_TRUE(s.stays);
        EXPECT_EQ(s.window.FieldUnit()->Names, QStringList{QStringLiteral("b.CSV")});
        EXPECT_EQ(s.window.RecordUnit()->Names, (QStringList{QStringLiteral("r1.csv"), QStringLiteral("r3.csv")}));
        // Both rows of r1.csv start with A, and its first key group holds 2 rows.
        EXPECT_EQ(s.window.RecordUnit()->FindFile(QStringLiteral("r1.csv"))->KeyGroups.front().RowCount(), 2);
    }
}

} // namespace
