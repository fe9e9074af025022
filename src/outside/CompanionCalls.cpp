/*
 * Wraps each companion-library dialog in a typed call that the rest of the program can use without
 * touching raw buffers. Texts are encoded to code page 932, output buffers are sized one byte past
 * the size handed to the dialog, and CallCompanion loads the library for that one call. Caller
 * values are first copied into locals, so the caller's objects change only when the dialog
 * confirms. Custom colours go out as one 96-character text built by JoinCustomColors, in a buffer
 * prefilled by customColorBuffer, and come back through SplitCustomColors via takeCustomColors.
 */
#include "outside/CompanionCalls.h"

#include "outside/CompanionLoader.h"
#include "store/PriPaper.h"
#include "io/Cp932.h"

#include <algorithm>
#include <vector>

namespace companion {

// Always yields 96 bytes. Each of the 16 slots takes at most six Latin-1 characters of the
// matching entry and is padded on the right with '0'; absent entries become "000000". Example:
// {"FF", "12ABCDEF"} gives "FF0000", then "12ABCD", then fourteen "000000".
QByteArray JoinCustomColors(const QStringList& colors) {
    QByteArray joined;
    for (int i = 0; i < 16; ++i) {
        QByteArray c = i < colors.size() ? colors.at(i).toLatin1().left(6) : QByteArray();
        joined += c.leftJustified(6, '0');
    }
    return joined;
}

// Decodes at most kCustomColorBufferSize bytes. A result shorter than 96 characters yields
// nothing, and characters past the 96th are ignored.
std::optional<QStringList> SplitCustomColors(const char* buffer) {
    const QString text = cp932::fromBuffer(buffer, kCustomColorBufferSize);
    if (text.size() < 96)
        return std::nullopt;
    QStringList colors;
    for (int i = 0; i < 16; ++i)
        colors << text.mid(i * 6, 6);
    return colors;
}

std::optional<QString> StringEditDlg(const QString& current, int bufferSize) {
    const QByteArray in = cp932::encode(current);
    // The extra zero byte beyond the size the dialog is told about keeps the text terminated even
    // when the dialog fills all bufferSize bytes.
    std::vector<char> out(static_cast<size_t>(bufferSize) + 1, '\0');
    auto r = CallCompanion<StringEditDlgFn>(companion_names::PriStrDlg, "StringEditDlg", in.constData(), out.data(),
                                            static_cast<std::int32_t>(bufferSize));
    // An empty r means the library or export was missing; zero means the user cancelled. Both are
    // reported the same way.
    if (!r || *r == 0)
        return std::nullopt;
    return cp932::fromBuffer(out.data(), bufferSize);
}

std::optional<QString> StrTempDlg(const QString& listPath) {
    const QByteArray path = cp932::encode(listPath);
    std::vector<char> out(kStringEditBufferSize + 1, '\0');
    auto r = CallCompanion<StrTempDlgFn>(companion_names::PriStrDlg, "StrTempDlg", out.data(),
                                         std::int32_t{kStringEditBufferSize}, path.constData());
    // This export reverses the usual convention: zero means a sentence was chosen, and any other
    // value is a cancel.
    if (!r || *r != 0)
        return std::nullopt;
    return cp932::fromBuffer(out.data(), kStringEditBufferSize);
}

bool PaperNewSettingDlg(TPriPaper& paper, int mode) {
    // Mode 0 starts from a default-constructed paper, and any other mode starts from a copy of the
    // caller's. Either way the caller's paper is overwritten only on confirmation.
    TPriPaper work = mode == 0 ? TPriPaper() : paper;
    auto r = CallCompanion<PaperNewSettingDlgFn>(companion_names::printUtils, "PaperNewSettingDlg", &work,
                                                 static_cast<std::int32_t>(mode));
    if (!r || *r == 0)
        return false;
    paper = work;
    return true;
}

std::optional<QString> EditDlg(const QString& caption) {
    const QByteArray in = cp932::encode(caption);
    std::vector<char> out(kNameBufferSize + 1, '\0');
    auto r = CallCompanion<EditDlgFn>(companion_names::FrmDlg, "EditDlg", in.constData(), out.data(),
                                      std::int32_t{kNameBufferSize});
    if (!r || *r == 0)
        return std::nullopt;
    return cp932::fromBuffer(out.data(), kNameBufferSize);
}

std::optional<QString> SetTemplateNumDlg(const QString& databasePath, const QString& password,
                                         const QString& numberedFolder, int& number) {
    const QByteArray db = cp932::encode(databasePath);
    const QByteArray secret = cp932::encode(password);
    const QByteArray folder = cp932::encode(numberedFolder);
    // The connection only points into db, secret and folder, so those locals must stay alive until
    // the call below returns.
    TDbConnection connection{db.constData(), secret.constData(), folder.constData()};
    // The number crosses as a 32-bit value and is copied back to the caller only when the dialog
    // confirms.
    std::int32_t n = number;
    std::vector<char> out(kNameBufferSize + 1, '\0');
    auto r = CallCompanion<SetTemplateNumDlgFn>(companion_names::FrmDlg, "SetTemplateNumDlg", &connection, &n,
                                                out.data(), std::int32_t{kNameBufferSize});
    if (!r || *r == 0)
        return std::nullopt;
    number = n;
    return cp932::fromBuffer(out.data(), kNameBufferSize);
}

bool RecordSettingDlg(RecordSetting& setting) {
    const QByteArray f1 = cp932::encode(setting.RecordFile1);
    const QByteArray f2 = cp932::encode(setting.RecordFile2);
    // Both output buffers are described to the dialog by the single size argument, so they must
    // stay the same size.
    std::vector<char> out1(kNameBufferSize + 1, '\0'), out2(kNameBufferSize + 1, '\0');
    std::int32_t type = setting.PrintType;
    auto r = CallCompanion<RecordSettingDlgFn>(companion_names::FrmDlg, "RecordSettingDlg", f1.constData(),
                                               f2.constData(), out1.data(), out2.data(),
                                               std::int32_t{kNameBufferSize}, &type);
    if (!r || *r == 0)
        return false;
    setting.RecordFile1 = cp932::fromBuffer(out1.data(), kNameBufferSize);
    setting.RecordFile2 = cp932::fromBuffer(out2.data(), kNameBufferSize);
    setting.PrintType = type;
    return true;
}

bool FieldSelectDlg(FieldSelection& selection, const QString& recordFile, const TFieldUnit* fieldUnit) {
    std::int32_t category = selection.CategoryNum;
    // The state crosses as one byte, matching the pointer type in FieldSelectDlgFn, and is widened
    // back into FieldState afterwards.
    std::uint8_t state = static_cast<std::uint8_t>(selection.FieldState);
    const QByteArray name = cp932::encode(selection.CategoryName);
    const QByteArray record = cp932::encode(recordFile);
    std::vector<char> outName(kNameBufferSize + 1, '\0'), outFile(kNameBufferSize + 1, '\0');
    auto r = CallCompanion<FieldSelectDlgFn>(companion_names::PriStrDlg, "FieldSelectDlg", &category,
                                             name.constData(), outName.data(), std::int32_t{kNameBufferSize},
                                             record.constData(), outFile.data(), std::int32_t{kNameBufferSize},
                                             &state, fieldUnit, std::int32_t{1});
    if (!r || *r == 0)
        return false;
    selection.CategoryNum = category;
    selection.CategoryName = cp932::fromBuffer(outName.data(), kNameBufferSize);
    selection.FileName = cp932::fromBuffer(outFile.data(), kNameBufferSize);
    selection.FieldState = state;
    return true;
}

bool PortalSettingDlg(PortalSetting& setting, const QStringList& fieldGroups) {
    std::int32_t rows = setting.Rows;
    const QByteArray name = cp932::encode(setting.Dataname);
    std::vector<char> out(kNameBufferSize + 1, '\0');
    // The list object itself is passed as a pointer, so the library reads the program's
    // QStringList directly rather than a converted copy.
    auto r = CallCompanion<PortalSettingDlgFn>(companion_names::PriGrpDlg, "PortalSettingDlg", &rows,
                                               name.constData(), out.data(), std::int32_t{kNameBufferSize},
                                               &fieldGroups);
    if (!r || *r == 0)
        return false;
    // The dialog is outside the program: a row count below one would make an empty portal.
    setting.Rows = std::max<std::int32_t>(rows, 1);
    setting.Dataname = cp932::fromBuffer(out.data(), kNameBufferSize);
    return true;
}

bool SetTableDlg(TableSetting& setting) {
    std::int32_t rows = setting.Rows, cols = setting.Cols;
    auto r = CallCompanion<SetTableDlgFn>(companion_names::PriGrpDlg, "SetTableDlg", &rows, &cols);
    if (!r || *r == 0)
        return false;
    // Both counts are clamped independently. Example: a returned 150 rows and -3 columns become 99
    // and 0.
    setting.Rows = std::clamp<std::int32_t>(rows, 0, kMaxTableLines);
    setting.Cols = std::clamp<std::int32_t>(cols, 0, kMaxTableLines);
    return true;
}

bool QRStringCreateDlg(QRSetting& setting) {
    constexpr int kDataSize = 3072;
    std::int32_t carrier = setting.Carrier, mode = setting.Mode, version = setting.Version, level = setting.Level;
    const QByteArray in = cp932::encode(setting.Data);
    std::vector<char> out(kDataSize + 1, '\0');
    auto r = CallCompanion<QRStringCreateDlgFn>(companion_names::PriStrDlg, "QRStringCreateDlg", &carrier, &mode,
                                                &version, &level, in.constData(), out.data(), std::int32_t{kDataSize});
    if (!r || *r == 0)
        return false;
    // The whole setting is rebuilt from the locals, so all four numbers and the data text are
    // replaced together.
    setting = {carrier, mode, version, level, cp932::fromBuffer(out.data(), kDataSize)};
    return true;
}

namespace {

// The buffer starts as the colours passed in, so a dialog that leaves it alone returns them.
std::vector<char> customColorBuffer(const QByteArray& joined) {
    std::vector<char> out(kCustomColorBufferSize + 1, '\0');
    // At most 99 bytes are copied, and JoinCustomColors supplies 96, so the full joined text fits
    // and the remaining bytes stay zero as a terminator.
    std::copy_n(joined.constData(), std::min<qsizetype>(joined.size(), kCustomColorBufferSize - 1), out.begin());
    return out;
}

void takeCustomColors(const std::vector<char>& buffer, QStringList& customColors) {
    // If the returned buffer decodes to fewer than 96 characters, the caller's list is left
    // unchanged.
    if (auto colors = SplitCustomColors(buffer.data()))
        customColors = *colors;
}

} // namespace

bool PenBrushSetDlg(PenBrushSetting& setting, int mode, QStringList& customColors) {
    std::uint8_t penStyle = static_cast<std::uint8_t>(setting.PenStyle);
    std::uint8_t brushStyle = static_cast<std::uint8_t>(setting.BrushStyle);
    std::int32_t penWidth = setting.PenWidth, penColor = setting.PenColor, brushColor = setting.BrushColor;
    std::int32_t corner = setting.Corner;
    const QByteArray colors = JoinCustomColors(customColors);
    std::vector<char> outColors = customColorBuffer(colors);
    // The joined colours go out twice: read-only as input, and as the prefilled output buffer that
    // the dialog may overwrite.
    auto r = CallCompanion<PenBrushSetDlgFn>(companion_names::PriGrpDlg, "PenBrushSetDlg", std::int32_t{0}, &penStyle,
                                             &penWidth, &penColor, &brushStyle, &brushColor, &corner,
                                             static_cast<std::int32_t>(mode), colors.constData(), outColors.data());
    if (!r || *r == 0)
        return false;
    // The one-byte styles are widened back into the setting's int fields.
    setting = {penStyle, penWidth, penColor, brushStyle, brushColor, corner};
    takeCustomColors(outColors, customColors);
    return true;
}

bool CarendarSetDlg(TCarenSettings& settings, QString& fontName, QStringList& customColors) {
    // The dialog writes the record in place, so it works on a copy until it confirms.
    TCarenSettings record = settings;
    const QByteArray name = cp932::encode(fontName);
    std::vector<char> outName(kFontNameBufferSize + 1, '\0');
    const QByteArray colors = JoinCustomColors(customColors);
    std::vector<char> outColors = customColorBuffer(colors);
    // The copy's raw storage is passed, so whatever the dialog writes stays in the local record
    // until confirmation.
    auto r = CallCompanion<CarendarSetDlgFn>(companion_names::PriStrDlg, "CarendarSetDlg", record.data(),
                                             name.constData(), outName.data(), std::int32_t{kFontNameBufferSize},
                                             colors.constData(), outColors.data());
    if (!r || *r == 0)
        return false;
    settings = record;
    const QString chosen = cp932::fromBuffer(outName.data(), kFontNameBufferSize);
    // An empty returned name keeps the caller's font instead of clearing it.
    if (!chosen.isEmpty())
        fontName = chosen;
    takeCustomColors(outColors, customColors);
    return true;
}

bool FontEditDlg(TPriBase* label, FontSetting& setting, QStringList& customColors) {
    const QByteArray name = cp932::encode(setting.FontName);
    std::vector<char> outName(kNameBufferSize + 1, '\0');
    std::int32_t size = setting.Size, color = setting.Color;
    std::uint8_t style = static_cast<std::uint8_t>(setting.Style);
    const QByteArray colors = JoinCustomColors(customColors);
    std::vector<char> outColors = customColorBuffer(colors);
    auto r = CallCompanion<FontEditDlgFn>(companion_names::PriStrDlg, "FontEditDlg", std::uint8_t{0}, label,
                                          name.constData(), outName.data(), std::int32_t{kNameBufferSize}, &size,
                                          &style, &color, colors.constData(), outColors.data());
    if (!r || *r == 0)
        return false;
    const QString chosen = cp932::fromBuffer(outName.data(), kNameBufferSize);
    // As in CarendarSetDlg, an empty returned font name keeps the previous one; size, style and
    // colour are always taken.
    setting = {chosen.isEmpty() ? setting.FontName : chosen, size, style, color};
    takeCustomColors(outColors, customColors);
    return true;
}

} // namespace companion
