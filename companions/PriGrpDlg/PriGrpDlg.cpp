// Graphic-side dialogs: pen and brush, portal and table set-up.
#include "CompanionExport.h"
#include "PriGrpDlg/ColorSwatch.h"
#include "outside/Contracts.h"
#include "io/Cp932.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// More rows than a sheet can hold; the count only has to stay a sane number.
constexpr int kMaxPortalRows = 999;

// Codes as the objects keep them: the pen and brush style ordinals.
struct StyleName {
    // This is the ordinal as the objects keep it. It is also stored as the combo item's data and
    // handed back by results().
    int code;
    const char* name; // UTF-8
};

// Pen codes 0 to 5. qtPen gives each of them its Qt style.
constexpr StyleName kPenStyles[] = {
    {0, "実線"}, {1, "破線"}, {2, "点線"}, {3, "一点鎖線"}, {4, "二点鎖線"}, {5, "なし"},
};

// Brush codes 0 to 7. qtBrush gives each of them its Qt pattern.
constexpr StyleName kBrushStyles[] = {
    {0, "塗りつぶし"}, {1, "なし"},       {2, "横線"}, {3, "縦線"},
    {4, "右下がり斜線"}, {5, "右上がり斜線"}, {6, "格子"}, {7, "斜め格子"},
};

// The Qt style serves only the icons and the preview. Any code not listed, including one kept as
// "その他", is drawn as a solid line.
Qt::PenStyle qtPen(int code) {
    switch (code) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Any brush code not listed is drawn as a solid fill.
Qt::BrushStyle qtBrush(int code) {
    switch (code) {
    case 1: return Qt::NoBrush;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::FDiagPattern;
    case 5: return Qt::BDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// A 48 by 12 white icon with one black line of the style across its middle. The combo draws it in
// a 48 by 16 icon area.
QIcon penIcon(int code) {
    QPixmap p(48, 12);
    p.fill(Qt::white);
    QPainter painter(&p);
    painter.setPen(QPen(Qt::black, 1, qtPen(code)));
    painter.drawLine(2, 6, 46, 6);
    return QIcon(p);
}

// A 32 by 16 swatch filled with the pattern in black and outlined in grey.
QIcon brushIcon(int code) {
    QPixmap p(32, 16);
    p.fill(Qt::white);
    QPainter painter(&p);
    painter.setPen(Qt::gray);
    painter.setBrush(QBrush(Qt::black, qtBrush(code)));
    painter.drawRect(0, 0, 31, 15);
    return QIcon(p);
}

// A style list with the object's current code chosen; a code the list does not name is
// kept as an item of its own, so OK without a change gives it back unchanged.
QComboBox* styleBox(const StyleName* styles, size_t count, int current, QIcon (*icon)(int), QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setIconSize(QSize(48, 16));
    for (size_t i = 0; i < count; ++i)
        box->addItem(icon(styles[i].code), QString::fromUtf8(styles[i].name), styles[i].code);
    // An unknown code gets an item of its own. For example, pen code 9 matches none of the six
    // entries, so it is added as item 6 with data 9, and results() returns 9 unchanged.
    int index = box->findData(current);
    if (index < 0) {
        box->addItem(QStringLiteral("その他"), current);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    return box;
}

// Shows the figure as it will look: a rounded rectangle when there is a corner size.
class TPreview : public QWidget {
public:
    explicit TPreview(QWidget* parent) : QWidget(parent) { setMinimumSize(140, 90); }
    // Called with the widget's rectangle inset by 20 on the left and right and 15 on the top and
    // bottom. If no callback is set, only the white background and its frame are drawn.
    std::function<void(QPainter&, const QRect&)> paint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::lightGray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (paint)
            paint(p, rect().adjusted(20, 15, -20, -15));
    }
};

class TPenBrushDialog : public QDialog {
public:
    // A mode of 2 hides the pen group and a mode of 1 hides the brush group; any other mode shows
    // both. A negative corner means the figure has no corner size: the spin box is hidden and the
    // value is handed back unchanged.
    TPenBrushDialog(int penStyle, int penWidth, std::int32_t penColor, int brushStyle, std::int32_t brushColor,
                    int corner, int mode)
        : QDialog(CompanionOwner()), mCorner(corner) {
        setWindowTitle(QStringLiteral("描画スタイルの設定"));
        const bool pen = mode != 2;
        const bool brush = mode != 1;
        auto* layout = new QHBoxLayout(this);
        auto* left = new QVBoxLayout;
        layout->addLayout(left);

        auto* penBox = new QGroupBox(QStringLiteral("線"), this);
        auto* penForm = new QFormLayout(penBox);
        // The button keeps the caller's value until a colour is picked, so a negative value, which
        // names a system colour, comes back as it was given.
        mPenColor = new swatch::TColorButton(penColor, QStringLiteral("線の色"), penBox);
        penForm->addRow(QStringLiteral("色(&C):"), mPenColor);
        mPenStyle = styleBox(kPenStyles, std::size(kPenStyles), penStyle, penIcon, penBox);
        penForm->addRow(QStringLiteral("線種(&S):"), mPenStyle);
        mPenWidth = new QSpinBox(penBox);
        mPenWidth->setRange(1, 100);
        mPenWidth->setSuffix(QStringLiteral(" ピクセル"));
        // A width below 1 is shown as 1. The range caps it at 100.
        mPenWidth->setValue(std::max(1, penWidth));
        penForm->addRow(QStringLiteral("太さ(&W):"), mPenWidth);
        penBox->setVisible(pen);
        left->addWidget(penBox);

        auto* brushBox = new QGroupBox(QStringLiteral("塗りつぶし"), this);
        auto* brushForm = new QFormLayout(brushBox);
        mBrushColor = new swatch::TColorButton(brushColor, QStringLiteral("塗りつぶしの色"), brushBox);
        brushForm->addRow(QStringLiteral("色(&O):"), mBrushColor);
        mBrushStyle = styleBox(kBrushStyles, std::size(kBrushStyles), brushStyle, brushIcon, brushBox);
        brushForm->addRow(QStringLiteral("模様(&P):"), mBrushStyle);
        mCornerSize = new QSpinBox(brushBox);
        mCornerSize->setRange(0, 500);
        mCornerSize->setSuffix(QStringLiteral(" ピクセル"));
        mCornerSize->setValue(std::max(0, corner));
        if (corner >= 0)
            brushForm->addRow(QStringLiteral("角の丸み(&R):"), mCornerSize);
        else
            mCornerSize->hide();
        brushBox->setVisible(brush);
        left->addWidget(brushBox);
        left->addStretch();

        auto* right = new QVBoxLayout;
        layout->addLayout(right);
        right->addWidget(new QLabel(QStringLiteral("見本:"), this));
        auto* preview = new TPreview(this);
        // The preview reads the widgets on every paint. With the brush hidden it draws a
        // horizontal line. Otherwise it draws a rectangle, rounded when a corner size exists, with
        // a radius of half that size; a corner of 20 gives a radius of 10.
        preview->paint = [this, pen, brush](QPainter& p, const QRect& r) {
            p.setRenderHint(QPainter::Antialiasing, true);
            QPen outline = pen ? QPen(mPenColor->color(), mPenWidth->value(), qtPen(mPenStyle->currentData().toInt()))
                               : QPen(Qt::NoPen);
            outline.setJoinStyle(Qt::MiterJoin);
            p.setPen(outline);
            p.setBrush(brush ? QBrush(mBrushColor->color(), qtBrush(mBrushStyle->currentData().toInt()))
                             : QBrush(Qt::NoBrush));
            if (mCorner >= 0 && brush)
                p.drawRoundedRect(r, mCornerSize->value() / 2.0, mCornerSize->value() / 2.0);
            else if (!brush)
                p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
            else
                p.drawRect(r);
        };
        right->addWidget(preview);
        right->addStretch();
        auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        right->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        // Any change of colour, style, width or corner size repaints the preview. The colour
        // buttons report changes through their changed callback instead of a signal.
        auto update = [preview] { preview->update(); };
        mPenColor->changed = update;
        mBrushColor->changed = update;
        connect(mPenStyle, &QComboBox::currentIndexChanged, preview, update);
        connect(mBrushStyle, &QComboBox::currentIndexChanged, preview, update);
        connect(mPenWidth, &QSpinBox::valueChanged, preview, update);
        connect(mCornerSize, &QSpinBox::valueChanged, preview, update);
    }

    // The style codes come from the items' data and are narrowed to a byte.
    void results(std::uint8_t& penStyle, std::int32_t& penWidth, std::int32_t& penColor, std::uint8_t& brushStyle,
                 std::int32_t& brushColor, std::int32_t& corner) const {
        penStyle = static_cast<std::uint8_t>(mPenStyle->currentData().toInt());
        penWidth = mPenWidth->value();
        penColor = mPenColor->value();
        brushStyle = static_cast<std::uint8_t>(mBrushStyle->currentData().toInt());
        brushColor = mBrushColor->value();
        // A negative corner goes back as it came. Otherwise the spin box value, 0 to 500, is
        // returned.
        corner = mCorner >= 0 ? mCornerSize->value() : mCorner;
    }

private:
    int mCorner;
    swatch::TColorButton* mPenColor;
    QComboBox* mPenStyle;
    QSpinBox* mPenWidth;
    swatch::TColorButton* mBrushColor;
    QComboBox* mBrushStyle;
    QSpinBox* mCornerSize;
};

} // namespace

SORVELA_COMPANION std::int16_t PenBrushSetDlg(std::int32_t, std::uint8_t* penStyle, std::int32_t* penWidth,
                                              std::int32_t* penColor, std::uint8_t* brushStyle,
                                              std::int32_t* brushColor, std::int32_t* corner, std::int32_t mode,
                                              const char* customColors, char* outCustomColors) {
    // All six value pointers are required. The custom colour pointers may be null; loading or
    // storing the custom colours is then skipped.
    if (!penStyle || !penWidth || !penColor || !brushStyle || !brushColor || !corner)
        return 0;
    // The custom colours are loaded before the dialog is built, so the colour dialog offers them.
    swatch::loadCustomColors(customColors);
    TPenBrushDialog dlg(*penStyle, *penWidth, *penColor, *brushStyle, *brushColor, *corner, mode);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    // The values go back only on OK, so a cancel leaves the caller's untouched.
    dlg.results(*penStyle, *penWidth, *penColor, *brushStyle, *brushColor, *corner);
    // The custom colours are written only on OK, as 96 hexadecimal digits followed by a
    // terminator.
    swatch::storeCustomColors(outCustomColors);
    return 1;
}

// The rows of a portal and the field definition file they show. The count comes back at
// least 1 and the name is always one of the list's.
SORVELA_COMPANION std::int16_t PortalSettingDlg(std::int32_t* rows, const char* dataName, char* outDataName,
                                                std::int32_t outDataNameSize, const QStringList* fieldGroups) {
    // An empty list is refused, because the returned name must be one of its entries.
    if (!rows || !outDataName || outDataNameSize <= 1 || !fieldGroups || fieldGroups->isEmpty())
        return 0;
    QDialog dlg(CompanionOwner());
    dlg.setWindowTitle(QStringLiteral("ポータルの設定"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* form = new QFormLayout;
    auto* file = new QComboBox(&dlg);
    file->setObjectName(QStringLiteral("dataName"));
    file->addItems(*fieldGroups);
    // A name that is not in the list selects the first entry.
    const int current = fieldGroups->indexOf(cp932::fromBuffer(dataName, kNameBufferSize));
    file->setCurrentIndex(current < 0 ? 0 : current);
    form->addRow(QStringLiteral("フィールド定義ファイル"), file);
    auto* count = new QSpinBox(&dlg);
    count->setObjectName(QStringLiteral("rows"));
    count->setRange(1, kMaxPortalRows);
    // The count is kept in range: 0 or a negative value shows as 1, and 5000 shows as 999.
    count->setValue(std::clamp<int>(*rows, 1, kMaxPortalRows));
    count->setSuffix(QStringLiteral(" 段"));
    form->addRow(QStringLiteral("段数"), count);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    *rows = count->value();
    // The combo is not editable, so its text is always one of the listed names.
    cp932::copyToBuffer(file->currentText(), outDataName, outDataNameSize);
    return 1;
}
// A table's rules. The caller counts interior lines; a person counts rows and columns, so
// the dialog shows one more than each count and hands back lines again.
SORVELA_COMPANION std::int16_t SetTableDlg(std::int32_t* rowLines, std::int32_t* colLines) {
    if (!rowLines || !colLines)
        return 0;
    QDialog dlg(CompanionOwner());
    dlg.setWindowTitle(QStringLiteral("表形式の設定"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* form = new QFormLayout;
    // Turns a line count into a count of rows or columns: the value is clamped to 0 to
    // kMaxTableLines and then raised by one.
    const auto countBox = [&dlg](const char* name, std::int32_t lines, const QString& suffix) {
        auto* box = new QSpinBox(&dlg);
        box->setObjectName(QLatin1String(name));
        box->setRange(1, kMaxTableLines + 1);
        // For example, 3 interior lines show as 4 rows, and a negative count shows as 1.
        box->setValue(std::clamp<int>(lines, 0, kMaxTableLines) + 1);
        box->setSuffix(suffix);
        return box;
    };
    QSpinBox* rows = countBox("rows", *rowLines, QStringLiteral(" 行"));
    QSpinBox* cols = countBox("cols", *colLines, QStringLiteral(" 列"));
    form->addRow(QStringLiteral("行数"), rows);
    form->addRow(QStringLiteral("列数"), cols);
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("数を変えた方向の罫線は等間隔に引き直されます。"), &dlg);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    *rowLines = rows->value() - 1;
    *colLines = cols->value() - 1;
    // Returns 1 only on OK, with the two counts turned back into lines; for example, 4 rows
    // returns 3 lines and 1 row returns 0.
    return 1;
}
