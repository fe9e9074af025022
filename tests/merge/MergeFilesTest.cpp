/*
 * Checks the merge input readers: TFieldUnit and TFieldSon for field definition files, and
 * TRecordFile, TKeyUnit and TRecordUnit for record files. Files are written into a QTemporaryDir
 * and loaded, or bytes go straight to LoadFromBytes. The tests check which files are kept, how
 * lines end and decode, and how a line splits into fields. They also check how consecutive rows
 * group under a key, what lookups past an end return, the totals and the size limits.
 */
#include "merge/FieldUnit.h"
#include "merge/RecordUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT in a helper only leaves the helper, so a failed open lets the calling test run on
    // without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// ---- Field definition files

TEST(FieldUnit, LoadFolderTakesCsvFilesInNameOrder) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.csv")), "name\r\naddress\r\n");
    writeFile(dir.filePath(QStringLiteral("B.CSV")), "one");
    writeFile(dir.filePath(QStringLiteral("c.txt")), "ignored\r\n");
    writeFile(dir.filePath(QStringLiteral("e.csv")), ""); // empty: skipped
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.csv")));

    TFieldUnit unit;
    unit.LoadFolder(dir.path());
    // Only non-empty files ending in .csv, in any letter case, are kept. B.CSV comes before a.csv,
    // so the order is case-sensitive with capitals first.
    ASSERT_EQ(unit.Names, (QStringList{QStringLiteral("B.CSV"), QStringLiteral("a.csv")}));
    ASSERT_EQ(unit.Count(), 2);
    EXPECT_EQ(unit.File(0)->Name, QStringLiteral("B.CSV"));
    EXPECT_EQ(unit.File(0)->Lines, QStringList{QStringLiteral("one")});
    EXPECT_EQ(unit.FindFile(QStringLiteral("a.csv"))->Lines,
              (QStringList{QStringLiteral("name"), QStringLiteral("address")}));
    EXPECT_EQ(unit.File(2), nullptr);
    // FindFile matches names exactly, so a.csv is not found as A.CSV.
    EXPECT_EQ(unit.FindFile(QStringLiteral("A.CSV")), nullptr);
}

TEST(FieldUnit, MissingFolderGivesAnEmptySet) {
    QTemporaryDir dir;
    TFieldUnit unit;
    unit.LoadFolder(dir.filePath(QStringLiteral("nothing")));
    // Neither a folder that does not exist nor an empty path throws; both leave the unit empty.
    unit.LoadFolder(QString());
    EXPECT_TRUE(unit.Files.empty());
    EXPECT_TRUE(unit.Names.isEmpty());
}

TEST(FieldUnit, SamePathTwiceGivesTwoEntries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.csv"));
    writeFile(path, "x");
    TFieldUnit unit;
    EXPECT_TRUE(unit.AddFile(path));
    // AddFile does not look for a name it already holds, so the same file is added twice.
    EXPECT_TRUE(unit.AddFile(path));
    EXPECT_EQ(unit.Names, (QStringList{QStringLiteral("f.csv"), QStringLiteral("f.csv")}));
    // A missing path or a folder returns false and adds nothing, leaving the count at 2.
    EXPECT_FALSE(unit.AddFile(dir.filePath(QStringLiteral("missing.csv"))));
    EXPECT_FALSE(unit.AddFile(dir.path())); // a folder is not a file
    EXPECT_EQ(unit.Count(), 2);
}

// A print keeps only the definitions its page names: the rest of the folder, however large,
// is never read. A file larger than any definition does not load.
TEST(FieldUnit, LoadNamedReadsOnlyTheNamedFiles) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.csv")), "name\r\n");
    writeFile(dir.filePath(QStringLiteral("b.csv")), "code\r\n");
    writeFile(dir.filePath(QStringLiteral("huge.csv")), QByteArray((1 << 20) + 1, '\n'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    TFieldUnit unit;
    // Only b.csv loads, and only once though it is named twice. The file of 1048577 bytes, the
    // named pipe, ../b.csv and the missing file are all passed over.
    unit.LoadNamed(dir.path(), {QStringLiteral("b.csv"), QStringLiteral("huge.csv"), QStringLiteral("pipe.csv"),
                                QStringLiteral("../b.csv"), QStringLiteral("b.csv"), QStringLiteral("none.csv")});
    EXPECT_EQ(unit.Names, QStringList{QStringLiteral("b.csv")});
    TFieldUnit all;
    all.LoadFolder(dir.path());
    EXPECT_EQ(all.Names, (QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv")}));
}

TEST(FieldSon, LinesEndAtCrLfLfOrCrAndAreDecoded) {
    // In the mixed case a lone CR ends a, the CRLF after it ends an empty line, and LF ends b and
    // then another empty line, giving five lines. An empty file fails to load, but a single CRLF
    // is one empty line. A lone byte before a line end becomes one replacement character without
    // taking the line end with it.
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        QStringList lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", true, {u8("a"), u8("b")}},
        {"lf_no_final_end", "a\nb", true, {u8("a"), u8("b")}},
        {"cr_only", "a\rb\r", true, {u8("a"), u8("b")}},
        {"mixed_with_empty_lines", "a\r\r\nb\n\nc", true, {u8("a"), u8(""), u8("b"), u8(""), u8("c")}},
        {"one_empty_line", "\r\n", true, {u8("")}},
        {"empty_file", "", false, {}},
        {"shift_jis", "\x8E\x81\x96\xBC\r\n\x8F\x5A\x8F\x8A", true, {u8("氏名"), u8("住所")}},
        {"damaged_bytes", "\x82\r\n\xFF\x81", true, {u8("\xEF\xBF\xBD"), u8("\xEF\xBF\xBD\xEF\xBF\xBD")}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f.csv"));
        // Each case overwrites the same f.csv and loads it into a fresh TFieldSon, so nothing
        // carries over from one case to the next.
        writeFile(path, c.bytes);
        TFieldSon son;
        EXPECT_EQ(son.LoadFromFile(path), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(son.Lines, c.lines) << c.name;
            EXPECT_EQ(son.Name, QStringLiteral("f.csv")) << c.name;
        }
    }
}

// ---- Record files

struct Group {
    // Held as UTF-8 bytes so non-ASCII keys can be written as literals; fromStdString reads them
    // back as UTF-8.
    std::string key; // UTF-8
    std::vector<std::vector<std::string>> rows;
};

struct RecordCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    std::vector<Group> groups;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordFileCases : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordFileCases, SplitsRowsAndGroupsKeys) {
    const RecordCase& c = GetParam();
    TRecordFile file;
    ASSERT_TRUE(file.LoadFromBytes(c.bytes, QString::fromLatin1(c.fileName)));
    ASSERT_EQ(file.KeyCount(), static_cast<int>(c.groups.size()));
    for (int g = 0; g < file.KeyCount(); ++g) {
        const Group& want = c.groups[static_cast<size_t>(g)];
        EXPECT_EQ(file.KeyName(g), QString::fromStdString(want.key)) << "group " << g;
        const TKeyUnit* unit = file.Group(g);
        ASSERT_EQ(unit->RowCount(), static_cast<int>(want.rows.size())) << "group " << g;
        for (int r = 0; r < unit->RowCount(); ++r) {
            QStringList fields;
            for (const std::string& f : want.rows[static_cast<size_t>(r)])
                fields.append(QString::fromStdString(f));
            EXPECT_EQ(unit->Rows[static_cast<size_t>(r)], fields) << "group " << g << " row " << r;
        }
    }
}

// An opening quote is dropped and a closing quote ends the field, dropping what follows up to the
// separator. A quote elsewhere stays, and a comma inside quotes still splits. A backslash before
// the separator keeps the separator in the field and is itself removed; any other backslash stays,
// even a doubled one. A vertical tab becomes CRLF in the fields but stays in the key. A key that
// returns after another key starts a new group, while empty lines are skipped without ending a
// group.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordFileCases,
    ::testing::Values(
        RecordCase{"quotes_do_not_protect_a_comma", "r.csv", "\"a,b\",c", {{"a", {{"a", "b\"", "c"}}}}},
        RecordCase{"backslash_keeps_the_comma", "r.csv", "A01\\,B,1", {{"A01,B", {{"A01,B", "1"}}}}},
        RecordCase{"other_backslashes_stay", "r.csv", "a\\b\\\\,c", {{"a\\b\\,c", {{"a\\b\\,c"}}}}},
        RecordCase{"txt_splits_at_tabs_only", "r.txt", "a,b\tc\\\td", {{"a,b", {{"a,b", "c\td"}}}}},
        RecordCase{"upper_case_extension_is_csv", "R.CSV", "a,b", {{"a", {{"a", "b"}}}}},
        RecordCase{"trailing_separator_gives_empty_field", "r.csv", "k,b,", {{"k", {{"k", "b", ""}}}}},
        RecordCase{"no_separator_is_one_field_and_key", "r.csv", "alone", {{"alone", {{"alone"}}}}},
        RecordCase{"closing_quote_drops_the_rest", "r.csv", "\"k\"x,\"v\"w", {{"k", {{"k", "v"}}}}},
        RecordCase{"vertical_tab_becomes_a_line_break_in_fields",
                   "r.csv", "k\vx,one\vtwo", {{"k\vx", {{"k\r\nx", "one\r\ntwo"}}}}},
        // 表 and ソ end in 0x5C; the first is followed by a separator, the second by an
        // escaping backslash.
        RecordCase{"second_byte_backslash_is_no_escape", "r.csv", "\x95\x5C,\x83\x5C\\,x",
                   {{"表", {{"表", "ソ,x"}}}}},
        RecordCase{"keys_group_consecutive_rows",
                   "r.csv", "A,1\r\nA,2\r\nB,3\r\nA,4\r\n",
                   {{"A", {{"A", "1"}, {"A", "2"}}}, {"B", {{"B", "3"}}}, {"A", {{"A", "4"}}}}},
        RecordCase{"cr_only_and_empty_lines", "r.csv", "a,1\r\r\ra,2\n\nb,3\r",
                   {{"a", {{"a", "1"}, {"a", "2"}}}, {"b", {{"b", "3"}}}}},
        RecordCase{"empty_lines_only", "r.csv", "\r\n\n\r", {}},
        // A damaged lead byte does not swallow the separator after it.
        RecordCase{"damaged_lead_byte_before_separator", "r.csv", "\x82,1\n\xFF\x81",
                   {{"\xEF\xBF\xBD", {{"\xEF\xBF\xBD", "1"}}},
                    {"\xEF\xBF\xBD\xEF\xBF\xBD", {{"\xEF\xBF\xBD\xEF\xBF\xBD"}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordFile, KeysCompareByTheirBytes) {
    // Both keys decode to the replacement character, yet they are different keys.
    TRecordFile file;
    ASSERT_TRUE(file.LoadFromBytes("\x82,1\n\x83,2\n\x83,3", QStringLiteral("r.csv")));
    ASSERT_EQ(file.KeyCount(), 2);
    // Both names read the same, so only KeyBytes and the QByteArray lookups tell the two groups
    // apart.
    EXPECT_EQ(file.KeyName(0), file.KeyName(1));
    EXPECT_EQ(file.KeyBytes(1), QByteArray("\x83"));
    EXPECT_EQ(file.IndexOfKey(QByteArray("\x83")), 1);
    EXPECT_EQ(file.RowCountOfKey(QByteArray("\x83")), 2);
}

TEST(RecordFile, LookupsAndOutOfRangeAccess) {
    TRecordFile file;
    ASSERT_TRUE(file.LoadFromBytes("A,1,x\nA,2\nB,3\nA,4\n", QStringLiteral("r.csv")));
    // A appears in groups 0 and 2. IndexOfKey returns the first, and RowCountOfKey counts that
    // group's two rows rather than all three A rows.
    EXPECT_EQ(file.IndexOfKey(QStringLiteral("A")), 0);
    EXPECT_EQ(file.IndexOfKey(QByteArray("A")), 0);
    EXPECT_EQ(file.RowCountOfKey(QStringLiteral("A")), 2);
    EXPECT_EQ(file.IndexOfKey(QStringLiteral("B")), 1);
    EXPECT_EQ(file.IndexOfKey(QStringLiteral("C")), -1);
    EXPECT_EQ(file.RowCountOfKey(QByteArray("C")), -1);
    EXPECT_EQ(file.GetValue(0, 0, 2), QStringLiteral("x"));
    EXPECT_EQ(file.GetValue(0, 1, 1), QStringLiteral("2"));
    // Row 1 of group 0 has two fields, group 0 has two rows and there are three groups. Each of
    // these asks past an end or below zero and gets an empty string.
    for (const auto& [g, r, col] : {std::tuple{0, 1, 2}, {0, 2, 0}, {3, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}})
        EXPECT_EQ(file.GetValue(g, r, col), QString()) << g << ' ' << r << ' ' << col;
    EXPECT_EQ(file.KeyName(3), QString());
    EXPECT_EQ(file.KeyName(-1), QString());
    EXPECT_EQ(file.Group(3), nullptr);
}

TEST(KeyUnit, AddRowSplitsLikeTheFile) {
    TKeyUnit unit(QStringLiteral("k"), "k");
    // The opening quote is dropped, the first comma splits, and the escaped comma stays, giving k,
    // a and b,c.
    unit.AddRow("k,\"a,b\\,c", ',');
    unit.AddRow("k\tv", '\t');
    ASSERT_EQ(unit.RowCount(), 2);
    EXPECT_EQ(unit.Rows[0], (QStringList{QStringLiteral("k"), QStringLiteral("a"), QStringLiteral("b,c")}));
    EXPECT_EQ(unit.GetValue(1, 1), QStringLiteral("v"));
    EXPECT_EQ(unit.GetValue(1, 2), QString());
    EXPECT_EQ(unit.GetValue(2, 0), QString());
}

// Rows "k,<value>" for each value; totals over column 1 of group 0.
TRecordFile valuesFile(const std::vector<const char*>& values) {
    QByteArray bytes;
    for (const char* v : values)
        bytes += QByteArray("k,") + v + "\n";
    TRecordFile file;
    file.LoadFromBytes(bytes, QStringLiteral("t.csv"));
    return file;
}

TEST(RecordFile, GroupTotalSums32BitIntegers) {
    // From these cases: an empty value and the text abc or x count as nothing, yet 2.5, a lone
    // minus or 1-2 makes the whole total empty. Leading zeros are read, so -5 + 007 gives 2. A
    // value past 2147483647 gives empty, but two values of 2147483647 sum to 4294967294, so the
    // running sum is wider than 32 bits.
    const struct {
        std::vector<const char*> values;
        const char* total;
    } cases[] = {
        {{"10", "20", "", "abc"}, "30"},
        {{"10", "2.5"}, ""},
        {{"10", "-"}, ""},
        {{"1-2"}, ""},
        {{"-5", "007"}, "2"},
        {{"x"}, "0"},
        {{"-2147483648"}, "-2147483648"},
        {{"2147483648"}, ""},
        // Each value fits in 32 bits; the total is exact rather than wrapped.
        {{"2147483647", "2147483647"}, "4294967294"},
    };
    for (const auto& c : cases) {
        const TRecordFile file = valuesFile(c.values);
        EXPECT_EQ(file.GroupTotal(0, 1), QString::fromLatin1(c.total)) << c.values.front();
    }
    const TRecordFile file = valuesFile({"1"});
    // There is no group 1, which gives an empty string; column 5 is in no row, and that sums to 0.
    EXPECT_EQ(file.GroupTotal(1, 1), QString());
    EXPECT_EQ(file.GroupTotal(0, 5), QStringLiteral("0"));
}

TEST(RecordFile, RangeTotalSumsNumbersInTheGeneralFormat) {
    // With start 0 and end 100 every row counts. 1E15 has sixteen digits and switches to an
    // exponent, while fifteen nines stay plain. 123456789012345678 keeps fifteen significant
    // digits, and 0.0001 stays plain while 0.00001 becomes 1E-5.
    const struct {
        std::vector<const char*> values;
        const char* total;
    } cases[] = {
        {{"10", "2.5"}, "12.5"},
        {{"0.1", "0.2"}, "0.3"},
        {{"-.5", "5."}, "4.5"},
        {{"-3", "3"}, "0"},
        {{"1", "abc", ""}, "1"},
        {{"1.5.2"}, ""},
        {{"."}, ""},
        {{"-"}, ""},
        {{"1000000000000000"}, "1E15"},
        {{"999999999999999"}, "999999999999999"},
        {{"123456789012345678"}, "1.23456789012346E17"},
        {{"0.0001"}, "0.0001"},
        {{"0.00001"}, "1E-5"},
        {{"0.000015"}, "1.5E-5"},
    };
    for (const auto& c : cases) {
        const TRecordFile file = valuesFile(c.values);
        EXPECT_EQ(file.RangeTotal(0, 1, 100, 0), QString::fromLatin1(c.total)) << c.values.front();
    }
}

TEST(RecordFile, RangeTotalRowRange) {
    const TRecordFile file = valuesFile({"1", "2", "4", "8"});
    // The third argument ends the range and the fourth starts it, with the end left out: rows 1
    // and 2 hold 2 + 4 = 6. An end past the last row stops there, so 99 from 2 gives 4 + 8 = 12.
    EXPECT_EQ(file.RangeTotal(0, 1, 3, 1), QStringLiteral("6"));
    EXPECT_EQ(file.RangeTotal(0, 1, 99, 2), QStringLiteral("12"));
    // A start past the last row sums nothing and gives 0. A start equal to the end, a negative
    // start or a missing group gives an empty string.
    EXPECT_EQ(file.RangeTotal(0, 1, 20, 10), QStringLiteral("0"));
    EXPECT_EQ(file.RangeTotal(0, 1, 2, 2), QString());
    EXPECT_EQ(file.RangeTotal(0, 1, 2, -1), QString());
    EXPECT_EQ(file.RangeTotal(1, 1, 2, 0), QString());
}

TEST(RecordUnit, AddsEachNameOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other")));
    writeFile(dir.filePath(QStringLiteral("r.csv")), "A,1\r\nB,2\r\n");
    writeFile(dir.filePath(QStringLiteral("other/r.csv")), "C\tx\r\n");
    writeFile(dir.filePath(QStringLiteral("s.txt")), "C\tx,y\r\n");
    writeFile(dir.filePath(QStringLiteral("empty.csv")), "");
    writeFile(dir.filePath(QStringLiteral("blank.csv")), "\r\n");

    TRecordUnit unit;
    EXPECT_TRUE(unit.AddFile(dir.filePath(QStringLiteral("r.csv"))));
    // A file whose name is already held is refused even from another folder, and the first one
    // stays.
    EXPECT_FALSE(unit.AddFile(dir.filePath(QStringLiteral("other/r.csv"))));
    EXPECT_TRUE(unit.AddFile(dir.filePath(QStringLiteral("s.txt"))));
    EXPECT_FALSE(unit.AddFile(dir.filePath(QStringLiteral("empty.csv"))));
    EXPECT_FALSE(unit.AddFile(dir.filePath(QStringLiteral("missing.csv"))));
    EXPECT_FALSE(unit.AddFile(dir.filePath(QStringLiteral("other"))));
    // A file holding only a line end loads with no keys, while a file of no bytes, a missing path
    // and a folder are refused.
    EXPECT_TRUE(unit.AddFile(dir.filePath(QStringLiteral("blank.csv"))));

    EXPECT_EQ(unit.Names, (QStringList{QStringLiteral("r.csv"), QStringLiteral("s.txt"), QStringLiteral("blank.csv")}));
    const TRecordFile* r = unit.FindFile(QStringLiteral("r.csv"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->KeyCount(), 2);
    EXPECT_EQ(r->GetValue(1, 0, 1), QStringLiteral("2"));
    EXPECT_EQ(unit.FindFile(QStringLiteral("s.txt"))->GetValue(0, 0, 1), QStringLiteral("x,y"));
    EXPECT_EQ(unit.FindFile(QStringLiteral("blank.csv"))->KeyCount(), 0);
    // File and FindFile return the same stored object, indexed in the order the files were added.
    EXPECT_EQ(unit.File(1), unit.FindFile(QStringLiteral("s.txt")));
    EXPECT_EQ(unit.FindFile(QStringLiteral("R.CSV")), nullptr);
    EXPECT_EQ(unit.File(3), nullptr);
}

// What a record file may not be is refused with the reason, and nothing of it is kept: a
// row longer than a megabyte (one field, or a million separators) and anything but a
// regular file. A row just within the limit loads.
TEST(RecordUnit, FilesPastTheLimitsAreRefusedWithTheReason) {
    QTemporaryDir dir;
    const qsizetype most = 1 << 20;
    // K1, plus a megabyte of x is 3 + 1048576 = 1048579 bytes, counted without the CRLF and
    // starting at byte 0.
    writeFile(dir.filePath(QStringLiteral("field.csv")), "K1," + QByteArray(most, 'x') + "\r\n");
    // The line of commas starts after the four bytes of K1 and CRLF, which is the byte 4 in the
    // reason.
    writeFile(dir.filePath(QStringLiteral("commas.csv")), "K1\r\n" + QByteArray(most + 1, ',') + "\r\n");
    // Exactly 1048576 bytes is within the limit, so this file loads with three groups: K1, the
    // line of commas whose key is empty, and K2.
    writeFile(dir.filePath(QStringLiteral("within.csv")), "K1\r\n" + QByteArray(most, ',') + "\nK2\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.csv"))));
    const struct {
        const char* name;
        const char* why;
    } refused[] = {
        {"field.csv", "a line of 1048579 bytes at byte 0"},
        {"commas.csv", "a line of 1048577 bytes at byte 4"},
        {"pipe.csv", "not a regular file"},
        {"zero.csv", "not a regular file"},
    };
    TRecordUnit unit;
    for (const auto& c : refused) {
        QString why;
        EXPECT_FALSE(unit.AddFile(dir.filePath(QString::fromLatin1(c.name)), &why)) << c.name;
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.name)) && why.contains(QString::fromLatin1(c.why)))
            << c.name << ": " << why.toStdString();
    }
    EXPECT_TRUE(unit.Names.isEmpty());
    ASSERT_TRUE(unit.AddFile(dir.filePath(QStringLiteral("within.csv"))));
    const TRecordFile* within = unit.FindFile(QStringLiteral("within.csv"));
    EXPECT_EQ(within->KeyCount(), 3);
    // 1048576 commas split the line into 1048577 fields.
    EXPECT_EQ(within->Group(1)->Rows[0].size(), most + 1);
}

} // namespace
