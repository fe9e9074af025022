/*
 * Checks the calls into the companion dialog libraries. A library is located by name in the
 * directory set by the companion directory variable, and its exports are resolved. A missing
 * library or export gives an empty result, the same as a cancel. ScriptedCompanions answers each
 * call from its queue of lines, given as export, result and fields, and records each call as the
 * export name followed by its arguments, so tests check both what a dialog returns and what it was
 * sent.
 */
#include "outside/CompanionCalls.h"
#include "outside/CompanionLoader.h"
#include "store/PriPaper.h"
#include "io/Cp932.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::ScriptedCompanions;

namespace {

TEST(Companion, MissingLibraryOrExportIsACancel) {
    QTemporaryDir empty;
    {
        testing_support::ScopedEnv nowhere("SORVELA_COMPANION_DIR", empty.path().toLocal8Bit());
        // The real libraries beside the executable are not where the tests run from.
        EXPECT_TRUE(TCompanionLibrary::locate("NoSuchDialogs").isEmpty());
        // Nothing can be located in the empty directory, so CallCompanion returns an empty
        // optional instead of calling anything.
        auto r = CallCompanion<StringEditDlgFn>("NoSuchDialogs", "StringEditDlg", "", nullptr, 0);
        EXPECT_FALSE(r.has_value());
    }

    ScriptedCompanions scripted({});
    TCompanionLibrary lib(companion_names::PriStrDlg);
    // While ScriptedCompanions is active, a scripted library resolves known exports such as
    // StringEditDlg but still gives null for an unknown name.
    EXPECT_NE(lib.resolve("StringEditDlg"), nullptr);
    EXPECT_EQ(lib.resolve("NoSuchExport"), nullptr);
}

TEST(Companion, TextCrossesInTheCodePageBothWays) {
    // The 1 marks the answer as confirmed. The scripted line break is given back as CR LF, and the
    // full-width and circled characters survive conversion through the code page in both
    // directions.
    ScriptedCompanions scripted({QStringLiteral("StringEditDlg|1|text=１行目\\n㈱ソ表①")});
    const auto text = companion::StringEditDlg(QStringLiteral("元～"), 3072);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QStringLiteral("１行目\r\n㈱ソ表①"));
    ASSERT_EQ(scripted.calls().size(), 1);
    EXPECT_EQ(scripted.calls().first(), QStringLiteral("StringEditDlg|text=元～|size=3072"));
    // The second call finds no answer left: a cancel.
    EXPECT_FALSE(companion::StringEditDlg(QString()).has_value());
}

TEST(Companion, AnswerIsCutToTheCallersBuffer) {
    ScriptedCompanions scripted({QStringLiteral("StringEditDlg|1|text=あいうえお")});
    // Each kana takes two bytes in the code page, so two characters plus the terminator need 5
    // bytes and fit in 6, while three would need 7.
    const auto text = companion::StringEditDlg(QString(), 6); // room for two characters and the terminator
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QStringLiteral("あい"));
}

TEST(Companion, PaperChangesOnlyWhenConfirmed) {
    ScriptedCompanions scripted({QStringLiteral("PaperNewSettingDlg|0|values=9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9"),
                                 QStringLiteral("PaperNewSettingDlg|1|values=0,0,1,1,2100,2970,0,0,0,0,0,0,1,1,2100,2970")});
    TPriPaper paper = TPriPaper::Default();
    // The first answer's result is 0, a cancel, so its values of 9 never reach the paper.
    EXPECT_FALSE(companion::PaperNewSettingDlg(paper, 1));
    EXPECT_EQ(paper, TPriPaper::Default());
    EXPECT_TRUE(companion::PaperNewSettingDlg(paper, 0));
    EXPECT_EQ(paper.LabelHeight, 2970);
    const QStringList calls = scripted.calls();
    ASSERT_EQ(calls.size(), 2);
    // The mode 1 call sends the default paper's values. The mode 0 call sends sixteen zeros, even
    // though the paper is still the default.
    EXPECT_EQ(calls[0], QStringLiteral("PaperNewSettingDlg|mode=1|values=0,0,1,1,0,0,0,0,0,0,0,0,1,1,10,10"));
    EXPECT_EQ(calls[1], QStringLiteral("PaperNewSettingDlg|mode=0|values=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
}

TEST(Companion, CustomColoursTravelAsSixteenSixCharacterTexts) {
    // Sixteen texts of six characters join into 96 bytes with no separators.
    QStringList colors(16, QStringLiteral("000000"));
    colors[0] = QStringLiteral("FF0000");
    colors[15] = QStringLiteral("12AB34");
    const QByteArray joined = companion::JoinCustomColors(colors);
    ASSERT_EQ(joined.size(), 96);
    char buffer[kCustomColorBufferSize] = {};
    memcpy(buffer, joined.constData(), 96);
    EXPECT_EQ(companion::SplitCustomColors(buffer), colors);
    // A terminator at byte 50 ends the text before all sixteen colours are present, so splitting
    // gives an empty optional.
    buffer[50] = '\0';
    EXPECT_FALSE(companion::SplitCustomColors(buffer).has_value());
}

TEST(Companion, RecordAndTemplateDialogsReturnTheirValues) {
    ScriptedCompanions scripted({QStringLiteral("RecordSettingDlg|1|file1=住所録.csv|file2=|type=4"),
                                 QStringLiteral("SetTemplateNumDlg|1|number=12|path=/tmp/12.tda")});
    companion::RecordSetting s{QStringLiteral("a.csv"), QStringLiteral("b.csv"), 1};
    ASSERT_TRUE(companion::RecordSettingDlg(s));
    EXPECT_EQ(s.RecordFile1, QStringLiteral("住所録.csv"));
    // An empty field in the answer becomes an empty string rather than keeping the old value of
    // b.csv.
    EXPECT_TRUE(s.RecordFile2.isEmpty());
    EXPECT_EQ(s.PrintType, 4);
    int number = 0;
    // The chosen path is returned, and the chosen number is written back through the reference.
    // The recorded call carries the database path and the incoming number 0.
    EXPECT_EQ(companion::SetTemplateNumDlg(QStringLiteral("/x/history.db"), QString(), QStringLiteral("/x/userdata/"),
                                           number),
              QStringLiteral("/tmp/12.tda"));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(scripted.calls().at(1).startsWith(QStringLiteral("SetTemplateNumDlg|db=/x/history.db|number=0")));
}

TEST(Companion, RealLibrariesExportEveryDialog) {
    struct Lib {
        const char* name;
        std::vector<const char*> exports;
    };
    const Lib libs[] = {
        {"PriStrDlg",
         {"StringEditDlg", "StrTempDlg", "FontEditDlg", "FieldSelectDlg", "CarendarSetDlg", "QRStringCreateDlg"}},
        {"PriGrpDlg", {"PenBrushSetDlg", "PortalSettingDlg", "SetTableDlg"}},
        {"printUtils", {"PaperNewSettingDlg", "PrintPreviewDlg"}},
        {"FrmDlg", {"EditDlg", "SetTemplateNumDlg", "RecordSettingDlg"}},
    };
    // Points the search at the executable's directory, where the built libraries sit. Each listed
    // export must resolve there.
    testing_support::ScopedEnv beside("SORVELA_COMPANION_DIR", testing_support::exeDir().toLocal8Bit());
    for (const Lib& l : libs) {
        TCompanionLibrary lib(l.name);
        for (const char* e : l.exports)
            EXPECT_NE(lib.resolve(e), nullptr) << l.name << " " << e;
    }
}

} // namespace
