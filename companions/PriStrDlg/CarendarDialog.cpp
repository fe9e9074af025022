/*
 * Edits a calendar object's settings record next to a live preview. The constructor hands the
 * record to mPreview, a TPriCarendar, and seeds each control from that object's fields, or from
 * the record bytes for the colours. Only then does it connect the change signals, each of which
 * calls refresh. refresh rebuilds a record through settings(), gives it back to mPreview and
 * repaints TPreviewBox, which draws that same object. settings() starts from the record as given
 * and writes 32-bit ints low byte first at offsets 0, 4, 8 to 52 and 64, and single bytes at 56 to
 * 61, 68 and 69.
 */
#include "PriStrDlg/CarendarDialog.h"

#include "PriGrpDlg/ColorSwatch.h"
#include "objects/FontAliases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The preview draws the calendar at the proportions of a page's day block, 150 by 100 mm.
constexpr int kPreviewMmWidth = 1500;
// Together with the width this gives the 3:2 ratio that TPreviewBox centres its drawing block at.
constexpr int kPreviewMmHeight = 1000;

// Reads four bytes from `at`, lowest first: bytes 01 02 00 00 give 513, and FF FF FF FF gives -1
// through the final cast. Building the value unsigned keeps the top byte's shift out of the sign
// bit. `at`+3 must lie inside the record.
std::int32_t readInt(const TCarenSettings& r, int at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(r[static_cast<size_t>(at + i)]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// Inverse of readInt: stores the value's bits lowest byte first, so 2025 (0x7E9) becomes E9 07 00
// 00 and -1 becomes FF FF FF FF.
void writeInt(TCarenSettings& r, int at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        r[static_cast<size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Draws the dialog's mPreview by reference, so it shows whatever refresh last set; that object
// lives in the dialog, which is this widget's parent.
class TPreviewBox : public QWidget {
public:
    TPreviewBox(TPriCarendar& calendar, QWidget* parent) : QWidget(parent), mCalendar(calendar) {
        setMinimumSize(480, 320);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The largest 3:2 block that fits, centred.
        int w = width() - 8, h = w * 2 / 3;
        // Example: at 800 by 320, w = 792 gives h = 528, which exceeds 312, so h = 312 and w =
        // 468, placed at x 166, y 4; when the height is large enough, the width-based size stands.
        if (h > height() - 8) {
            h = height() - 8;
            w = h * 3 / 2;
        }
        const QRect area((width() - w) / 2, (height() - h) / 2, w, h);
        // Set before every draw, after any SetSettings that refresh made, so the preview always
        // draws with ThinGrid on.
        mCalendar.ThinGrid = true;
        mCalendar.DrawCalendar(p, area, rect());
    }

private:
    TPriCarendar& mCalendar;
};

// A stored index out of range, such as kind 7 among four items, shows the first item; settings()
// writes the shown index back, so such a value returns as 0.
QComboBox* choices(QWidget* parent, const char* name, std::initializer_list<const char*> items, int current) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    box->setCurrentIndex(current >= 0 && current < box->count() ? current : 0);
    return box;
}

} // namespace

// mGiven keeps the whole record for settings(). mPreview takes the preview proportions, the
// holidays and the record before any control is built, because the controls below read their
// starting values from its fields.
TCarendarDialog::TCarendarDialog(const TCarenSettings& settings, const QString& fontName, QWidget* parent)
    : QDialog(parent), mGiven(settings) {
    setWindowTitle(QStringLiteral("カレンダー設定"));
    mPreview.MmWidth = kPreviewMmWidth;
    mPreview.MmHeight = kPreviewMmHeight;
    mPreview.LoadHolidays();
    mPreview.SetSettings(settings);
    mPreview.FontName = fontName;

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);

    auto* month = new QGroupBox(QStringLiteral("年月"), this);
    auto* monthForm = new QFormLayout(month);
    mYear = new QSpinBox(month);
    mYear->setObjectName(QStringLiteral("year"));
    mYear->setRange(1, 9999);
    // Clamped to the spin box's range, so a stored year 0 shows as 1 and settings() writes 1.
    mYear->setValue(std::clamp(mPreview.Year, 1, 9999));
    mMonth = new QSpinBox(month);
    mMonth->setObjectName(QStringLiteral("month"));
    mMonth->setRange(1, 12);
    mMonth->setValue(std::clamp(mPreview.Month, 1, 12));
    monthForm->addRow(QStringLiteral("年"), mYear);
    monthForm->addRow(QStringLiteral("月"), mMonth);
    left->addWidget(month);

    auto* form = new QGroupBox(QStringLiteral("形式"), this);
    auto* formLayout = new QFormLayout(form);
    mKind = choices(form, "kind", {"月間(週ごと)", "横一列", "縦一列", "予定表(日付なし)"}, mPreview.CarenType);
    mMonths = choices(form, "months", {"1か月", "2か月", "3か月", "6か月", "12か月"}, mPreview.CarenMonth);
    mStart = choices(form, "start", {"日曜日", "月曜日"}, mPreview.StartYoubi);
    mRows = choices(form, "rows", {"5段", "6段"}, mPreview.StepCount);
    // Maps psLeft, psCenter and psRight onto rows 0 to 2, and any other value shows as left;
    // settings() maps rows back through kSide, and mLong does the same with tlTop, tlCenter,
    // tlBottom and kLong.
    mSide = choices(form, "side", {"左", "中央", "右"},
                    mPreview.SidePos == psCenter ? 1 : mPreview.SidePos == psRight ? 2 : 0);
    mLong = choices(form, "long", {"上", "中央", "下"},
                    mPreview.LongPos == tlCenter ? 1 : mPreview.LongPos == tlBottom ? 2 : 0);
    formLayout->addRow(QStringLiteral("種類"), mKind);
    formLayout->addRow(QStringLiteral("月数"), mMonths);
    formLayout->addRow(QStringLiteral("週の始まり"), mStart);
    formLayout->addRow(QStringLiteral("段数"), mRows);
    formLayout->addRow(QStringLiteral("横位置"), mSide);
    formLayout->addRow(QStringLiteral("縦位置"), mLong);
    mFont = new QComboBox(form);
    mFont->setObjectName(QStringLiteral("font"));
    mFont->setEditable(true);
    mFont->addItems(FontNames(false));
    // The box is editable, so a name missing from the list still becomes the current text, and
    // fontName() returns it.
    mFont->setCurrentText(fontName);
    mSize = new QSpinBox(form);
    mSize->setObjectName(QStringLiteral("size"));
    mSize->setRange(1, 400);
    mSize->setValue(std::clamp(mPreview.SameFSize, 1, 400));
    formLayout->addRow(QStringLiteral("フォント"), mFont);
    formLayout->addRow(QStringLiteral("文字サイズ"), mSize);
    mGrid = new QCheckBox(QStringLiteral("罫線を引く"), form);
    mGrid->setObjectName(QStringLiteral("grid"));
    mGrid->setChecked(mPreview.GridCheck);
    mClear = new QCheckBox(QStringLiteral("背景を塗らない"), form);
    mClear->setObjectName(QStringLiteral("clear"));
    mClear->setChecked(mPreview.TransParent);
    formLayout->addRow(mGrid);
    formLayout->addRow(mClear);
    left->addWidget(form);

    auto* colours = new QGroupBox(QStringLiteral("色"), this);
    auto* grid = new QGridLayout(colours);
    const char* heads[] = {"文字", "背景1", "背景2"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), colours), 0, c + 1);
    const char* rowNames[] = {"平日", "日曜日", "土曜日", "祝日"};
    const char* keys[] = {"day", "sun", "sat", "holi"};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(rowNames[row]), colours), row + 1, 0);
        for (int c = 0; c < 3; ++c) {
            // Record order: four text colours, then the first background set, then the second.
            const int index = c * 4 + row;
            // Example: Saturday (row 2) in the second background column (c 2) is index 10, read
            // from byte 8 + 40 = 48; settings() writes mColors[10] back to the same offset.
            auto* button = new swatch::TColorButton(readInt(settings, 8 + 4 * index),
                                                    QString::fromUtf8(rowNames[row]) + QString::fromUtf8(heads[c]),
                                                    colours);
            button->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(keys[row])).arg(c));
            button->changed = [this] { refresh(); };
            mColors[index] = button;
            grid->addWidget(button, row + 1, c + 1);
        }
    }
    left->addWidget(colours);

    auto* right = new QVBoxLayout;
    // Stretch factor 1 gives the preview column all the extra width; the preview's height is
    // fixed.
    layout->addLayout(right, 1);
    mPreviewBox = new TPreviewBox(mPreview, this);
    mPreviewBox->setObjectName(QStringLiteral("preview"));
    right->addWidget(mPreviewBox);
    right->addStretch(1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    right->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected only after every control is seeded and mPreviewBox exists, because refresh
    // repaints through it; seeding fires no refresh, so the call at the end draws the first
    // preview.
    for (QSpinBox* box : {mYear, mMonth, mSize})
        connect(box, &QSpinBox::valueChanged, this, [this] { refresh(); });
    for (QComboBox* box : {mKind, mMonths, mStart, mRows, mSide, mLong})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(mFont, &QComboBox::currentTextChanged, this, [this] { refresh(); });
    for (QCheckBox* box : {mGrid, mClear})
        connect(box, &QCheckBox::toggled, this, [this] { refresh(); });
    refresh();
}

// Copies mGiven and overwrites only the offsets the dialog controls; bytes 62 and 63 and anything
// past 69 stay as given. Combo boxes are stored as their row index, check boxes as 0 or 1.
TCarenSettings TCarendarDialog::settings() const {
    TCarenSettings r = mGiven;
    const auto put = [&r](int at, std::int32_t v) { writeInt(r, at, v); };
    put(0, mYear->value());
    put(4, mMonth->value());
    for (int i = 0; i < 12; ++i)
        put(8 + 4 * i, mColors[i]->value());
    r[56] = static_cast<std::uint8_t>(mKind->currentIndex());
    r[57] = static_cast<std::uint8_t>(mMonths->currentIndex());
    r[58] = static_cast<std::uint8_t>(mStart->currentIndex());
    r[59] = static_cast<std::uint8_t>(mRows->currentIndex());
    static constexpr std::uint8_t kSide[] = {psLeft, psCenter, psRight};
    static constexpr std::uint8_t kLong[] = {tlTop, tlCenter, tlBottom};
    // The clamp keeps a row of -1, which an empty combo box reports, from indexing outside the
    // table.
    r[60] = kSide[std::clamp(mSide->currentIndex(), 0, 2)];
    r[61] = kLong[std::clamp(mLong->currentIndex(), 0, 2)];
    put(64, mSize->value());
    r[68] = mGrid->isChecked() ? 1 : 0;
    r[69] = mClear->isChecked() ? 1 : 0;
    return r;
}

QString TCarendarDialog::fontName() const { return mFont->currentText(); }

// The font name is not part of the record, so it is set apart from the settings; update only
// schedules a repaint.
void TCarendarDialog::refresh() {
    mPreview.SetSettings(settings());
    mPreview.FontName = fontName();
    mPreviewBox->update();
}
