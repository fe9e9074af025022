/*
 * Keeps the numbered-template store in one SQLite file: a FileRule table holds, for each series
 * letter, the last prefix and number given out, and a history table holds one row per saved
 * template. SaveNumbered runs a save in a fixed order. Reserve takes the next free number under
 * BEGIN IMMEDIATE and commits the moved rule. The caller's writer then makes the file, and
 * AddHistory adds its row in a second transaction. Each failure leaves its text in mError, which
 * Rollback keeps while it ends an open transaction. The functions in namespace history build
 * numbers, number text and paths without touching the database.
 */
#include "store/HistoryDatabase.h"

#include "io/FileNames.h"
#include "objects/ProgramFolder.h"
#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

namespace {

// Highest three-digit count of a prefix; NextNumber moves on to the next prefix once this is
// reached.
constexpr int kLastNumber = 999;

// Prefix letters are lowercase ASCII only, so Rule refuses a stored prefix with capitals, digits
// or other characters.
bool isPrefixLetter(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

// One prepared statement, finalized however the routine using it ends.
class TStatement {
public:
    // A failed prepare leaves its error code in mRc, so Ok() is false and every later Bind is
    // skipped and Step returns that code.
    TStatement(sqlite3* db, const char* sql) { mRc = sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr); }
    // Runs even when prepare failed; SQLite accepts a null statement here.
    ~TStatement() { sqlite3_finalize(mStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    // Also turns false after a failed Bind, because Bind stores its own result code in mRc.
    bool Ok() const { return mRc == SQLITE_OK && mStmt; }
    TStatement& Bind(int index, const QString& value) {
        if (Ok()) {
            const QByteArray utf8 = value.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
            // destroyed as soon as Bind returns.
            mRc = sqlite3_bind_text(mStmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        // Returning the statement lets binds chain, as Reserve's write and AddHistory's insert do.
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return Ok() ? sqlite3_step(mStmt) : mRc; }
    QString Text(int column) const {
        // The byte count is read after the text pointer, so it counts the UTF-8 form; an SQL NULL
        // gives a null QString.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
        return text ? QString::fromUtf8(text, sqlite3_column_bytes(mStmt, column)) : QString();
    }
    qint64 Int(int column) const { return sqlite3_column_int64(mStmt, column); }

private:
    sqlite3_stmt* mStmt = nullptr;
    int mRc = SQLITE_ERROR;
};

// A null handle means SQLite could not even allocate the connection, so there is no message to ask
// it for.
QString sqliteError(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }

// The number text of every file already in a series' folder ("zaa001" of "zaa001_名前.tda").
QSet<QString> numbersOnDisk(const QString& seriesFolder) {
    QSet<QString> numbers;
    // Hidden and system files are listed too, so any file in the folder blocks its number; a
    // missing folder gives an empty set.
    const QStringList names = QDir(seriesFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // Text before the first '_' is the number; a name with no '_' is stored whole.
        const qsizetype cut = name.indexOf(QLatin1Char('_'));
        numbers.insert(cut < 0 ? name : name.left(cut));
    }
    return numbers;
}

} // namespace

namespace history {

// For example: nothing gives ("aa",1), ("aa",41) gives ("aa",42), ("aa",999) gives ("ab",0),
// ("az",999) gives ("ba",0) and ("zz",999) gives nothing. The prefix must hold two characters,
// which Rule checks before a stored row reaches here.
std::optional<TFileRule> NextNumber(const std::optional<TFileRule>& last) {
    if (!last)
        return TFileRule{QStringLiteral("aa"), 1};
    if (last->Number < kLastNumber)
        return TFileRule{last->Prefix, last->Number + 1};
    QChar first = last->Prefix.at(0);
    QChar second = last->Prefix.at(1);
    if (second < QLatin1Char('z')) {
        second = QChar(second.unicode() + 1);
    } else if (first < QLatin1Char('z')) {
        first = QChar(first.unicode() + 1);
        second = QLatin1Char('a');
    } else {
        return std::nullopt;
    }
    return TFileRule{QString(first) + second, 0};
}

QString FileNumber(QChar series, const TFileRule& rule) {
    // Series 'z' with ("ab",7) gives "zab007"; the % 1000 keeps the text at three digits.
    return QString(series) + rule.Prefix + QStringLiteral("%1").arg(rule.Number % 1000, 3, 10, QLatin1Char('0'));
}

QString NumberedPath(const QString& folder, QChar series, const QString& fileNumber, const QString& name) {
    QString root = folder;
    // The slash is added only when missing, so "/data/t" and "/data/t/" give the same path.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // With an empty fileNumber, as Reserve passes, this gives folder/series/_name.tda, whose
    // absolutePath is the series' folder.
    return root + QString(series) + QLatin1Char('/') + fileNumber + QLatin1Char('_') + name + QStringLiteral(".tda");
}

QString DeployedPassword() {
    TIniFile ini;
    // A missing or unreadable settings file gives an empty password, as does a missing key.
    if (!ini.Load(ProgramFolder() + QStringLiteral("settings/history.ini")))
        return QString();
    return ini.ReadString(QStringLiteral("Database"), QStringLiteral("Password"), QString());
}

} // namespace history

std::unique_ptr<THistoryDatabase> OpenHistoryDatabase(const QString& path, const QString& password, bool create,
                                                      int busyMilliseconds, QString* error) {
    Q_UNUSED(password) // SQLite files carry no password; the setting only stays readable
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::unique_ptr<THistoryDatabase>();
    };
    const QFileInfo file(path);
    // A read-only open cannot create the file, so a missing one is refused before SQLite is asked.
    if (!create && !file.isFile())
        return fail(path + QStringLiteral(": no such database"));
    if (create && !QDir().mkpath(file.absolutePath()))
        return fail(file.absolutePath() + QStringLiteral(": cannot make the folder"));
    sqlite3* db = nullptr;
    // Without create, History and Rule still work, but the connection cannot write.
    const int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString why = sqliteError(db);
        // The handle is closed only after its message is taken; closing a null handle does
        // nothing.
        sqlite3_close(db);
        return fail(why);
    }
    sqlite3_busy_timeout(db, busyMilliseconds);
    sqlite3_extended_result_codes(db, 1);
    // The object now owns db and closes it in its destructor, including on the failure return
    // below.
    std::unique_ptr<THistoryDatabase> opened(new THistoryDatabase(db));
    // Opening reads nothing: a damaged or foreign file shows itself at the first statement.
    // Writes take the write lock first (BEGIN IMMEDIATE), where the busy timeout applies:
    // a statement that only finds out while writing that another process holds the lock
    // is refused at once instead of waiting.
    const bool ready = create ? opened->Exec("BEGIN IMMEDIATE;"
                                             "CREATE TABLE IF NOT EXISTS FileRule (Mode TEXT, FileName1 TEXT, "
                                             "FileNumber TEXT);"
                                             "CREATE TABLE IF NOT EXISTS history (CreateDate TEXT, FileNumber "
                                             "TEXT, FileName TEXT);"
                                             "COMMIT;")
                              : opened->Exec("SELECT count(*) FROM sqlite_master");
    // sqlite3_exec stops at the first failing statement, so a failed create script can leave BEGIN
    // open; destroying opened closes the connection, and that discards the transaction.
    if (!ready)
        return fail(opened->LastError());
    return opened;
}

// Closing also rolls back any transaction still open.
THistoryDatabase::~THistoryDatabase() { sqlite3_close(mDb); }

void THistoryDatabase::Rollback() {
    // The failure that led here is the one worth reporting.
    const QString why = mError;
    // Autocommit is off only inside a transaction, so ROLLBACK runs only when one is open, and not
    // after a failed BEGIN.
    if (!sqlite3_get_autocommit(mDb))
        Exec("ROLLBACK");
    // Restored because Exec overwrites mError when ROLLBACK itself fails.
    mError = why;
}

bool THistoryDatabase::Exec(const char* sql) {
    char* message = nullptr;
    // sqlite3_exec runs each statement of a script with several statements in turn and stops at
    // the first failure.
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The message from sqlite3_exec names the failing statement's error; the connection's text is
    // used only when there is none.
    mError = message ? QString::fromUtf8(message) : sqliteError(mDb);
    sqlite3_free(message);
    return false;
}

std::optional<std::vector<THistoryRow>> THistoryDatabase::History(const QString& search) {
    // An empty search lists every row.
    const bool all = search.isEmpty();
    TStatement q(mDb, all ? "SELECT rowid, CreateDate, FileNumber, FileName FROM history "
                            "ORDER BY CreateDate DESC, rowid DESC"
                          : "SELECT rowid, CreateDate, FileNumber, FileName FROM history "
                            "WHERE FileNumber LIKE ?1 ESCAPE '\\' OR FileName LIKE ?1 ESCAPE '\\' "
                            "OR CreateDate LIKE ?1 ESCAPE '\\' ORDER BY CreateDate DESC, rowid DESC");
    if (!all) {
        QString pattern = search;
        // Backslash is escaped first so the later escapes are not doubled: the search "10%_a"
        // binds "%10\%\_a%", so % and _ match only themselves. The one ?1 is used for all three
        // columns.
        pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        q.Bind(1, QLatin1Char('%') + pattern + QLatin1Char('%'));
    }
    std::vector<THistoryRow> rows;
    int rc;
    // Stops on SQLITE_DONE or on any error; rows gathered before an error are discarded.
    while ((rc = q.Step()) == SQLITE_ROW)
        rows.push_back({q.Int(0), q.Text(1), q.Text(2), q.Text(3)});
    if (rc != SQLITE_DONE) {
        mError = sqliteError(mDb);
        return std::nullopt;
    }
    return rows;
}

std::optional<TFileRule> THistoryDatabase::Rule(QChar series) {
    // When a series has several rows, LIMIT 1 makes only one of them count.
    TStatement q(mDb, "SELECT FileName1, FileNumber FROM FileRule WHERE Mode = ?1 LIMIT 1");
    q.Bind(1, QString(series));
    const int rc = q.Step();
    // No row means the series has never given out a number; the empty Prefix tells Reserve to
    // insert rather than update.
    if (rc == SQLITE_DONE)
        return TFileRule{};
    if (rc != SQLITE_ROW) {
        mError = sqliteError(mDb);
        return std::nullopt;
    }
    TFileRule rule;
    // Both columns are text, trimmed so that a stored "ab " still reads as "ab".
    rule.Prefix = q.Text(0).trimmed();
    bool ok = false;
    rule.Number = q.Text(1).trimmed().toInt(&ok);
    // A row this program cannot continue from is damage, not a reason to start over and
    // give out numbers the series has already used.
    if (!ok || rule.Number < 0 || rule.Number > 1000 || rule.Prefix.size() != 2 || !isPrefixLetter(rule.Prefix[0])
        || !isPrefixLetter(rule.Prefix[1])) {
        mError = QStringLiteral("FileRule row of series %1 holds no valid prefix and number").arg(series);
        return std::nullopt;
    }
    return rule;
}

TNumberedSave THistoryDatabase::Reserve(QChar series, const QString& name, const QString& folder) {
    TNumberedSave result;
    // A failed BEGIN leaves Status at its default nsDatabaseError, with mError set by Exec.
    if (!Exec("BEGIN IMMEDIATE"))
        return result;
    // Every failure after BEGIN comes through here, so the transaction is ended before Reserve
    // returns.
    auto rollback = [this, &result](TNumberedSave::TStatus status) {
        Rollback();
        result.Status = status;
        return result;
    };
    const std::optional<TFileRule> row = Rule(series);
    if (!row)
        return rollback(TNumberedSave::nsDatabaseError);
    const bool hadRow = !row->Prefix.isEmpty();
    // Without a row, last starts empty, so the first candidate is ("aa",1).
    std::optional<TFileRule> last = hadRow ? row : std::nullopt;
    const QString seriesFolder = QFileInfo(history::NumberedPath(folder, series, QString(), name)).absolutePath();
    // Read once, before the loop, so a file made meanwhile by another process is seen only through
    // the history table.
    const QSet<QString> onDisk = numbersOnDisk(seriesFolder);
    // For example, with no rule, "zaa001" on disk and "zaa002" in history, the loop skips both and
    // takes "zaa003". It ends only with a free number, a full series or a database error.
    for (;;) {
        last = history::NextNumber(last);
        if (!last)
            return rollback(TNumberedSave::nsSeriesFull);
        const QString number = history::FileNumber(series, *last);
        if (onDisk.contains(number))
            continue;
        TStatement used(mDb, "SELECT 1 FROM history WHERE FileNumber = ?1 LIMIT 1");
        used.Bind(1, number);
        const int rc = used.Step();
        if (rc == SQLITE_ROW)
            continue;
        if (rc != SQLITE_DONE) {
            mError = sqliteError(mDb);
            return rollback(TNumberedSave::nsDatabaseError);
        }
        result.FileNumber = number;
        break;
    }
    // The rule moves to the number taken, skipped numbers included, so the next Reserve goes on
    // after it.
    TStatement write(mDb, hadRow ? "UPDATE FileRule SET FileName1 = ?1, FileNumber = ?2 WHERE Mode = ?3"
                                 : "INSERT INTO FileRule (FileName1, FileNumber, Mode) VALUES (?1, ?2, ?3)");
    write.Bind(1, last->Prefix).Bind(2, QString::number(last->Number)).Bind(3, QString(series));
    if (write.Step() != SQLITE_DONE) {
        mError = sqliteError(mDb);
        return rollback(TNumberedSave::nsDatabaseError);
    }
    // A failed COMMIT still ends the transaction through Rollback, so the rule is not moved.
    if (!Exec("COMMIT"))
        return rollback(TNumberedSave::nsDatabaseError);
    // The path is built only after the commit, so a returned Path always belongs to a number
    // already recorded.
    result.Path = history::NumberedPath(folder, series, result.FileNumber, name);
    result.Status = TNumberedSave::nsSaved;
    return result;
}

bool THistoryDatabase::AddHistory(const QString& date, const QString& fileNumber, const QString& name) {
    // A transaction of its own, opened only after the file exists; the number is already committed
    // by Reserve.
    if (!Exec("BEGIN IMMEDIATE"))
        return false;
    {
        // The inner scope finalizes the insert before COMMIT runs.
        TStatement q(mDb, "INSERT INTO history (CreateDate, FileNumber, FileName) VALUES (?1, ?2, ?3)");
        q.Bind(1, date).Bind(2, fileNumber).Bind(3, name);
        if (q.Step() != SQLITE_DONE) {
            mError = sqliteError(mDb);
            Rollback();
            return false;
        }
    }
    if (Exec("COMMIT"))
        return true;
    Rollback();
    return false;
}

TNumberedSave THistoryDatabase::SaveNumbered(QChar series, const QString& name, const QString& folder,
                                             const QDate& date,
                                             const std::function<bool(const QString& path)>& write) {
    // The series letter becomes a folder name in NumberedPath, so control characters, '/', '\\'
    // and '.' are refused along with bad names.
    if (!io::IsPlainFileName(name) || series.unicode() < 0x20 || series == QLatin1Char('/') || series == QLatin1Char('\\')
        || series == QLatin1Char('.'))
        return {TNumberedSave::nsBadName, {}, {}};
    // From here on the number is committed, and each later failure leaves it used.
    TNumberedSave result = Reserve(series, name, folder);
    if (result.Status != TNumberedSave::nsSaved)
        return result;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(result.Path).absolutePath())) {
        result.Status = TNumberedSave::nsNoFolder;
        return result;
    }
    // A failed writer leaves no history row; nothing is removed here.
    if (!write(result.Path)) {
        result.Status = TNumberedSave::nsNotWritten;
        return result;
    }
    // The date is stored as yyyy-MM-dd text, so History's ORDER BY CreateDate sorts it by date.
    if (!AddHistory(date.toString(QStringLiteral("yyyy-MM-dd")), result.FileNumber, name)) {
        // A numbered file without its row could never be found by its number.
        QFile::remove(result.Path);
        result.Status = TNumberedSave::nsDatabaseError;
    }
    return result;
}
