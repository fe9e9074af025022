/*
 * Writes and reads printer profiles and runs the dialog that makes them. A profile is its kind,
 * then either an index or a code page 932 name with a tray for kind 3, framed by the two markers
 * below; ParseProfile must read the fields in the same order that ProfileBytes writes them. The
 * constructor lists the printers, and PrepareBins fills one tray-name vector and one tray-number
 * vector per list row, which PrinterClicked and SaveProfile then index by that row. LoadProfile
 * fills mProfile, and ApplyProfile makes that profile's printer current, then sets its tray when
 * that printer offers it.
 */
#include "printing/FrmPrinterSetting.h"

#include "io/Cp932.h"
#include "io/FileRead.h"
#include "io/PriStream.h"
#include "io/SafeWrite.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPrinter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr std::int32_t kMagic = 65449;
constexpr std::int32_t kEnd = 65448;
} // namespace

QByteArray ProfileBytes(const TPrinterProfile& profile) {
    QByteArray bytes;
    TStreamWriter w(bytes);
    w.writeInt32(kMagic);
    w.writeInt32(profile.Kind);
    // Kind 1 carries only the index, and any other kind carries the name. Only kind 3 adds the
    // tray after the name, so a kind-2 profile is two fields shorter.
    if (profile.Kind == 1) {
        w.writeInt32(profile.Index);
    } else {
        w.writeStr32Bytes(cp932::encode(profile.Name));
        if (profile.Kind == 3)
            w.writeInt32(profile.Bin);
    }
    w.writeInt32(kEnd);
    return bytes;
}

bool ParseProfile(const QByteArray& bytes, TPrinterProfile& profile) {
    try {
        TStreamReader r(bytes);
        if (r.readInt32() != kMagic)
            return false;
        // Parsing goes into a local, and the caller's profile is assigned only once the end marker
        // has matched. A profile that fails part-way leaves the earlier one in place.
        TPrinterProfile p;
        p.Kind = r.readInt32();
        if (p.Kind < 1 || p.Kind > 3)
            return false;
        if (p.Kind == 1) {
            p.Index = r.readInt32();
        } else {
            // The reader checks the length against the bytes there before taking them.
            const QByteArray name = r.readStr32Bytes();
            // A name over limits::kProfileNameBytes is refused before it is decoded.
            if (name.size() > limits::kProfileNameBytes)
                return false;
            p.Name = cp932::decode(name);
            if (p.Kind == 3)
                p.Bin = r.readInt32();
        }
        if (r.readInt32() != kEnd)
            return false;
        profile = p;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TFrmPrinterSettingDlg::TFrmPrinterSettingDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("プリンタ設定ダイアログ"));
    auto* group = new QGroupBox(QStringLiteral(" プリンタ選択 "), this);
    auto* g = new QVBoxLayout(group);
    g->addWidget(new QLabel(QStringLiteral("プリンタ名"), group));
    mPrinters = new QListWidget(group);
    mPrinters->setObjectName(QStringLiteral("ListBox_Printer"));
    g->addWidget(mPrinters);
    g->addWidget(new QLabel(QStringLiteral("給紙方法"), group));
    mBins = new QListWidget(group);
    mBins->setObjectName(QStringLiteral("ListBox_Bin"));
    g->addWidget(mBins);
    auto* buttons = new QDialogButtonBox(this);
    mOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // OK stays disabled until PrinterClicked sees a selected row.
    mOk->setEnabled(false);
    auto* main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addWidget(buttons);
    resize(320, 360);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mPrinters, &QListWidget::itemSelectionChanged, this, &TFrmPrinterSettingDlg::PrinterClicked);
    QStringList names;
    // Only the names are read here; the tray list stays empty until PrepareBins runs.
    ListPrinters(names);
    mPrinters->addItems(names);
}

void TFrmPrinterSettingDlg::ListPrinters(QStringList& items) const { items.append(::ListPrinters()); }

void TFrmPrinterSettingDlg::PrepareBins() {
    mBinNames.clear();
    mBinNums.clear();
    // Each queue is asked by name: choosing it would reset the copies, quality and paper
    // already chosen for the current one.
    for (int i = 0; i < mPrinters->count(); ++i) {
        TBinNames names;
        TBinNums nums;
        // Entries are pushed in list order, so entry i of mBinNames and of mBinNums belongs to row
        // i of mPrinters.
        GetBinNamesOf(mPrinters->item(i)->text(), names, nums);
        mBinNames.push_back(names);
        mBinNums.push_back(nums);
    }
    mBins->clear();
    // The first printer's trays are shown without selecting a row, so OK stays disabled until a
    // printer is clicked.
    if (!mBinNames.empty())
        for (const QString& n : mBinNames.front())
            mBins->addItem(n);
}

void TFrmPrinterSettingDlg::PrinterClicked() {
    const int row = mPrinters->currentRow();
    mOk->setEnabled(row >= 0);
    mBins->clear();
    // Before PrepareBins has run, mBinNames is empty, so a click enables OK but shows no trays.
    if (row < 0 || size_t(row) >= mBinNames.size())
        return;
    for (const QString& n : mBinNames[size_t(row)])
        mBins->addItem(n);
    if (mBins->count() > 0)
        mBins->setCurrentRow(0);
}

bool TFrmPrinterSettingDlg::SaveProfile(const QString& path) {
    const int row = mPrinters->currentRow();
    if (row < 0)
        return false;
    TPrinterProfile p;
    p.Kind = 3;
    p.Name = mPrinters->item(row)->text();
    const int bin = mBins->currentRow();
    // The stored value is the tray number, not its list position. For example, row 1 with tray row
    // 2 stores mBinNums[1][2]; with no tray row, or trays never read, it stores -1.
    p.Bin = bin >= 0 && size_t(row) < mBinNums.size() && size_t(bin) < mBinNums[size_t(row)].size()
                ? mBinNums[size_t(row)][size_t(bin)]
                : -1;
    // The file is written first, so a failed write leaves both the clipboard and mProfile
    // unchanged.
    if (!io::WriteFileAtomically(path, ProfileBytes(p)))
        return false;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(p.Name);
    mProfile = p;
    return true;
}

bool TFrmPrinterSettingDlg::LoadProfile(const QString& path, QString* why) {
    // A profile is a few bytes; a large file is not one, and a pipe or a device is not read.
    QByteArray bytes;
    const io::TReadResult read = io::ReadRegularFile(path, bytes, limits::kProfileBytes);
    if (!read.Ok()) {
        if (why)
            *why = read.Error;
        return false;
    }
    // On failure ParseProfile does not assign, so mProfile keeps whatever was loaded before.
    if (!ParseProfile(bytes, mProfile)) {
        if (why)
            *why = path + QStringLiteral(": not a printer profile");
        return false;
    }
    return true;
}

bool TFrmPrinterSettingDlg::ApplyProfile() {
    // The index is taken against the list as it is now. For example, Index 2 picks the third
    // printer when there are three, and gives false when there are two.
    const QStringList printers = ::ListPrinters();
    QString name;
    if (mProfile.Kind == 1) {
        if (mProfile.Index < 0 || mProfile.Index >= printers.size())
            return false;
        name = printers.at(mProfile.Index);
    } else {
        if (!printers.contains(mProfile.Name))
            return false;
        name = mProfile.Name;
    }
    if (!SelectPrinter(name))
        return false;
    // The tray is set only when the now-current printer reports that number among its trays.
    // Otherwise the printer stays selected and the result is still true.
    if (mProfile.Kind == 3 && mProfile.Bin >= 0) {
        TBinNames names;
        TBinNums nums;
        if (GetBinNames(names, nums) && std::find(nums.begin(), nums.end(), mProfile.Bin) != nums.end()) {
            TDeviceMode mode = LockDeviceMode();
            mode.DefaultSource = mProfile.Bin;
            UnlockDeviceMode(mode, true);
        }
    }
    return true;
}
