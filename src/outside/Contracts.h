#pragma once

// Signatures of the dialogs exported by the companion libraries. Texts cross as
// zero-terminated code page 932 strings; outputs land in caller-owned buffers of the size
// passed. Results are 16-bit Booleans (non-zero: the user confirmed) unless noted.

#include <cstdint>

class TPriBase;
class TPriPaper;
class TPrintPreview;
class TFieldUnit;
#include <QStringList>

// What the caller hands to "SetTemplateNumDlg": a connection not yet opened, owned by the
// caller; the dialog opens the history database it names and closes it before returning.
// A chosen number's template lies in NumberedFolder, in the sub-folder of its series.
struct TDbConnection {
    const char* DatabasePath;   // code page 932
    const char* Password;       // the deployment's database password; SQLite ignores it
    const char* NumberedFolder; // code page 932, ends in '/'
};

// Custom colours travel as 16 six-digit texts joined into one (96 characters) and come
// back in a buffer of this size.
constexpr int kCustomColorBufferSize = 100;
constexpr int kFontNameBufferSize = 1024;
constexpr int kNameBufferSize = 1024;
constexpr int kStringEditBufferSize = 30720;
constexpr int kEffectStringBufferSize = 3072;
constexpr int kQRDataBufferSize = 3072;
// Rules a table dialog hands back on either axis: each rule of an axis needs a handle code
// of its own, and the codes of one axis number a hundred.
constexpr int kMaxTableLines = 99;

extern "C" {

// ---- libPriStrDlg ----
using StringEditDlgFn = std::int16_t (*)(const char* current, char* out, std::int32_t outSize);
// 0 when a sentence was chosen; anything else is a cancel.
using StrTempDlgFn = std::int32_t (*)(char* out, std::int32_t outSize, const char* listPath);
using FontEditDlgFn = std::int16_t (*)(std::uint8_t zero, TPriBase* label, const char* fontName, char* outFontName,
                                       std::int32_t outFontNameSize, std::int32_t* fontSize, std::uint8_t* style,
                                       std::int32_t* fontColor, const char* customColors, char* outCustomColors);
using FieldSelectDlgFn = std::int16_t (*)(std::int32_t* category, const char* categoryName, char* outCategoryName,
                                          std::int32_t outCategoryNameSize, const char* recordFile, char* outFileName,
                                          std::int32_t outFileNameSize, std::uint8_t* fieldState,
                                          const TFieldUnit* fieldUnit, std::int32_t one);
using CarendarSetDlgFn = std::int16_t (*)(void* settings, const char* fontName, char* outFontName,
                                          std::int32_t outFontNameSize, const char* customColors,
                                          char* outCustomColors);
using QRStringCreateDlgFn = std::int16_t (*)(std::int32_t* carrier, std::int32_t* mode, std::int32_t* version,
                                             std::int32_t* level, const char* data, char* outData,
                                             std::int32_t outDataSize);

// ---- libPriGrpDlg ----
using PenBrushSetDlgFn = std::int16_t (*)(std::int32_t zero, std::uint8_t* penStyle, std::int32_t* penWidth,
                                          std::int32_t* penColor, std::uint8_t* brushStyle, std::int32_t* brushColor,
                                          std::int32_t* cornerSize, std::int32_t mode, const char* customColors,
                                          char* outCustomColors);
using PortalSettingDlgFn = std::int16_t (*)(std::int32_t* rowCount, const char* dataName, char* outDataName,
                                            std::int32_t outDataNameSize, const QStringList* fieldGroups);
using SetTableDlgFn = std::int16_t (*)(std::int32_t* first, std::int32_t* second);

// ---- libprintUtils ----
// mode 0: a fresh paper for a new document; 1: a copy of the current paper to edit.
using PaperNewSettingDlgFn = std::int16_t (*)(TPriPaper* paper, std::int32_t mode);
using PrintPreviewDlgFn = std::int16_t (*)(TPrintPreview* pages, std::int32_t marginLeft, std::int32_t marginTop,
                                           std::int32_t marginRight, std::int32_t marginBottom,
                                           std::int32_t paperWidth, std::int32_t paperHeight,
                                           std::int32_t marginColor, std::int16_t singleLabel,
                                           std::int32_t offsetX, std::int32_t offsetY, QStringList* tempFiles);

// ---- libFrmDlg ----
using EditDlgFn = std::int16_t (*)(const char* caption, char* out, std::int32_t outSize);
using SetTemplateNumDlgFn = std::int16_t (*)(TDbConnection* connection, std::int32_t* number, char* outPath,
                                             std::int32_t outPathSize);
using RecordSettingDlgFn = std::int16_t (*)(const char* recordFile1, const char* recordFile2, char* outFile1,
                                            char* outFile2, std::int32_t bufferSize, std::int32_t* printType);
}

// Library base names and export names, as the program asks for them.
namespace companion_names {
inline constexpr const char* PriStrDlg = "PriStrDlg";
inline constexpr const char* PriGrpDlg = "PriGrpDlg";
inline constexpr const char* printUtils = "printUtils";
inline constexpr const char* FrmDlg = "FrmDlg";
} // namespace companion_names
