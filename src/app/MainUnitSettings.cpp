/*
 * Moves the user's preferences between an ini file at the settings path and the live window,
 * canvas, rulers and main scroll box. ReadSettings applies each stored value, falling back to the
 * current state or a fixed default when a key is absent. WriteSettings loads the existing file
 * first and writes the present state over it. MenuItem_SettingClick fills the setting dialog from
 * the live controls and runs it through RunSettingDialog; if accepted, it applies the results and
 * redraws, but writes nothing to the file itself.
 */
#include "app/MainUnit.h"

#include "app/MainSettingDlg.h"
#include "canvas/PriPaint.h"
#include "canvas/PriRuler.h"
#include "canvas/PriScrollbox.h"
#include "io/UserFolders.h"
#include "store/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

// The user's preferences between runs: window placement, what the page view shows and in
// which colours, the font of new text, the recent files and the custom colours.

namespace {

const QString kMainForm = QStringLiteral("MainForm");
const QString kScreen = QStringLiteral("Screen");
const QString kHistory = QStringLiteral("History");
const QString kCustomColor = QStringLiteral("CustomColor");
const QString kAutoSave = QStringLiteral("AutoSave");
constexpr int kGrey = 13160660;

} // namespace

// ReadSettings and WriteSettings both use this path, so what one writes the other reads.
QString TPrintMainForm::SettingsPath() const { return userfolders::SettingsFile(); }

bool TPrintMainForm::ReadSettings(TPriPaint* canvas) {
    TIniFile ini;
    // If the file cannot be loaded, nothing is touched: the window, canvas and rulers keep their
    // current values.
    if (!ini.Load(SettingsPath()))
        return false;
    // The current geometry supplies the default for each of the four keys the file lacks.
    QRect g = geometry();
    g = QRect(ini.ReadInteger(kMainForm, QStringLiteral("Left"), g.left()),
              ini.ReadInteger(kMainForm, QStringLiteral("Top"), g.top()),
              ini.ReadInteger(kMainForm, QStringLiteral("Width"), g.width()),
              ini.ReadInteger(kMainForm, QStringLiteral("Height"), g.height()));
    // A window placed for a larger or another screen comes back onto this one.
    const QRect work = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
    // The check uses the work area's width, not its right edge: a stored left of 3000 on a
    // 1920-wide screen, or any negative left, moves to the work area's left.
    if (g.left() < 0 || g.left() > work.width())
        g.moveLeft(work.left());
    if (g.top() < 0 || g.top() > work.height())
        g.moveTop(work.top());
    // A stored width or height of zero or less keeps the whole geometry as it was, the corrected
    // position included.
    if (g.width() > 0 && g.height() > 0)
        setGeometry(g);
    mSideBarCheck = ini.ReadBool(kMainForm, QStringLiteral("ToolBar"), true);
    // Same range as SetAutoSaveMinutes, 0 to 1440; only the field is set here, and this method
    // starts no timer.
    mAutoSaveMinutes = std::clamp(ini.ReadInteger(kAutoSave, QStringLiteral("Minutes"), 5), 0, 24 * 60);

    SetRulerCheck(ini.ReadBool(kScreen, QStringLiteral("RulerCheck"), true));
    canvas->BltGridCheck = ini.ReadBool(kScreen, QStringLiteral("GridCheck"), false);
    canvas->BltMarginCheck = ini.ReadBool(kScreen, QStringLiteral("MarginCheck"), true);
    mScrollBoxMain->SetColor(ini.ReadInteger(kScreen, QStringLiteral("MainColor"), kGrey));
    mRulerLong->SetBltStrCheck(ini.ReadBool(kScreen, QStringLiteral("RulerStrCheck"), true));
    mRulerLong->SetColor(ini.ReadInteger(kScreen, QStringLiteral("RulerBackColor"), kGrey));
    mRulerLong->SetTextColor(ini.ReadInteger(kScreen, QStringLiteral("RulerTextColor"), 0));
    // Only the long ruler's values are stored, so the side ruler copies them and the two always
    // start alike.
    mRulerSide->SetBltStrCheck(mRulerLong->BltStrCheck());
    mRulerSide->SetColor(mRulerLong->Color());
    mRulerSide->SetTextColor(mRulerLong->TextColor());
    canvas->GridColor = ini.ReadInteger(kScreen, QStringLiteral("GridColor"), 8421504);
    canvas->MarginColor = ini.ReadInteger(kScreen, QStringLiteral("MarginColor"), 16711680);
    const QString face = ini.ReadString(kScreen, QStringLiteral("FontName"), QStringLiteral("ＭＳ Ｐゴシック"));
    // A key present but empty would leave no face, so it falls back to the same default.
    canvas->DefaultFont.setFamily(face.isEmpty() ? QStringLiteral("ＭＳ Ｐゴシック") : face);
    const int size = ini.ReadInteger(kScreen, QStringLiteral("FontSize"), 10);
    // A size outside 1 to 1638 becomes 10: a stored 0 or 2000 both give 10.
    canvas->DefaultFont.setPointSize(size > 0 && size <= 1638 ? size : 10);
    canvas->DefaultFontColor = ini.ReadInteger(kScreen, QStringLiteral("FontColor"), 0);

    // The history is read only into an empty list, so a list already filled is not doubled. Keys
    // File0 to File9 are read; empty keys and paths that are no longer files are dropped, and the
    // rest close up.
    if (mRecentFiles.isEmpty())
        for (int n = 0; n < 10; ++n) {
            const QString path = ini.ReadString(kHistory, QStringLiteral("File%1").arg(n), QString());
            if (!path.isEmpty() && QFileInfo(path).isFile())
                mRecentFiles << path;
        }

    QStringList colors;
    // Always 16 entries go to the canvas; a missing key gives "000000".
    for (int n = 0; n < 16; ++n)
        colors << ini.ReadString(kCustomColor, QStringLiteral("Color%1").arg(n), QStringLiteral("000000"));
    canvas->SetCustomColorList(colors);
    return true;
}

bool TPrintMainForm::WriteSettings(TPriPaint* canvas) {
    const QString path = SettingsPath();
    // Without the folder nothing is written and false is returned.
    if (!userfolders::MakePrivateFolder(QFileInfo(path).path()))
        return false;
    // Keys not written here keep what the file held.
    TIniFile ini;
    // A failed load is not checked: the file then starts empty and only the keys below are
    // written.
    ini.Load(path);
    const QRect g = geometry();
    ini.WriteInteger(kMainForm, QStringLiteral("Left"), g.left());
    ini.WriteInteger(kMainForm, QStringLiteral("Top"), g.top());
    ini.WriteInteger(kMainForm, QStringLiteral("Width"), g.width());
    ini.WriteInteger(kMainForm, QStringLiteral("Height"), g.height());
    ini.WriteBool(kMainForm, QStringLiteral("ToolBar"), mSideBarCheck);
    ini.WriteInteger(kAutoSave, QStringLiteral("Minutes"), mAutoSaveMinutes);

    ini.WriteBool(kScreen, QStringLiteral("GridCheck"), canvas->BltGridCheck);
    ini.WriteBool(kScreen, QStringLiteral("MarginCheck"), canvas->BltMarginCheck);
    ini.WriteBool(kScreen, QStringLiteral("RulerCheck"), mRulerCheck);
    ini.WriteInteger(kScreen, QStringLiteral("RulerBackColor"), mRulerLong->Color());
    ini.WriteInteger(kScreen, QStringLiteral("RulerTextColor"), mRulerLong->TextColor());
    ini.WriteBool(kScreen, QStringLiteral("RulerStrCheck"), mRulerLong->BltStrCheck());
    ini.WriteInteger(kScreen, QStringLiteral("MainColor"), mScrollBoxMain->Color());
    ini.WriteInteger(kScreen, QStringLiteral("GridColor"), canvas->GridColor);
    ini.WriteInteger(kScreen, QStringLiteral("MarginColor"), canvas->MarginColor);
    ini.WriteString(kScreen, QStringLiteral("FontName"), canvas->DefaultFont.family());
    ini.WriteInteger(kScreen, QStringLiteral("FontColor"), canvas->DefaultFontColor);
    ini.WriteInteger(kScreen, QStringLiteral("FontSize"), canvas->DefaultFont.pointSize());

    // A recent file that is gone is skipped but keeps its index, so the keys can have gaps; e.g.
    // three files with the second gone write File0 and File2, and reading back skips the empty
    // File1.
    for (int n = 0; n < mRecentFiles.size(); ++n)
        if (QFileInfo(mRecentFiles[n]).isFile())
            ini.WriteString(kHistory, QStringLiteral("File%1").arg(n), mRecentFiles[n]);

    const QStringList& colors = canvas->CustomColorList();
    for (int n = 0; n < colors.size(); ++n)
        ini.WriteString(kCustomColor, QStringLiteral("Color%1").arg(n), colors[n]);
    // The result is the save's own success.
    return ini.Save(path);
}

void TPrintMainForm::MenuItem_SettingClick() {
    if (!mCanvas)
        return;
    // The dialog is filled from the side ruler; both rulers hold the same values, because the
    // apply step below sets them alike.
    TMainSettingDlg dlg(this);
    dlg.SetCustomColorList(mCanvas->CustomColorList());
    dlg.SetGridColor(mCanvas->GridColor);
    dlg.SetMarginColor(mCanvas->MarginColor);
    dlg.SetMainColor(mScrollBoxMain->Color());
    dlg.SetRulerBackColor(mRulerSide->Color());
    dlg.SetRulerTextColor(mRulerSide->TextColor());
    dlg.SetRulerTextCheck(mRulerSide->BltStrCheck());
    dlg.FontName = mCanvas->DefaultFont.family();
    dlg.FontSize = mCanvas->DefaultFont.pointSize();
    dlg.SetFontColor(mCanvas->DefaultFontColor);
    dlg.ShowFontValues();
    // Cancel leaves every setting unchanged.
    if (!RunSettingDialog(dlg))
        return;
    mScrollBoxMain->SetColor(dlg.MainColor());
    // Both rulers get the same values, keeping the equality ReadSettings sets up.
    for (TPriRuler* r : {mRulerSide, mRulerLong}) {
        r->SetColor(dlg.RulerBackColor());
        r->SetTextColor(dlg.RulerTextColor());
        r->SetBltStrCheck(dlg.RulerTextCheck());
    }
    mCanvas->GridColor = dlg.GridColor();
    mCanvas->MarginColor = dlg.MarginColor();
    mCanvas->DefaultFont.setFamily(dlg.FontName);
    // A size of zero or less keeps the current point size; the family is still taken.
    if (dlg.FontSize > 0)
        mCanvas->DefaultFont.setPointSize(dlg.FontSize);
    mCanvas->DefaultFontColor = dlg.FontColor();
    mCanvas->SetCustomColorList(dlg.CustomColorList());
    mCanvas->Redraw(true, true);
}

// A function-local static shared by every form; while it is empty, the dialog runs modally.
TPrintMainForm::TDialogRunner& TPrintMainForm::SettingDialogRunner() {
    static TDialogRunner runner;
    return runner;
}

bool TPrintMainForm::RunSettingDialog(TMainSettingDlg& dlg) {
    // A runner that has been set stands in for exec, and its return value counts as the dialog's
    // acceptance.
    if (SettingDialogRunner())
        return SettingDialogRunner()(dlg);
    return dlg.exec() == QDialog::Accepted;
}
