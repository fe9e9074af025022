#pragma once

// The numbers of the message table (settings/outmessage.txt) the program shows, by what
// they say. The texts live in the table only.
namespace msg {

constexpr int kCloseTemplate = 0;       // 編集中のテンプレートを閉じてもよろしいですか？
constexpr int kTemplateMissing = 1;     // テンプレートファイルが見つかりません。…
constexpr int kPictureUnreadable = 3;   // 画像ファイルを読み込めませんでした。
constexpr int kPictureAddError = 4;     // 画像の追加中にエラーが発生しました。
constexpr int kNoPrinterPaper = 5;      // ラベル用紙に合うプリンタ用紙がありません。…
constexpr int kSaved = 6;               // 保存しました。
constexpr int kFailed = 7;              // 処理に失敗しました。
constexpr int kNothingToSave = 8;       // ページに保存するオブジェクトがありません。
constexpr int kAskSave = 10;            // 現在のテンプレートを保存しますか？
constexpr int kPaperUnwritable = 12;    // 用紙情報を書き込めませんでした。
constexpr int kPictureDamaged = 15;     // 画像ファイルを読み込めませんでした。ファイルが壊れている…
constexpr int kReadOnly = 22;           // このファイルは読み取り専用のため上書きできません。
constexpr int kNamedTemplateMissing = 23; // 指定されたテンプレートファイルが見つかりません。
constexpr int kNoProfileName = 25;      // プリンタ設定ファイル名が指定されていません。
constexpr int kSplitTable = 26;         // 表を図形と線に分解します。よろしいですか？
constexpr int kNoFieldDefinitions = 28; // 差し込み項目の定義がありません。
constexpr int kBadVersion = 29;         // テンプレートのバージョンが正しくありません。
constexpr int kWrongContentKind = 30;   // テンプレートの種類が異なります。
constexpr int kTemplateUnreadable = 31; // テンプレートを読み込めませんでした。
constexpr int kFileUnwritable = 32;     // ファイルを書き込めませんでした。
constexpr int kDatabaseError = 33;      // データベースでエラーが発生しました。
constexpr int kTemplateFolderMissing = 35; // テンプレートフォルダが見つかりません。
constexpr int kNoTemplateChosen = 36;   // テンプレートが選択されていません。
constexpr int kSaveBeforeLeaving = 37;  // 編集中のテンプレートを保存しますか？

} // namespace msg
