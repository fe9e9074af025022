// Reading templates of every version, and refusing damaged ones with the right messages.
#include "TemplateFixtures.h"

#include "objects/PriEffectLabel.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriShape.h"
#include "store/TemplateReader.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixtures;

namespace {

// Reads with expected content kind 0. A failed read is recorded as a non-fatal test failure
// carrying Describe()'s text, and the document is still returned so the case's own checks also run
// and report.
TTemplateDocument read(const QByteArray& bytes) {
    TTemplateDocument doc;
    const TTemplateResult r = TTemplateReader::ReadBytes(bytes, 0, doc);
    EXPECT_TRUE(r.Ok) << r.Describe().toStdString();
    return doc;
}

// Uses at() on both the page and object vectors and dynamic_cast to a reference. A missing index
// throws std::out_of_range and a wrong kind throws std::bad_cast, so either one fails the test
// instead of reading a bad pointer.
template <typename T>
const T& object(const TTemplateDocument& doc, int page, int index) {
    return dynamic_cast<const T&>(*doc.Pages.at(static_cast<size_t>(page))->Objects.at(static_cast<size_t>(index)));
}

// Maps objects to their ObjectNum codes in stored order, so the order of top-level objects or
// group members can be compared as one vector.
std::vector<int> kinds(const std::vector<std::unique_ptr<TPriBase>>& objects) {
    std::vector<int> k;
    for (const auto& o : objects)
        k.push_back(o->ObjectNum());
    return k;
}

// `name` becomes the test-name suffix, `build` produces the file bytes, and `check` inspects the
// document that read() returned from them.
struct VersionCase {
    const char* name;
    std::function<QByteArray()> build;
    std::function<void(const TTemplateDocument&)> check;
};

// Each case builds a file with the fixtures for one version. The shared test also checks the paper
// values that header() writes.
const VersionCase kVersions[] = {
    {"v1_background_is_a_bmp_and_no_thumbnail",
     [] {
         // The label is written with angle 900 and, being version 1, without the writing-direction
         // field that labelRecord adds from version 8. The check expects FontAngle faLong.
         Page p;
         p.background = encoded(imBmp, picture(30, 20));
         p.showBackground = 0;
         p.objects = {{OBJECT_LABEL, labelRecord(1, QStringLiteral("一"), 900).data}};
         return file(1, {p});
     },
     [](const TTemplateDocument& d) {
         ASSERT_EQ(d.Pages.size(), 1u);
         // pageItems writes the thumbnail item only after version 2, so versions 1 and 2 must
         // report none.
         EXPECT_FALSE(d.PageInfo[0].HasThumbnail);
         EXPECT_EQ(d.Pages[0]->Background.size(), QSize(30, 20));
         // BMP is lossless, so one pixel must match exactly: at (10, 3) the picture is qRgb(30,
         // 15, 90).
         EXPECT_EQ(d.Pages[0]->Background.pixel(10, 3), picture(30, 20).pixel(10, 3));
         EXPECT_EQ(d.Pages[0]->ShowBackground, 0);
         EXPECT_EQ(object<TPriLabel>(d, 0, 0).FontAngle, faLong);
     }},
    {"v2_jpeg_background_and_no_thumbnail",
     [] {
         Page p;
         // JPEG is lossy, so this case checks only the background's size, not its pixels.
         p.background = encoded(imJpg, picture(64, 48));
         p.recordFile1 = QStringLiteral("住所録.csv");
         p.objects = {{OBJECT_LABEL, labelRecord(2, QStringLiteral("二")).data}};
         return file(2, {p});
     },
     [](const TTemplateDocument& d) {
         EXPECT_FALSE(d.PageInfo[0].HasThumbnail);
         EXPECT_EQ(d.Pages[0]->Background.size(), QSize(64, 48));
         EXPECT_EQ(d.Pages[0]->RecordFile1, QStringLiteral("住所録.csv"));
         EXPECT_EQ(object<TPriLabel>(d, 0, 0).DataString(), QStringLiteral("二"));
     }},
    {"v3_image_record_stops_after_the_picture",
     [] {
         // A version-3 image record has no type field and a BMP blob, followed only by the colour
         // (written from version 4). The ten trailing fields come from version 5 on.
         Page p;
         p.objects = {{OBJECT_IMAGE, imageRecord(3, imBmp, picture(9, 7)).data}};
         return file(3, {p});
     },
     [](const TTemplateDocument& d) {
         EXPECT_TRUE(d.PageInfo[0].HasThumbnail);
         // From version 3 pageItems writes a thumbnail whose stored width is 1200.
         EXPECT_EQ(d.PageInfo[0].ThumbnailWidth, 1200);
         const auto& i = object<TPriImage>(d, 0, 0);
         EXPECT_EQ(i.BaseBmp.size(), QSize(9, 7));
         EXPECT_EQ(i.Color, 0x808080);
     }},
    {"v4_rounded_rectangle_keeps_its_default_corner",
     [] {
         Page p;
         // At version 4 shapeRecord omits the corner value, which it writes only after version 4,
         // so RoundNum must come out as 10. The line record's first two ints after the base are 40
         // and 5.
         p.objects = {{OBJECT_SHAPE, shapeRecord(4, RoundRect).data}, {OBJECT_LINE, lineRecord().data}};
         return file(4, {p});
     },
     [](const TTemplateDocument& d) {
         const auto& s = object<TPriShape>(d, 0, 0);
         EXPECT_EQ(s.Shape, RoundRect);
         EXPECT_EQ(s.RoundNum, 10);
         EXPECT_EQ(object<TPriLine>(d, 0, 1).StartPoint, QPoint(40, 5));
     }},
    {"v5_groups_stay_as_stored",
     [] {
         Page p;
         // The group's count is 2, yet the check expects all four records at top level and the
         // group with an empty member list. At version 5 the count is kept but members are not
         // taken into the group.
         p.objects = {{OBJECT_GROUP, groupRecord(2).data},
                      {OBJECT_LABEL, labelRecord(5, QStringLiteral("a")).data},
                      {OBJECT_SHAPE, shapeRecord(5).data},
                      {OBJECT_IMAGE, imageRecord(5, imBmp, picture(5, 5)).data}};
         return file(5, {p});
     },
     [](const TTemplateDocument& d) {
         EXPECT_EQ(kinds(d.Pages[0]->Objects), (std::vector<int>{OBJECT_GROUP, OBJECT_LABEL, OBJECT_SHAPE, OBJECT_IMAGE}));
         const auto& g = object<TPriGroup>(d, 0, 0);
         EXPECT_EQ(g.Count(), 2);
         EXPECT_TRUE(g.GroupList().empty());
         // shapeRecord(5) does write the corner value 30, unlike version 4.
         EXPECT_EQ(object<TPriShape>(d, 0, 2).RoundNum, 30);
     }},
    {"v6_typed_pictures",
     [] {
         Page p;
         p.objects = {{OBJECT_IMAGE, imageRecord(6, imPng, picture(11, 4)).data},
                      {OBJECT_IMAGE, imageRecord(6, imGif, picture(3, 3)).data}};
         return file(6, {p});
     },
     [](const TTemplateDocument& d) {
         EXPECT_EQ(object<TPriImage>(d, 0, 0).ImageType, imPng);
         // PNG is lossless, so after conversion to RGB32 the whole picture must equal the one
         // encoded. For the GIF only the type is checked.
         EXPECT_EQ(object<TPriImage>(d, 0, 0).BaseBmp.convertToFormat(QImage::Format_RGB32), picture(11, 4));
         EXPECT_EQ(object<TPriImage>(d, 0, 1).ImageType, imGif);
     }},
    {"v8_labels_carry_their_writing_direction",
     [] {
         Page p;
         p.printType = 3;
         // Version 8 writes the writing-direction field (faSide) but not the two values added
         // after version 8. FontAngle therefore comes from the field despite angle 900, and
         // KinsokuCheck stays false.
         p.objects = {{OBJECT_LABEL, labelRecord(8, QStringLiteral("八"), 900).data}};
         return file(8, {p});
     },
     [](const TTemplateDocument& d) {
         EXPECT_EQ(d.Pages[0]->PrintType, 3);
         EXPECT_EQ(object<TPriLabel>(d, 0, 0).FontAngle, faSide);
         EXPECT_FALSE(object<TPriLabel>(d, 0, 0).KinsokuCheck);
     }},
    {"v10_unknown_kind_is_skipped",
     [] {
         Page p;
         // Kind 99 carries arbitrary bytes. Its length prefix lets the reader step over it, so two
         // labels remain and the second is numbered 1.
         p.objects = {{OBJECT_LABEL, labelRecord(10, QStringLiteral("前")).data},
                      {99, QByteArray("whatever a later program wrote")},
                      {OBJECT_LABEL, labelRecord(10, QStringLiteral("後")).data}};
         return file(10, {p});
     },
     [](const TTemplateDocument& d) {
         ASSERT_EQ(d.Pages[0]->Count(), 2);
         EXPECT_EQ(object<TPriLabel>(d, 0, 1).DataString(), QStringLiteral("後"));
         EXPECT_EQ(object<TPriLabel>(d, 0, 1).ListNum, 1);
         // The flag(true) that labelRecord adds from version 10 is expected to read back as
         // LongKanaCheck.
         EXPECT_TRUE(object<TPriLabel>(d, 0, 1).LongKanaCheck);
     }},
    {"v11_pages_and_groups_nested_two_deep",
     [] {
         Page first;
         // Group counts nest: the first group takes the label 外 and the second group, and the
         // second group takes the shape and the line. The label 後 is back at top level, and the
         // leading unknown kind is skipped.
         first.objects = {{99, QByteArray(12, 'x')},
                          {OBJECT_GROUP, groupRecord(2).data},
                          {OBJECT_LABEL, labelRecord(11, QStringLiteral("外")).data},
                          {OBJECT_GROUP, groupRecord(2).data},
                          {OBJECT_SHAPE, shapeRecord(11).data},
                          {OBJECT_LINE, lineRecord().data},
                          {OBJECT_LABEL, labelRecord(11, QStringLiteral("後")).data}};
         Page second;
         second.background = encoded(imJpg, picture(40, 30));
         second.recordFile2 = QStringLiteral("明細.tsv");
         return file(11, {first, second});
     },
     [](const TTemplateDocument& d) {
         ASSERT_EQ(d.Pages.size(), 2u);
         const auto& top = d.Pages[0]->Objects;
         EXPECT_EQ(kinds(top), (std::vector<int>{OBJECT_GROUP, OBJECT_LABEL}));
         const auto& outer = object<TPriGroup>(d, 0, 0);
         EXPECT_EQ(kinds(outer.GroupList()), (std::vector<int>{OBJECT_LABEL, OBJECT_GROUP}));
         const auto& inner = dynamic_cast<const TPriGroup&>(*outer.GroupList()[1]);
         EXPECT_EQ(kinds(inner.GroupList()), (std::vector<int>{OBJECT_SHAPE, OBJECT_LINE}));
         // Members inside a group keep ListNum −1; only top-level objects are numbered, so 後 is 1.
         EXPECT_EQ(inner.GroupList()[0]->ListNum, -1);
         EXPECT_EQ(top[1]->ListNum, 1);
         EXPECT_TRUE(d.Pages[0]->Background.isNull());
         EXPECT_EQ(d.Pages[1]->Background.size(), QSize(40, 30));
         EXPECT_EQ(d.Pages[1]->RecordFile2, QStringLiteral("明細.tsv"));
         EXPECT_EQ(d.Pages[1]->Count(), 0);
     }},
    {"later_versions_read_as_the_current_one",
     [] {
         // Version 12 is framed like version 11 by hand, because file() only frames versions above
         // 10 the same way. Version keeps 12 while the content is read.
         Page p;
         p.objects = {{OBJECT_LABEL, labelRecord(11, QStringLiteral("次")).data}};
         RecordBytes r = header(12);
         const QByteArray block = pageItems(12, p);
         r.i32(1).i64(block.size()).raw(block).i32(tda::kEndMarker);
         return r.data;
     },
     [](const TTemplateDocument& d) {
         EXPECT_EQ(d.Version, 12);
         EXPECT_EQ(object<TPriLabel>(d, 0, 0).DataString(), QStringLiteral("次"));
     }},
};

class TemplateVersions : public ::testing::TestWithParam<VersionCase> {};

// Besides the case's own check, every version must yield exactly the 16 paper values header()
// wrote.
TEST_P(TemplateVersions, LoadCompletely) {
    const TTemplateDocument doc = read(GetParam().build());
    EXPECT_EQ(doc.Paper.values(), labelPaper());
    GetParam().check(doc);
}

// gtest requires test names made of letters, digits and underscores, which each case name is.
INSTANTIATE_TEST_SUITE_P(Files, TemplateVersions, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return std::string(info.param.name); });

// With content kind 1 pageItems omits the background item entirely, and the reader is told to
// expect kind 1.
TEST(TemplateReader, TextOnlyFilesHaveNoBackgroundItem) {
    Page p;
    p.objects = {{OBJECT_LABEL, labelRecord(11, QStringLiteral("字")).data}};
    TTemplateDocument doc;
    EXPECT_TRUE(TTemplateReader::ReadBytes(file(11, {p}, 1), 1, doc).Ok);
    EXPECT_EQ(doc.Pages[0]->Count(), 1);
}

// --- damaged files ---

struct FailureCase {
    // `messages` are the expected message numbers in order. `page` and `object` are where the
    // failure is reported, with −1 for no position.
    const char* name;
    std::function<QByteArray()> build;
    std::vector<int> messages;
    int page = -1;
    int object = -1;
};

// A valid single-page version-11 file that several cases corrupt. The header takes 12 bytes plus
// 64 for the paper, so byte 76 is the low byte of the little-endian page count.
QByteArray withLabel() {
    Page p;
    p.objects = {{OBJECT_LABEL, labelRecord(11, QStringLiteral("x")).data}};
    return file(11, {p});
}

// The single page of a version-11 file whose objects are `objects`, framed by hand.
QByteArray pageOf(const std::vector<Record>& objects) {
    Page p;
    p.objects = objects;
    return file(11, {p});
}

// Every case expects message 31. Bad versions and bad content kinds expect 29 and 30 before it,
// and kind 0x201 must fail like kind 1. Cutting the header at 40 bytes leaves only 7 of the 16
// paper values. A page block longer than the file, one of 0x80000000 bytes (2^31), or one of
// negative length fails at page 0. Setting the page count to 2 and dropping the end marker fails
// at page 1.
const FailureCase kFailures[] = {
    {"wrong_magic", [] { QByteArray b = withLabel(); b[0] = 'X'; return b; }, {31}},
    {"empty_file", [] { return QByteArray(); }, {31}},
    {"version_zero", [] { return header(0).data; }, {29, 31}},
    {"version_negative", [] { return header(-3).data; }, {29, 31}},
    {"other_content_kind", [] { return header(11, 1).data; }, {30, 31}},
    {"content_kind_low_byte_counts", [] { return header(11, 0x201).data; }, {30, 31}},
    {"portrait_value_2", [] { auto p = labelPaper(); p[2] = 2; return header(11, 0, p).data; }, {31}},
    {"negative_label_height", [] { auto p = labelPaper(); p[15] = -1; return header(11, 0, p).data; }, {31}},
    {"file_ends_in_the_paper", [] { return header(11).data.left(40); }, {31}},
    {"no_pages", [] { RecordBytes r = header(11); r.i32(0).i32(tda::kEndMarker); return r.data; }, {31}},
    {"page_block_runs_past_the_file",
     [] { RecordBytes r = header(11); r.i32(1).i64(5000).raw(QByteArray(100, 0)); return r.data; }, {31}, 0},
    {"page_block_length_beyond_2_gib",
     [] { RecordBytes r = header(11); r.i32(1).i64(0x80000000LL).raw(QByteArray(100, 0)); return r.data; }, {31}, 0},
    {"negative_page_block_length",
     [] { RecordBytes r = header(11); r.i32(1).i64(-8).raw(QByteArray(100, 0)); return r.data; }, {31}, 0},
    {"second_page_missing", [] { QByteArray b = withLabel(); b[76] = 2; return b.left(b.size() - 4); }, {31}, 1},
    {"end_marker_missing", [] { QByteArray b = withLabel(); return b.left(b.size() - 4); }, {31}},
    {"end_marker_wrong", [] { QByteArray b = withLabel(); b[b.size() - 4] = 0; return b; }, {31}},
    {"group_count_beyond_the_page",
     [] {
         // The group claims three members but only two records follow on the page. The failure is
         // reported at the group, object 0.
         return pageOf({{OBJECT_GROUP, groupRecord(3).data}, {OBJECT_LABEL, labelRecord(11, QStringLiteral("a")).data},
                        {OBJECT_LABEL, labelRecord(11, QStringLiteral("b")).data}});
     },
     {31}, 0, 0},
    {"nested_group_count_beyond_the_page",
     [] {
         // The outer group's one member is the inner group, which claims two members while only
         // one label is left. The failure is reported at the inner group, object 1.
         return pageOf({{OBJECT_GROUP, groupRecord(1).data}, {OBJECT_GROUP, groupRecord(2).data},
                        {OBJECT_LABEL, labelRecord(11, QStringLiteral("a")).data}});
     },
     {31}, 0, 1},
    {"negative_group_count", [] { return pageOf({{OBJECT_GROUP, groupRecord(-1).data}}); }, {31}, 0, 0},
    {"groups_nested_without_end",
     [] {
         // kMaxGroupDepth + 2 groups of count 1, each holding the next. The failure is expected at
         // index kMaxGroupDepth, the first group past the allowed depth.
         std::vector<Record> chain(TTemplateReader::kMaxGroupDepth + 2, Record{OBJECT_GROUP, groupRecord(1).data});
         chain.push_back({OBJECT_LABEL, labelRecord(11, QStringLiteral("a")).data});
         return pageOf(chain);
     },
     {31}, 0, TTemplateReader::kMaxGroupDepth},
    {"truncated_picture_blob",
     [] {
         RecordBytes image = imageRecord(11, imPng, picture(20, 20));
         QByteArray rec = image.data;
         rec.chop(60); // cuts into the picture: its length now runs past the record
         // The label comes first, so the cut picture is object 1.
         return pageOf({{OBJECT_LABEL, labelRecord(11, QStringLiteral("a")).data}, {OBJECT_IMAGE, rec}});
     },
     {31}, 0, 1},
    {"picture_that_does_not_decode",
     [] {
         RecordBytes bad;
         // The framing is intact but the 300-byte blob labelled JPEG does not decode as a picture.
         bad.base(0, 0, 5, 5).flag(true).flag(true).flag(true).i32(imJpg).blob(QByteArray(300, '\x55'));
         return pageOf({{OBJECT_IMAGE, bad.data}});
     },
     {31}, 0, 0},
    {"object_record_runs_past_the_page",
     [] {
         Page p;
         p.objects = {{OBJECT_LABEL, labelRecord(11, QStringLiteral("a")).data}};
         QByteArray block = pageItems(11, p);
         RecordBytes r = header(11);
         // The block claims all its bytes, but the record inside claims more.
         const qsizetype lengthAt = block.size() - labelRecord(11, QStringLiteral("a")).data.size() - 8;
         // 1 << 20 = 1048576 bytes, far beyond the block; memcpy stores it in host byte order.
         const qint64 huge = 1 << 20;
         std::memcpy(block.data() + lengthAt, &huge, 8);
         r.i32(1).i64(block.size()).raw(block).i32(tda::kEndMarker);
         return r.data;
     },
     {31}, 0, 0},
    {"truncated_background",
     [] {
         Page p;
         p.background = encoded(imJpg, picture(40, 40));
         // Halving the JPEG background fails on page 0 with no object, since the background item
         // comes before any object.
         p.background.chop(p.background.size() / 2);
         return file(11, {p});
     },
     {31}, 0},
    {"single_page_file_cut_short", [] { Page p; p.objects = {{OBJECT_LABEL, labelRecord(8, QStringLiteral("a")).data}}; return file(8, {p}).chopped(10); }, {31}, 0, 0},
    {"negative_object_count", [] { Page p; p.objectCount = -2; return file(11, {p}); }, {31}, 0},
};

class DamagedTemplates : public ::testing::TestWithParam<FailureCase> {};

// Beyond the exact messages and position, a failed read must give a non-empty Detail and leave the
// document without any pages, so nothing half-read survives.
TEST_P(DamagedTemplates, FailWithTheirMessagesAndNothingRead) {
    const FailureCase& c = GetParam();
    TTemplateDocument doc;
    const TTemplateResult r = TTemplateReader::ReadBytes(c.build(), 0, doc);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Messages, c.messages);
    EXPECT_EQ(r.Page, c.page) << r.Describe().toStdString();
    EXPECT_EQ(r.Object, c.object) << r.Describe().toStdString();
    EXPECT_FALSE(r.Detail.isEmpty());
    EXPECT_TRUE(doc.Pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedTemplates, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateReader, MissingFileIsUnreadable) {
    TTemplateDocument doc;
    // A file that cannot be opened gives only message 31, without a version or content-kind
    // message.
    const TTemplateResult r = TTemplateReader::ReadFile(QStringLiteral("/nonexistent/x.tda"), 0, doc);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Messages, std::vector<int>{31});
}

} // namespace
