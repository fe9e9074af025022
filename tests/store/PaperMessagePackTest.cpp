/*
 * Checks three stored formats. TPriPaper reads and writes a record of 16 int32 values and works
 * out the page size. TOutMessage reads a table of "number:text" lines and falls back to a default
 * text. TImagePack reads and writes packs of JPEG images and refuses damaged ones. paperRecord and
 * jpegOf build the input bytes through TStreamWriter and QImage.
 */
#include "store/ImagePack.h"
#include "store/OutMessage.h"
#include "store/PriPaper.h"
#include "io/Cp932.h"
#include "io/PriStream.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the 16 values in order, 4 bytes each, giving a 64-byte record.
QByteArray paperRecord(std::array<std::int32_t, 16> v) {
    QByteArray b;
    TStreamWriter w(b);
    for (auto x : v)
        w.writeInt32(x);
    return b;
}

TEST(PriPaper, ReadChecksEachValueAndKeepsWhatCameBefore) {
    struct Case {
        int index; // 1-based value to spoil
        std::int32_t value;
        int code;
    };
    // The code is the negative of the spoiled index plus 2: value 3 set to 2 gives -5, and value
    // 16 set to -1 gives -18.
    const Case cases[] = {{3, 2, -5}, {4, -1, -6}, {5, -1, -7}, {15, -1, -17}, {16, -1, -18}};
    for (const Case& c : cases) {
        std::array<std::int32_t, 16> v{7, 8, 1, 0, 10, 10, 0, 0, 0, 0, 0, 0, 1, 1, 10, 10};
        v[static_cast<size_t>(c.index - 1)] = c.value;
        const QByteArray rec = paperRecord(v);
        TStreamReader r(rec);
        TPriPaper p;
        EXPECT_EQ(p.ReadPaper(r), c.code) << "value " << c.index;
        EXPECT_EQ(p.PaperValue1, 7);
        EXPECT_EQ(p.PaperValue2, 8);
        // Values 1 and 2 (7 and 8) are kept, but the spoiled one is left at 0.
        EXPECT_EQ(p.value(c.index), 0) << "a failed value is not stored";
    }
    const QByteArray zeros(64, '\0');
    TStreamReader r(zeros);
    TPriPaper p;
    EXPECT_EQ(p.ReadPaper(r), 0);
    TStreamReader shortRecord(zeros.constData(), 20);
    // 20 bytes is less than the 64-byte record, so the read fails with -1.
    EXPECT_EQ(p.ReadPaper(shortRecord), -1);
}

TEST(PriPaper, SingleLandscapeLabelIsDesignedTurned) {
    TPriPaper p;
    p.Columns = 1; p.Rows = 1; p.Portrait = 0; p.LabelWidth = 1200; p.LabelHeight = 800;
    // One landscape label alone swaps the sides, so 1200 × 800 gives a page 800 wide and 1200
    // high; with two columns the sides stay as given.
    EXPECT_EQ(p.PageWidth(), 800);
    EXPECT_EQ(p.PageHeight(), 1200);
    p.Columns = 2;
    EXPECT_EQ(p.PageWidth(), 1200);
    EXPECT_EQ(p.PageHeight(), 800);
    const TPriPaper d = TPriPaper::Default();
    EXPECT_EQ(d.values(), (std::array<std::int32_t, 16>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 10, 10}));
    QByteArray b;
    TStreamWriter w(b);
    EXPECT_EQ(d.WritePaper(w), 0);
    // WritePaper must write exactly the bytes paperRecord makes from the same values.
    EXPECT_EQ(b, paperRecord(d.values()));
}

TEST(OutMessage, TextIsWhatFollowsTheFirstColon) {
    TOutMessage m;
    // Messages are found by line position, not by the number before the colon: "ab:はい" answers for
    // 1. Text after the first colon is used, so "4:a:b" gives "a:b". Empty text, no colon, or an
    // index out of range gives DefaultText.
    m.SetLines({QStringLiteral("0:はい"), QStringLiteral("ab:はい"), QStringLiteral("2:"), QStringLiteral("no colon"),
                QStringLiteral("4:a:b")});
    EXPECT_EQ(m.GetMessage(0), QStringLiteral("はい"));
    EXPECT_EQ(m.GetMessage(1), QStringLiteral("はい"));
    EXPECT_EQ(m.GetMessage(2), TOutMessage::DefaultText());
    EXPECT_EQ(m.GetMessage(3), TOutMessage::DefaultText());
    EXPECT_EQ(m.GetMessage(4), QStringLiteral("a:b"));
    EXPECT_EQ(m.GetMessage(5), TOutMessage::DefaultText());
    EXPECT_EQ(m.GetMessage(-1), TOutMessage::DefaultText());
}

TEST(OutMessage, LoadsCodePageFileAndMissingFileLeavesTableEmpty) {
    QTemporaryDir dir;
    TOutMessage m;
    // A missing file returns false and leaves every number on the default text.
    EXPECT_FALSE(m.LoadMessages(dir.filePath(QStringLiteral("none.txt"))));
    EXPECT_EQ(m.GetMessage(0), QStringLiteral("エラーが発生しました"));
    QFile f(dir.filePath(QStringLiteral("m.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray ten;
    for (int i = 0; i < 10; ++i)
        ten += cp932::encode(QStringLiteral("%1:メッセージ①\r\n").arg(i));
    f.write(ten);
    f.close();
    EXPECT_TRUE(m.LoadMessages(f.fileName()));
    EXPECT_EQ(m.Count(), 10);
    EXPECT_EQ(m.GetMessage(9), QStringLiteral("メッセージ①"));
    EXPECT_EQ(m.GetMessage(29), TOutMessage::DefaultText());
}

TEST(OutMessage, DeployedTableAnswersEveryNumberTheProgramUses) {
    TOutMessage m;
    // SORVELA_EXE_DIR comes from the build; every listed number must have its own text.
    ASSERT_TRUE(m.LoadMessages(QStringLiteral(SORVELA_EXE_DIR "/settings/outmessage.txt")));
    for (int n : {0, 1, 3, 4, 5, 6, 7, 8, 10, 12, 15, 22, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37})
        EXPECT_NE(m.GetMessage(n), TOutMessage::DefaultText()) << n;
    EXPECT_EQ(m.GetMessage(31), QStringLiteral("テンプレートを読み込めませんでした。"));
}

QByteArray jpegOf(QColor c) {
    // A 4 × 4 image of one colour, saved as JPEG.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(c);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return b;
}

TEST(ImagePack, ReadsEntriesAndRefusesDamage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ims"));
    TImagePack pack;
    EXPECT_EQ(pack.Load(path), TImagePack::Result::Missing);
    std::vector<QByteArray> jpegs(33, jpegOf(Qt::white));
    jpegs[15] = jpegOf(Qt::black);
    ASSERT_TRUE(TImagePack::Write(path, jpegs));
    ASSERT_EQ(pack.Load(path), TImagePack::Result::Ok);
    EXPECT_EQ(pack.Count(), 33);
    // The gray limits leave room for JPEG loss: black below 40, white above 200.
    EXPECT_LT(qGray(pack.Image(15).pixel(1, 1)), 40);
    EXPECT_GT(qGray(pack.Image(14).pixel(1, 1)), 200);
    // Index 33 is one past the 33 entries, so it gives a null image.
    EXPECT_TRUE(pack.Image(33).isNull());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // Overwrites the pack with the given bytes and loads it again; each change below must give
    // Damaged.
    auto damaged = [&](const QByteArray& bytes) {
        QFile g(path);
        g.open(QIODevice::WriteOnly);
        g.write(bytes);
        g.close();
        return pack.Load(path);
    };
    EXPECT_EQ(damaged(whole.left(whole.size() - 1)), TImagePack::Result::Damaged); // last entry short
    QByteArray hugeCount = whole;
    hugeCount[3] = '\x7F';
    EXPECT_EQ(damaged(hugeCount), TImagePack::Result::Damaged);
    QByteArray notJpeg = whole;
    notJpeg[4 + 8] = 'X';
    EXPECT_EQ(damaged(notJpeg), TImagePack::Result::Damaged);
    EXPECT_EQ(damaged(QByteArray("\x00\x00", 2)), TImagePack::Result::Damaged);
}

TEST(ImagePack, DeployedPackHasEveryPictureTheWizardUses) {
    TImagePack pack;
    ASSERT_EQ(pack.Load(QStringLiteral(SORVELA_EXE_DIR "/settings/stImage.ims")), TImagePack::Result::Ok);
    ASSERT_GE(pack.Count(), 33);
    // The deployed pack must have 33 usable pictures at indices 0 to 32.
    for (int i = 0; i < 33; ++i)
        EXPECT_FALSE(pack.Image(i).isNull()) << i;
}

} // namespace
