// sorvela-tool dump and resave, run as the user runs them.
#include "TemplateFixtures.h"

#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

using testing_support::ToolRun;

// Runs the tool with default options; the thumbnail test calls RunTool itself so it can set an
// environment variable.
ToolRun tool(const QStringList& args) { return testing_support::RunTool(args); }

// Each test gets its own temporary directory; write returns the full path so it can go straight
// into a tool's argument list.
class DumpTool : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // An unreadable file yields an empty array, so missing output fails the comparison instead of
    // stopping the test.
    QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// groupRecord(n) gathers the n records that follow it, as the dump expectations show: the outer
// group holds the label and the inner group, the inner group holds the line, and the image stays
// at the top level. The second page adds a print type, a JPEG background and a rounded shape.
QByteArray sample() {
    Page first;
    first.recordFile1 = QStringLiteral("住所録.csv");
    first.objects = {{OBJECT_GROUP, groupRecord(2).data},
                     {OBJECT_LABEL, labelRecord(11, QStringLiteral("宛名\r\n様")).data},
                     {OBJECT_GROUP, groupRecord(1).data},
                     {OBJECT_LINE, lineRecord().data},
                     {OBJECT_IMAGE, imageRecord(11, imPng, picture(21, 13)).data}};
    Page second;
    second.printType = 4;
    second.background = encoded(imJpg, picture(50, 30));
    second.objects = {{OBJECT_SHAPE, shapeRecord(11, RoundRect).data}};
    return file(11, {first, second});
}

TEST_F(DumpTool, PrintsTheWholeTemplateAsJson) {
    const ToolRun run = tool({QStringLiteral("dump"), write(QStringLiteral("s.tda"), sample())});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(run.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(doc[QStringLiteral("version")].toInt(), 11);
    EXPECT_EQ(doc[QStringLiteral("contentKind")].toInt(), 0);
    const QJsonArray paper = doc[QStringLiteral("paper")].toArray();
    ASSERT_EQ(paper.size(), 16);
    EXPECT_EQ(paper[0].toInt(), 7);
    EXPECT_EQ(paper[15].toInt(), 800);

    const QJsonArray pages = doc[QStringLiteral("pages")].toArray();
    ASSERT_EQ(pages.size(), 2);
    const QJsonObject p1 = pages[0].toObject();
    EXPECT_EQ(p1[QStringLiteral("recordFile1")].toString(), QStringLiteral("住所録.csv"));
    // A page without a background prints null instead of an object.
    EXPECT_TRUE(p1[QStringLiteral("background")].isNull());
    EXPECT_EQ(p1[QStringLiteral("thumbnail")].toObject()[QStringLiteral("width")].toInt(), 1200);
    const QJsonArray objects = p1[QStringLiteral("objects")].toArray();
    // Two, not five: the three records after the outer group are nested inside it.
    ASSERT_EQ(objects.size(), 2);
    const QJsonObject outer = objects[0].toObject();
    EXPECT_EQ(outer[QStringLiteral("class")].toString(), QStringLiteral("TPriGroup"));
    const QJsonArray members = outer[QStringLiteral("members")].toArray();
    ASSERT_EQ(members.size(), 2);
    const QJsonObject text = members[0].toObject();
    EXPECT_EQ(text[QStringLiteral("kind")].toInt(), 0);
    EXPECT_EQ(text[QStringLiteral("DataString")].toString(), QStringLiteral("宛名\r\n様"));
    EXPECT_EQ(text[QStringLiteral("FontName")].toString(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(text[QStringLiteral("SidePos")].toInt(), 1);
    EXPECT_EQ(text[QStringLiteral("MmLeft")].toInt(), 100);
    EXPECT_EQ(text[QStringLiteral("Color")].toInt(), 0xFFFFFF);
    const QJsonObject inner = members[1].toObject();
    EXPECT_EQ(inner[QStringLiteral("members")].toArray()[0].toObject()[QStringLiteral("class")].toString(),
              QStringLiteral("TPriLine"));
    const QJsonObject image = objects[1].toObject();
    const QJsonObject bmp = image[QStringLiteral("BaseBmp")].toObject();
    EXPECT_EQ(bmp[QStringLiteral("imageType")].toInt(), 3);
    EXPECT_EQ(bmp[QStringLiteral("width")].toInt(), 21);
    EXPECT_EQ(bmp[QStringLiteral("height")].toInt(), 13);
    EXPECT_FALSE(image[QStringLiteral("TransParent")].toBool());

    const QJsonObject p2 = pages[1].toObject();
    EXPECT_EQ(p2[QStringLiteral("printType")].toInt(), 4);
    const QJsonObject background = p2[QStringLiteral("background")].toObject();
    EXPECT_EQ(background[QStringLiteral("show")].toInt(), 1);
    EXPECT_EQ(background[QStringLiteral("width")].toInt(), 50);
    EXPECT_EQ(p2[QStringLiteral("objects")].toArray()[0].toObject()[QStringLiteral("RoundNum")].toInt(), 30);
}

// Version 0 is refused; the version message and the general load message both reach standard
// error, and nothing is printed to standard output.
TEST_F(DumpTool, ReportsAFileItCannotReadWithTheProgramsMessage) {
    const ToolRun run = tool({QStringLiteral("dump"), write(QStringLiteral("bad.tda"), header(0).data)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    const QString& err = run.err;
    EXPECT_TRUE(err.contains(QStringLiteral("テンプレートのバージョンが正しくありません。"))) << run.err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("テンプレートを読み込めませんでした。")));
}

// A version-8 template is resaved, then the result is resaved again: the two outputs must be
// byte-for-byte the same, and the dump of the first must still carry the label text.
TEST_F(DumpTool, ResaveWritesTheCurrentVersionThatResavesToItself) {
    Page p;
    p.objects = {{OBJECT_LABEL, labelRecord(8, QStringLiteral("旧")).data}, {OBJECT_SHAPE, shapeRecord(8).data}};
    const QString old = write(QStringLiteral("old.tda"), file(8, {p}));
    const QString once = dir.filePath(QStringLiteral("once.tda"));
    const QString twice = dir.filePath(QStringLiteral("twice.tda"));
    ASSERT_EQ(tool({QStringLiteral("resave"), old, once}).status, 0);
    ASSERT_EQ(tool({QStringLiteral("resave"), once, twice}).status, 0);
    const QByteArray bytes = contents(once);
    EXPECT_EQ(bytes.left(8), QByteArray("\xD1\xFF\x00\x00\x0B\x00\x00\x00", 8));
    EXPECT_EQ(contents(twice), bytes);
    const ToolRun dump = tool({QStringLiteral("dump"), once});
    // Matched as raw text, so this relies on the dump writing a space after the colon.
    EXPECT_TRUE(dump.out.contains("\"DataString\": \"旧\""));
    // Input that is not a template makes resave exit with status 1.
    EXPECT_EQ(tool({QStringLiteral("resave"), write(QStringLiteral("bad.tda"), "junk"), twice}).status, 1);
}

// A flat baseline JPEG of w x h grey pixels in two bits a block: a few hundred kilobytes
// that decode to hundreds of megabytes.
QByteArray flatJpeg(int w, int h) {
    // Builds one marker segment: 0xFF, the marker, then a big-endian length that counts its own
    // two bytes, e.g. a 65-byte body gives 67, written 0x00 0x43.
    auto seg = [](int marker, const QByteArray& body) {
        QByteArray s("\xff");
        s += char(marker);
        s += char((body.size() + 2) >> 8);
        s += char((body.size() + 2) & 0xff);
        return s + body;
    };
    QByteArray out("\xff\xd8");
    // Quantisation table 0 of 8-bit precision with every entry 1.
    out += seg(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    // Baseline frame: 8-bit samples, height then width big-endian, one component with 1x1 sampling
    // and quantisation table 0.
    out += seg(0xC0, QByteArray("\x08", 1) + char(h >> 8) + char(h & 0xff) + char(w >> 8) + char(w & 0xff) +
                         QByteArray("\x01\x01\x11\x00", 4));
    // A Huffman table with a single code of length 1 for symbol 0: as the DC table every
    // difference is zero, and as the AC table symbol 0 ends the block, so each block takes exactly
    // two bits, both zero.
    const QByteArray oneCode = QByteArray(1, '\1') + QByteArray(15, '\0') + QByteArray(1, '\0');
    out += seg(0xC4, QByteArray(1, '\x00') + oneCode);
    out += seg(0xC4, QByteArray(1, '\x10') + oneCode);
    // Scan of the single component with DC and AC table 0 over the full spectral range 0 to 63.
    out += seg(0xDA, QByteArray("\x01\x01\x00\x00\x3f\x00", 6));
    // For 12000 x 12000: 1500 x 1500 = 2,250,000 blocks, times two bits, rounded up to 562,500
    // zero bytes.
    const qint64 blocks = qint64((w + 7) / 8) * ((h + 7) / 8);
    out += QByteArray(qsizetype((blocks * 2 + 7) / 8), '\0');
    return out + "\xff\xd9";
}

// The thumbnailer decodes the page picture only as large as the size asked: a picture of
// 144 million pixels is made into a thumbnail where a whole decode is not allowed.
TEST_F(DumpTool, TheThumbnailerDecodesAtTheSizeAsked) {
    // 12000 x 12000 is 144 million pixels, over seven times the 20,000,000 limit set below, so a
    // full-size decode would exceed it.
    const QByteArray jpeg = flatJpeg(12000, 12000);
    RecordBytes block;
    block.i32(1).i32(600).i32(400).blob(jpeg);
    RecordBytes file = header(11);
    file.i32(1).i64(block.data.size()).raw(block.data).i32(tda::kEndMarker);
    const QString tda = write(QStringLiteral("huge picture.tda"), file.data);
    const QString png = dir.filePath(QStringLiteral("thumb.png"));
    testing_support::ToolOptions options;
    options.env.insert(QStringLiteral("SORVELA_PICTURE_PIXEL_LIMIT"), QStringLiteral("20000000"));
    const ToolRun r = testing_support::RunTool({QStringLiteral("thumbnail"), tda, png, QStringLiteral("256")}, options);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The picture is square, so the 256 asked gives 256 on both sides.
    EXPECT_EQ(QImage(png).size(), QSize(256, 256));
}

} // namespace

// Asked for, the usage is the answer: on standard output, status 0, for the tool and for
// each command (the symbol commands too, which the small front program runs itself).
TEST(ToolHelp, EveryCommandAnswersHelpWithItsUsage) {
    // The overall help must list every command with two spaces before it and one after, and write
    // nothing to standard error.
    const ToolRun all = tool({QStringLiteral("--help")});
    EXPECT_EQ(all.status, 0);
    EXPECT_TRUE(all.err.isEmpty());
    for (const char* command : {"print", "render", "resave", "dump", "layout", "thumbnail", "qr", "barcode"}) {
        EXPECT_TRUE(all.out.contains(QByteArray("  ") + command + ' ')) << command;
        const ToolRun r = tool({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.status, 0) << command << ": " << r.err.toStdString();
        // Each command's own help starts with the usage line naming that command.
        EXPECT_TRUE(r.out.startsWith(QByteArray("usage: sorvela-tool ") + command + ' ')) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << command;
    }
    // A mistake still gets the usage as an error.
    const ToolRun wrong = tool({QStringLiteral("no-such-command")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("usage: sorvela-tool")));
}
