// sorvela-tool print: prints one page of a template as the window's print command does
// with its dialog confirmed with the values given, to a CUPS queue or a PDF file, without
// a window. One JSON line on success; the reason on standard error and status 1 on any
// failure, with no output file left behind.
#include "ToolCommand.h"

#include "merge/FieldUnit.h"
#include "merge/RecordUnit.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "printing/PrintPipeline.h"
#include "printing/PrintPreview.h"
#include "printing/PrinterUtils.h"
#include "store/OutMessage.h"
#include "store/TemplateReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void fail(const QString& text) { std::fprintf(stderr, "sorvela-tool print: %s\n", text.toUtf8().constData()); }

QString programFolder() {
    QString folder = qEnvironmentVariable("SORVELA_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

int screenInch() {
    bool ok = false;
    const int dpi = qEnvironmentVariableIntValue("SORVELA_SCREEN_DPI", &ok);
    return ok && dpi > 0 ? dpi : 96;
}

// A record file name of a page stays one file inside the folder it is joined to.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

void forEachObject(TPriBase* o, const std::function<void(TPriBase*)>& f) {
    f(o);
    if (auto* g = dynamic_cast<TPriGroup*>(o))
        for (const auto& m : g->GroupList())
            forEachObject(m.get(), f);
}

struct Options {
    QString input, records, fields, pdf, printer, profile;
    int page = 1, from = 0, to = 0, startRow = 1, startCol = 1, offsetRight = 0, offsetDown = 0, copies = 0, dpi = 600;
    bool range = false, turn = false, progress = false, strict = false;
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
    const QString home = programFolder();
    TOutMessage messages;
    messages.LoadMessages(home + QStringLiteral("settings/outmessage.txt"));

    // The template, read without a canvas: the page's objects get their layout pixels as
    // opening it in the window gives them.
    TTemplateDocument doc;
    const TTemplateResult read = TTemplateReader::ReadFile(o.input, 0, doc);
    if (!read.Ok) {
        fail(QStringLiteral("%1 (%2)").arg(messages.GetMessage(31), o.input));
        return 1;
    }
    if (o.page > int(doc.Pages.size())) {
        fail(QStringLiteral("ページ %1 はありません (このテンプレートは %2 ページです)").arg(o.page).arg(doc.Pages.size()));
        return 1;
    }
    TPriData& page = *doc.Pages[size_t(o.page - 1)];
    const int inch = screenInch();
    const QPoint pageSize(Trunc(doc.Paper.PageWidth() / 254.0 * inch), Trunc(doc.Paper.PageHeight() / 254.0 * inch));
    // Text is broken into lines on the terms of a display bitmap, as the canvas's.
    QImage surface(std::max(pageSize.x(), 1), std::max(pageSize.y(), 1), QImage::Format_RGB32);
    for (auto& object : page.Objects) {
        forEachObject(object.get(), [&surface](TPriBase* x) { x->BackImage = &surface; });
        object->MmToScreen(pageSize, inch);
        forEachObject(object.get(), [](TPriBase* x) {
            if (auto* image = dynamic_cast<TPriImage*>(x))
                image->ReapplyEffects();
        });
    }
    page.RefreshBackgroundView(pageSize);

    TRecordUnit records;
    const QDir recordDir(o.records.isEmpty() ? home + QStringLiteral("recordfile") : o.records);
    for (const QString& name : {page.RecordFile1, page.RecordFile2})
        if (plainName(name) && QFileInfo(recordDir.filePath(name)).isFile())
            records.AddFile(recordDir.filePath(name));
    TFieldUnit fields;
    fields.LoadFolder(o.fields.isEmpty() ? home + QStringLiteral("fieldfile") : o.fields);

    // Where the print goes: a profile's printer, then what the command line names; else
    // the default queue, or a PDF beside the template when there is none.
    TPrintPreview recorder;
    TPrintPipeline pipeline(recorder);
    pipeline.Document.Paper = &doc.Paper;
    pipeline.Document.Page = &page;
    pipeline.Document.PageSize = pageSize;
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
        if (!QFileInfo(o.profile).isFile()) {
            fail(QStringLiteral("プリンタ設定ファイルがありません: %1").arg(o.profile));
            return 1;
        }
        pipeline.ApplyPrintProfile(o.profile);
    }
    if (!o.printer.isEmpty()) {
        if (!SelectPrinter(o.printer)) {
            fail(QStringLiteral("プリンタ %1 が見つかりません。").arg(o.printer));
            return 1;
        }
    } else if (!o.pdf.isEmpty() || PrinterIsPdfStandIn()) {
        const QFileInfo in(o.input);
        SelectPdfOutput(o.pdf.isEmpty() ? in.absoluteDir().filePath(in.completeBaseName() + QStringLiteral(".pdf"))
                                        : QFileInfo(o.pdf).absoluteFilePath(),
                        o.dpi);
    }
    if (o.copies > 0) {
        TDeviceMode mode = LockDeviceMode();
        mode.Copies = o.copies;
        UnlockDeviceMode(mode, true);
    }
    // The window gives the printer the document's paper when it opens a template.
    pipeline.SetPrinterPaper(doc.Paper.SheetWidth, doc.Paper.SheetHeight, doc.Paper.Portrait == 1);

    TPrintSettings settings;
    settings.PageAll = !o.range;
    settings.FirstPage = o.from;
    settings.LastPage = o.to;
    settings.OffsetRight = o.offsetRight;
    settings.OffsetDown = o.offsetDown;
    settings.Turn = o.turn;
    // A start cell outside the sheet is a mistake, not the last row or column.
    const int rows = std::max(doc.Paper.Rows, 1), columns = std::max(doc.Paper.Columns, 1);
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
    result.insert(QStringLiteral("records"), pipeline.RecordedRecords());
    result.insert(QStringLiteral("lostSymbols"), pipeline.LostSymbols());
    result.insert(QStringLiteral("output"), pipeline.OutputName());
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

} // namespace

SORVELA_TOOL_COMMAND(print, "print",
                     "FILE.tda [--page N] [--records DIR] [--fields DIR] [--pdf OUT.pdf | --printer QUEUE] "
                     "[--from A --to B] [--start-row R --start-col C] [--offset-right MM --offset-down MM] [--turn] "
                     "[--copies N] [--profile FILE] [--dpi D] [--progress] [--strict]",
                     print);
