/*
 * Checks numbered saving through a history database. Each case builds its own Store, which holds a
 * temporary folder, a database file and a numbered folder. It calls SaveNumbered with a writer
 * callback, then checks the returned status, number and path, the series rule read back with Rule,
 * and the rows listed by History. NextNumber is also checked on its own. Other cases change the
 * database with raw SQLite statements or lock it from a second connection. One case starts this
 * same binary four times and passes the database path, folder and a name prefix to each child
 * through environment variables.
 */
#include "store/HistoryDatabase.h"
#include "store/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace {

// The date given to every save unless a case passes its own.
const QDate kDay(2026, 12, 18);
// Each child process saves this many times, so the parent expects 4 × 10 = 40 rows, files and
// numbers.
constexpr int kSavesPerChild = 10;

// A history database and a numbered folder of a test's own.
struct Store {
    // Members are initialised in declaration order, so dir must stay first: dbPath, folder and db
    // are all built from its path.
    QTemporaryDir dir;
    QString dbPath = dir.filePath(QStringLiteral("settings/history.db"));
    QString folder = dir.filePath(QStringLiteral("userdata"));
    // Opened as the Store is built; cases assert it before use, and some reset it to let go of the
    // file.
    std::unique_ptr<THistoryDatabase> db = OpenHistoryDatabase(dbPath, QString(), true);

    // Writes a small file, as the template writer would.
    static bool write(const QString& path) {
        QFile f(path);
        // NewOnly makes the open fail if the path already exists, so this writer never replaces a
        // file; it succeeds only if all 3 bytes are written.
        return f.open(QIODevice::NewOnly) && f.write("tda") == 3;
    }
    TNumberedSave save(QChar series, const QString& name, const QDate& date = kDay) {
        // The saved file is expected at folder/series/number_name.tda, for example
        // folder/z/zaa001_名前.tda.
        return db->SaveNumbered(series, name, folder, date, write);
    }
    // Runs SQL straight on the file, as another program would.
    void exec(const char* sql) const {
        // A separate connection that is closed straight after the statement, so the changes go to
        // the file itself and not through THistoryDatabase.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath).constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(raw);
    }
    QStringList names() const {
        QStringList out;
        // A failed History() counts as no rows, so names() returns an empty list instead of
        // failing; each entry reads as number_name, e.g. "zaa001_名前".
        for (const THistoryRow& r : db->History().value_or(std::vector<THistoryRow>{}))
            out << r.FileNumber + QLatin1Char('_') + r.FileName;
        return out;
    }
};

// Each case gives the last rule and the rule NextNumber must return, plus the file number that
// rule makes in series z. The number is written with three digits (aa 7 gives zaa007), and after
// zz 999 there is no next rule.
TEST(HistoryNumbering, NextNumberRollsThePrefixOverAfter999) {
    struct Case {
        std::optional<TFileRule> last;
        std::optional<TFileRule> next;
        // Empty in the last case, where it is never compared because no next rule exists.
        const char* fileNumber; // of `next` in series z
    };
    const Case cases[] = {
        {std::nullopt, TFileRule{QStringLiteral("aa"), 1}, "zaa001"}, // a series starts at 1
        {TFileRule{QStringLiteral("aa"), 6}, TFileRule{QStringLiteral("aa"), 7}, "zaa007"},
        {TFileRule{QStringLiteral("aa"), 998}, TFileRule{QStringLiteral("aa"), 999}, "zaa999"},
        // 1000 would read 000 again: the next prefix takes over
        {TFileRule{QStringLiteral("aa"), 999}, TFileRule{QStringLiteral("ab"), 0}, "zab000"},
        {TFileRule{QStringLiteral("ab"), 0}, TFileRule{QStringLiteral("ab"), 1}, "zab001"},
        {TFileRule{QStringLiteral("ab"), 999}, TFileRule{QStringLiteral("ac"), 0}, "zac000"},
        {TFileRule{QStringLiteral("aa"), 1000}, TFileRule{QStringLiteral("ab"), 0}, "zab000"}, // a row of the old rule
        {TFileRule{QStringLiteral("az"), 999}, TFileRule{QStringLiteral("ba"), 0}, "zba000"},
        {TFileRule{QStringLiteral("zz"), 999}, std::nullopt, ""}, // the series has run out
    };
    for (const Case& c : cases) {
        const auto next = history::NextNumber(c.last);
        // Labels failures with the starting rule, e.g. "aa999", or "none".
        const QString from = c.last ? c.last->Prefix + QString::number(c.last->Number) : QStringLiteral("none");
        ASSERT_EQ(next.has_value(), c.next.has_value()) << from.toStdString();
        // A series that has run out has nothing further to compare.
        if (!next)
            continue;
        EXPECT_EQ(next->Prefix, c.next->Prefix) << from.toStdString();
        EXPECT_EQ(next->Number, c.next->Number) << from.toStdString();
        EXPECT_EQ(history::FileNumber(QLatin1Char('z'), *next), QString::fromLatin1(c.fileNumber));
    }
}

TEST(HistoryNumbering, SavesTakeTheNextFreeNumberOfTheirSeries) {
    struct Case {
        const char* what;
        const char* setup;       // SQL run on the fresh database first
        const char* filesBefore; // already in the numbered folder, space-separated
        char16_t series;
        const char* expected;    // numbers of three saves in a row
        const char* ruleAfter;   // FileRule of the series afterwards: prefix,number
    };
    // Setup rows give series, prefix and last number as text. Placed files name a number either
    // with another name (zaa002_誰かの.tda) or bare (zaa003), and either way saves skip it: zaa001,
    // then zaa004 and zaa005, ending at aa,5.
    const Case cases[] = {
        {"first save of a series", "", "", u'z', "zaa001 zaa002 zaa003", "aa,3"},
        {"999 rolls over", "INSERT INTO FileRule VALUES ('z','aa','998')", "", u'z', "zaa999 zab000 zab001", "ab,1"},
        {"series letter of its own", "INSERT INTO FileRule VALUES ('z','aa','40')", "", u'k', "kaa001 kaa002 kaa003",
         "aa,3"},
        {"a file in the way is passed over", "", "z/zaa002_誰かの.tda z/zaa003", u'z', "zaa001 zaa004 zaa005", "aa,5"},
        {"a history row in the way is passed over", "INSERT INTO history VALUES ('2020-01-01','zaa001','old')", "",
         u'z', "zaa002 zaa003 zaa004", "aa,4"},
        {"last number kept as text with spaces", "INSERT INTO FileRule VALUES ('z','ac',' 12 ')", "", u'z',
         "zac013 zac014 zac015", "ac,15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        ASSERT_TRUE(s.db);
        // An empty setup string runs no SQL.
        if (*c.setup)
            s.exec(c.setup);
        // SkipEmptyParts turns an empty list into no files instead of one empty name.
        const QStringList filesBefore = QString::fromUtf8(c.filesBefore).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& f : filesBefore) {
            const QString path = s.folder + QLatin1Char('/') + f;
            // Creates the series subfolder, e.g. z for "z/zaa003", before the file is placed in
            // it.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("theirs");
        }
        QStringList got;
        for (int i = 0; i < 3; ++i) {
            // All three saves use the same name, so only the number keeps their paths apart.
            const TNumberedSave r = s.save(QChar(c.series), QStringLiteral("名前"));
            ASSERT_EQ(r.Status, TNumberedSave::nsSaved) << s.db->LastError().toStdString();
            EXPECT_EQ(r.Path, s.folder + QLatin1Char('/') + QChar(c.series) + QLatin1Char('/') + r.FileNumber
                                  + QStringLiteral("_名前.tda"));
            EXPECT_TRUE(QFile::exists(r.Path));
            got << r.FileNumber;
        }
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromLatin1(c.expected));
        // For "999 rolls over", aa 998 gives aa999, then ab000 and ab001, so the rule reads
        // "ab,1".
        const auto rule = s.db->Rule(QChar(c.series));
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->Prefix + QLatin1Char(',') + QString::number(rule->Number), QString::fromLatin1(c.ruleAfter));
        for (const QString& f : filesBefore) { // never overwritten
            QFile file(s.folder + QLatin1Char('/') + f);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("theirs"));
        }
    }
}

// Names full of quotes, SQL fragments and LIKE wildcards must be saved and listed back exactly as
// typed.
TEST(HistoryNumbering, NamesAreStoredAsTypedAndSearchedAsText) {
    Store s;
    ASSERT_TRUE(s.db);
    const QStringList hostile = {
        QStringLiteral("'; DROP TABLE history; --"),
        QStringLiteral("O'Brien \"様\""),
        QStringLiteral("100%_off"),
        QStringLiteral("x'); DELETE FROM FileRule; --"),
    };
    for (const QString& name : hostile) {
        const TNumberedSave r = s.save(u'z', name);
        ASSERT_EQ(r.Status, TNumberedSave::nsSaved) << name.toStdString();
        EXPECT_TRUE(QFile::exists(r.Path)) << r.Path.toStdString();
    }
    // All four share kDay, and the rows come back with the highest number first.
    EXPECT_EQ(s.names(), QStringList({QStringLiteral("zaa004_x'); DELETE FROM FileRule; --"),
                                      QStringLiteral("zaa003_100%_off"), QStringLiteral("zaa002_O'Brien \"様\""),
                                      QStringLiteral("zaa001_'; DROP TABLE history; --")}));
    // Wildcards typed into the search are letters like any other.
    const auto percent = s.db->History(QStringLiteral("%_"));
    // Used as LIKE wildcards, "%_" would match every name; exactly one row, "100%_off", shows they
    // are matched literally.
    ASSERT_TRUE(percent);
    ASSERT_EQ(percent->size(), 1u);
    EXPECT_EQ(percent->front().FileNumber, QStringLiteral("zaa003"));
    // A quote-and-comment search matches no row instead of every row.
    EXPECT_EQ(s.db->History(QStringLiteral("' OR 1=1 --"))->size(), 0u);
    // No name contains "zaa00", so all four rows are found through their file number.
    EXPECT_EQ(s.db->History(QStringLiteral("zaa00"))->size(), 4u);

    // A name that would leave the series' folder is no file name; nothing is numbered.
    for (const QString& name : {QStringLiteral("../外"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QString(), QStringLiteral("..")})
        EXPECT_EQ(s.save(u'z', name).Status, TNumberedSave::nsBadName) << name.toStdString();
    // The rule is still at 4 after five refused names, so nsBadName comes back before any number
    // is taken.
    EXPECT_EQ(s.db->Rule(u'z')->Number, 4);
    // "../外" created nothing named 外 in the store's temporary folder.
    EXPECT_FALSE(QDir(s.dir.path()).exists(QStringLiteral("外")));
}

// The numbers follow the order of the saves, but the listing follows the given dates. "一日" was
// saved second yet dated 2026-01-01, so it comes last. Of the two rows dated 2026-01-02, kaa001,
// which was saved last, comes first.
TEST(HistoryNumbering, HistoryListsNewestFirst) {
    Store s;
    ASSERT_TRUE(s.db);
    s.save(u'z', QStringLiteral("二日"), QDate(2026, 1, 2));
    s.save(u'z', QStringLiteral("一日"), QDate(2026, 1, 1));
    s.save(u'k', QStringLiteral("二日の二"), QDate(2026, 1, 2));
    EXPECT_EQ(s.names(), QStringList({QStringLiteral("kaa001_二日の二"), QStringLiteral("zaa001_二日"),
                                      QStringLiteral("zaa002_一日")}));
    // CreateDate is read back as text in year-month-day form.
    EXPECT_EQ(s.db->History()->front().CreateDate, QStringLiteral("2026-01-02"));
}

// Whatever goes wrong on the database side, no numbered file stays behind and the writer
// is not even asked unless the number is safely taken.
TEST(HistoryNumbering, ADamagedOrLockedDatabaseSavesNothing) {
    {
        // A 4096-byte file that is not an SQLite database must fail to open with either value of
        // the third argument and be left as it was.
        SCOPED_TRACE("not a database");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 16 bytes plus 4080 bytes gives the 4096 bytes checked below.
        f.write(QByteArray("Standard Jet DB\0", 16) + QByteArray(4080, 'x'));
        f.close();
        QString why;
        EXPECT_FALSE(OpenHistoryDatabase(path, QString(), true, 100, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(OpenHistoryDatabase(path, QString(), false, 100));
        EXPECT_EQ(QFileInfo(path).size(), 4096) << "the file is left as it was";
    }
    {
        // The row's prefix 'A1' cannot be moved on, so the save fails before the writer is called.
        SCOPED_TRACE("a series row this program cannot continue");
        Store s;
        s.exec("INSERT INTO FileRule VALUES ('z','A1','7')");
        bool asked = false;
        const TNumberedSave r = s.db->SaveNumbered(u'z', QStringLiteral("n"), s.folder, kDay, [&](const QString&) {
            asked = true;
            return true;
        });
        EXPECT_EQ(r.Status, TNumberedSave::nsDatabaseError);
        EXPECT_FALSE(asked);
    }
    {
        SCOPED_TRACE("the history row cannot be written");
        Store s;
        // The trigger makes every insert into history fail after the file has been written, so
        // SaveNumbered must remove that file again.
        s.exec("CREATE TRIGGER refuse BEFORE INSERT ON history BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const TNumberedSave r = s.save(u'z', QStringLiteral("n"));
        EXPECT_EQ(r.Status, TNumberedSave::nsDatabaseError);
        EXPECT_FALSE(QFile::exists(r.Path)) << "the file without its row is removed";
        EXPECT_TRUE(QDir(s.folder + QStringLiteral("/z")).isEmpty());
    }
    {
        SCOPED_TRACE("another program holds the database locked");
        Store s;
        // Closes the store's own connection, so only the other connection holds the file.
        s.db.reset();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(s.dbPath).constData(), &other), SQLITE_OK);
        // The exclusive lock lasts until the ROLLBACK below.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::unique_ptr<THistoryDatabase> db = OpenHistoryDatabase(s.dbPath, QString(), true, 100);
        // Opening may itself fail under the lock. Either outcome passes, but if it opens, the save
        // must fail without calling the writer.
        if (db) {
            bool asked = false;
            EXPECT_EQ(db->SaveNumbered(u'z', QStringLiteral("n"), s.folder, kDay,
                                       [&](const QString&) { return asked = true; })
                          .Status,
                      TNumberedSave::nsDatabaseError);
            EXPECT_FALSE(asked);
        }
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The numbered folder was never created, so nothing reached the disk.
        EXPECT_FALSE(QDir(s.folder).exists());
    }
    {
        // The writer reports failure: no row is written, yet zaa001 stays used up and the next
        // save gets zaa002.
        SCOPED_TRACE("the writer fails: no row, and the number is not given out again");
        Store s;
        EXPECT_EQ(s.db->SaveNumbered(u'z', QStringLiteral("n"), s.folder, kDay, [](const QString&) { return false; })
                      .Status,
                  TNumberedSave::nsNotWritten);
        EXPECT_TRUE(s.names().isEmpty());
        EXPECT_EQ(s.save(u'z', QStringLiteral("n")).FileNumber, QStringLiteral("zaa002"));
    }
}

// The other side of the two-process test below: saves numbered templates in a loop when
// the parent asks for it.
TEST(HistoryNumbering, ChildProcessSaves) {
    const QString db = qEnvironmentVariable("SORVELA_HISTORY_CHILD_DB");
    if (db.isEmpty())
        GTEST_SKIP() << "run by TwoProcessesNeverGetTheSameNumber";
    const QString folder = qEnvironmentVariable("SORVELA_HISTORY_CHILD_FOLDER");
    const QString who = qEnvironmentVariable("SORVELA_HISTORY_CHILD_NAME");
    for (int i = 0; i < kSavesPerChild; ++i) {
        // Opens a new connection for every save, so each save competes with the other processes
        // from the open onwards.
        auto opened = OpenHistoryDatabase(db, QString(), true, 30000);
        ASSERT_TRUE(opened);
        // Names such as "p2-7" are different for every process and loop pass.
        const TNumberedSave r = opened->SaveNumbered(u'z', who + QString::number(i), folder, kDay, Store::write);
        ASSERT_EQ(r.Status, TNumberedSave::nsSaved) << opened->LastError().toStdString();
    }
}

TEST(HistoryNumbering, TwoProcessesNeverGetTheSameNumber) {
    Store s;
    // The parent closes its own connection before the children start.
    s.db.reset();
    // Moving the series on is made slow, so that a process reading the last number while
    // another is about to move it past would show.
    s.exec("CREATE TABLE pad (x);"
           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1500) INSERT INTO pad SELECT x FROM c;"
           "CREATE TRIGGER slow BEFORE UPDATE ON FileRule BEGIN SELECT count(*) FROM pad a, pad b; END;"
           "INSERT INTO FileRule VALUES ('z', 'aa', '0');");
    // Four children of 10 saves each start from the rule row aa 0, so 40 distinct numbers are
    // expected and the rule should end at 40.
    constexpr int kProcesses = 4;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVELA_HISTORY_CHILD_DB"), s.dbPath);
        env.insert(QStringLiteral("SORVELA_HISTORY_CHILD_FOLDER"), s.folder);
        env.insert(QStringLiteral("SORVELA_HISTORY_CHILD_NAME"), QStringLiteral("p%1-").arg(p));
        child->setProcessEnvironment(env);
        // Merged output lets a failed child's messages show in the exit code check.
        child->setProcessChannelMode(QProcess::MergedChannels);
        // All four children are started before any is waited on, so they run at the same time.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=HistoryNumbering.ChildProcessSaves")});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(120000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    }
    // Reopened only once every child has finished.
    s.db = OpenHistoryDatabase(s.dbPath, QString(), false);
    ASSERT_TRUE(s.db);
    const auto rows = s.db->History();
    ASSERT_TRUE(rows);
    QSet<QString> numbers;
    for (const THistoryRow& r : *rows)
        numbers.insert(r.FileNumber);
    EXPECT_EQ(rows->size(), std::size_t(kProcesses * kSavesPerChild));
    EXPECT_EQ(numbers.size(), kProcesses * kSavesPerChild) << "a number was given twice";
    EXPECT_EQ(QDir(s.folder + QStringLiteral("/z")).entryList(QDir::Files).size(), kProcesses * kSavesPerChild);
    EXPECT_EQ(s.db->Rule(u'z')->Number, kProcesses * kSavesPerChild);
}

// The database and numbered folder live under XDG_DATA_HOME/sorvela. The password is read from
// settings/history.ini under SORVELA_HOME.
TEST(HistoryNumbering, TheHistoryLivesInTheUserDataFolderAndKeepsTheDeployedPassword) {
    QTemporaryDir home;
    testing_support::ScopedEnv env("XDG_DATA_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(HistoryDatabasePath(), home.path() + QStringLiteral("/sorvela/history.db"));
    EXPECT_EQ(NumberedTemplateFolder(), home.path() + QStringLiteral("/sorvela/userdata/"));

    QTemporaryDir program;
    testing_support::ScopedEnv programEnv("SORVELA_HOME", program.path().toLocal8Bit());
    // Before the ini file exists, the password is empty.
    EXPECT_EQ(history::DeployedPassword(), QString());
    QDir(program.path()).mkpath(QStringLiteral("settings"));
    QFile ini(program.filePath(QStringLiteral("settings/history.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // CRLF line endings, [Database] section; the value must come back unchanged.
    ini.write("[Database]\r\nPassword=k7Pz2Qa\r\n");
    ini.close();
    EXPECT_EQ(history::DeployedPassword(), QStringLiteral("k7Pz2Qa"));
    // SQLite keeps no password: the setting opens the database as any other would.
    EXPECT_TRUE(OpenHistoryDatabase(HistoryDatabasePath(), history::DeployedPassword(), true));
}

} // namespace
