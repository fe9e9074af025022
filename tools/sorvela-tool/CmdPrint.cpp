// sorvela-tool print: prints one page of a template as the window's print command does
// with its dialog confirmed with the values given, to a CUPS queue or a PDF file, without
// a window. One JSON line on success; the reason on standard error and status 1 on any
// failure, with no output file left behind. A printer profile that cannot be used and a
// record file of the page that cannot be read are failures; --fallback prints anyway, on
// the current printer or with sample text as the window does, after saying so.
#include "ToolCommand.h"

#include "io/UserFolders.h"
#include "merge/FieldUnit.h"
#include "merge/RecordUnit.h"
#include "document/PriDocument.h"
#include "objects/PriField.h"
#include "objects/PriPortal.h"
#include "objects/ProgramFolder.h"
#include "printing/PrintPipeline.h"
#include "printing/PrinterUtils.h"
#include "store/OutMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void fail(const QString& text) { std::fprintf(stderr, "sorvela-tool print: %s\n", text.toUtf8().constData()); }

// A record file name of a page stays one file inside the folder it is joined to.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The field definition files the page's fields and portals were made from.
QStringList FieldFileNames(const TPriData& page) {
    QStringList names;
    page.ForEachLive([&names](TPriBase* o) {
        QString name;
        if (const auto* field = dynamic_cast<const TPriField*>(o))
            name = field->FileName;
        else if (const auto* portal = dynamic_cast<const TPriPortal*>(o))
            name = portal->Dataname;
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    });
    return names;
}

// Where a print goes with no printer and no --pdf: beside the template, except for one the
// program ships, whose folder is only read; that one goes to the user's Sorvela folder, as
// the window's prints do.
QString standInPdf(const QString& input, const QString& programFolder) {
    const QFileInfo in(input);
    const QString name = in.completeBaseName() + QStringLiteral(".pdf");
    const QString program = QFileInfo(programFolder).canonicalFilePath() + QLatin1Char('/');
    if (!in.canonicalFilePath().startsWith(program))
        return in.absoluteDir().filePath(name);
    const QString folder = QDir(userfolders::DocumentsFolder()).filePath(QStringLiteral("Sorvela"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

struct Options {
    QString input, records, fields, pdf, printer, profile;
    int page = 1, from = 0, to = 0, startRow = 1, startCol = 1, offsetRight = 0, offsetDown = 0, copies = 0, dpi = 600;
    bool range = false, turn = false, progress = false, strict = false, fallback = false;
};

bool parse(const QStringList& args, Options& o) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        auto number = [&](int& out, int low, int high) {
            bool ok = false;
            out = args.at(++i).toInt(&ok);
            return ok && out >= low && out <= high;
        };
        bool ok = true;
        if (a == QLatin1String("--page") && hasValue)
            ok = number(o.page, 1, 1 << 30);
        else if (a == QLatin1String("--records") && hasValue)
            o.records = args.at(++i);
        else if (a == QLatin1String("--fields") && hasValue)
            o.fields = args.at(++i);
        else if (a == QLatin1String("--pdf") && hasValue)
            o.pdf = args.at(++i);
        else if (a == QLatin1String("--printer") && hasValue)
            o.printer = args.at(++i);
        else if (a == QLatin1String("--profile") && hasValue)
            o.profile = args.at(++i);
        else if (a == QLatin1String("--from") && hasValue)
            ok = number(o.from, 1, 1 << 30), o.range = true;
        else if (a == QLatin1String("--to") && hasValue)
            ok = number(o.to, 1, 1 << 30), o.range = true;
        else if (a == QLatin1String("--start-row") && hasValue)
            ok = number(o.startRow, 1, 1 << 20);
        else if (a == QLatin1String("--start-col") && hasValue)
            ok = number(o.startCol, 1, 1 << 20);
        else if (a == QLatin1String("--offset-right") && hasValue)
            ok = number(o.offsetRight, -999, 999);
        else if (a == QLatin1String("--offset-down") && hasValue)
            ok = number(o.offsetDown, -999, 999);
        else if (a == QLatin1String("--copies") && hasValue)
            ok = number(o.copies, 1, kMaxCopies);
        else if (a == QLatin1String("--dpi") && hasValue)
            ok = number(o.dpi, 72, 2400);
        else if (a == QLatin1String("--turn"))
            o.turn = true;
        else if (a == QLatin1String("--progress"))
            o.progress = true;
        else if (a == QLatin1String("--strict"))
            o.strict = true;
        else if (a == QLatin1String("--fallback"))
            o.fallback = true;
        else if (!a.startsWith(QLatin1Char('-')) && o.input.isEmpty())
            o.input = a;
        else
            ok = false;
        if (!ok) {
            fail(QStringLiteral("cannot use '%1'").arg(a));
            return false;
        }
    }
    if (o.input.isEmpty()) {
        fail(QStringLiteral("a template is needed"));
        return false;
    }
    if (!o.pdf.isEmpty() && !o.printer.isEmpty()) {
        fail(QStringLiteral("--pdf and --printer cannot be given together"));
        return false;
    }
    if (o.range && (o.from == 0 || o.to == 0)) {
        fail(QStringLiteral("--from and --to go together"));
        return false;
    }
    return true;
}

int print(const QStringList& args) {
    Options o;
    if (!parse(args, o))
        return 1;
    const QString home = ProgramFolder();
    TOutMessage messages;
    messages.LoadMessages(home + QStringLiteral("settings/outmessage.txt"));

    // The template is readied as the window's canvas readies it when it opens.
    TPriDocument doc;
    const TTemplateResult read = doc.LoadTemplate(o.input, 0);
    if (!read.Ok) {
        fail(QStringLiteral("%1 (%2)").arg(messages.GetMessage(31), o.input));
        return 1;
    }
    if (o.page > doc.PageCount()) {
        fail(QStringLiteral("ページ %1 はありません (このテンプレートは %2 ページです)").arg(o.page).arg(doc.PageCount()));
        return 1;
    }
    const TPriData& page = *doc.Page(o.page - 1);

    // A record file the page names that cannot be read would print sample text in place of
    // the data: that is a failure unless --fallback accepts it (it is reported either way).
    TRecordUnit records;
    const QDir recordDir(o.records.isEmpty() ? home + QStringLiteral("recordfile") : o.records);
    for (const QString& name : {page.RecordFile1, page.RecordFile2}) {
        if (name.isEmpty() || records.Names.contains(name))
            continue;
        QString why = QStringLiteral("%1: not a file name").arg(name);
        if (plainName(name) && records.AddFile(recordDir.filePath(name), &why))
            continue;
        fail(QStringLiteral("レコードファイルを読めません: %1").arg(why));
        if (!o.fallback)
            return 1;
    }
    // Printing never reads a field definition; only those the page names are kept with it.
    TFieldUnit fields;
    fields.LoadNamed(o.fields.isEmpty() ? home + QStringLiteral("fieldfile") : o.fields, FieldFileNames(page));

    // Where the print goes: a profile's printer, then what the command line names; else
    // the default queue, or a PDF beside the template when there is none.
    TPrintPipeline pipeline(TPrintDocument(doc, o.page - 1));
    pipeline.Document.RecordUnit = &records;
    pipeline.Document.FieldUnit = &fields;
    pipeline.Document.Messages = &messages;
    pipeline.Report = [](const QString& text) { fail(text); };
    pipeline.Strict = o.strict;
    pipeline.Progress = [&o](int done, int maximum) {
        if (o.progress)
            std::fprintf(stderr, "progress %d/%d\n", done, maximum);
        return true;
    };
    const QString defaultQueue = DefaultPrinterName();
    if (!defaultQueue.isEmpty() && o.pdf.isEmpty() && o.printer.isEmpty())
        SelectPrinter(defaultQueue);
    else if (o.printer.isEmpty())
        SelectPdfOutput(QString(), o.dpi);
    if (!o.profile.isEmpty()) {
        QString why;
        if (!pipeline.ApplyPrintProfile(o.profile, &why)) {
            fail(QStringLiteral("プリンタ設定ファイルを使えません: %1").arg(why));
            if (!o.fallback)
                return 1;
        }
    }
    if (!o.printer.isEmpty()) {
        if (!SelectPrinter(o.printer)) {
            fail(QStringLiteral("プリンタ %1 が見つかりません。").arg(o.printer));
            return 1;
        }
    } else if (!o.pdf.isEmpty() || PrinterIsPdfStandIn()) {
        SelectPdfOutput(o.pdf.isEmpty() ? standInPdf(o.input, home) : QFileInfo(o.pdf).absoluteFilePath(), o.dpi);
    }
    if (o.copies > 0) {
        TDeviceMode mode = LockDeviceMode();
        mode.Copies = o.copies;
        UnlockDeviceMode(mode, true);
    }
    // The window gives the printer the document's paper when it opens a template.
    pipeline.SetPrinterPaper(doc.PrintPaper.SheetWidth, doc.PrintPaper.SheetHeight, doc.PrintPaper.Portrait == 1);

    TPrintSettings settings;
    settings.PageAll = !o.range;
    settings.FirstPage = o.from;
    settings.LastPage = o.to;
    settings.OffsetRight = o.offsetRight;
    settings.OffsetDown = o.offsetDown;
    settings.Turn = o.turn;
    // A start cell outside the sheet is a mistake, not the last row or column.
    const int rows = std::max(doc.PrintPaper.Rows, 1), columns = std::max(doc.PrintPaper.Columns, 1);
    if (o.startRow > rows || o.startCol > columns) {
        fail(QStringLiteral("--start-row は 1〜%1、--start-col は 1〜%2 です").arg(rows).arg(columns));
        return 1;
    }
    pipeline.StartSeatX = o.startCol - 1;
    pipeline.StartSeatY = o.startRow - 1;
    if (!pipeline.PrintWithSettings(settings, false)) {
        if (pipeline.LastError().isEmpty())
            fail(QStringLiteral("印刷できませんでした。"));
        return 1;
    }
    QJsonObject result;
    result.insert(QStringLiteral("pages"), pipeline.RecordedSheets());
    result.insert(QStringLiteral("sheets"), pipeline.PrintedSheets());
    result.insert(QStringLiteral("jobs"), pipeline.PrintJobs());
    result.insert(QStringLiteral("records"), pipeline.RecordedRecords());
    result.insert(QStringLiteral("lostSymbols"), pipeline.LostSymbols());
    result.insert(QStringLiteral("cutTexts"), pipeline.CutTexts());
    result.insert(QStringLiteral("output"), pipeline.OutputName());
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

} // namespace

SORVELA_TOOL_COMMAND(print, "print",
                     "FILE.tda [--page N] [--records DIR] [--fields DIR] [--pdf OUT.pdf | --printer QUEUE] "
                     "[--from A --to B] [--start-row R --start-col C] [--offset-right MM --offset-down MM] [--turn] "
                     "[--copies N] [--profile FILE] [--dpi D] [--progress] [--strict] [--fallback]",
                     print);
