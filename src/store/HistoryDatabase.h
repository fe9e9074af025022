#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// The last number given out in one numbering series (table FileRule).
struct TFileRule {
    QString Prefix; // two letters a-z; a series starts at "aa"
    int Number = 0; // 0-999
};

// One numbered template (table history).
struct THistoryRow {
    qint64 Id = 0;      // the row's own id, in the order rows were added
    QString CreateDate; // yyyy-MM-dd
    QString FileNumber; // series letter, prefix and three digits: zaa001
    QString FileName;   // the name the user typed
};

namespace history {

// The number after `last`: the first of a series ("aa", 1) when there is none; the next
// number while it stays below 1000; after 999 the prefix's second letter advances and
// the count starts again at 0 (zaa999 is followed by zab000; after "az" comes "ba"), so
// three digits never name two numbers of one prefix. Nothing after "zz" 999.
std::optional<TFileRule> NextNumber(const std::optional<TFileRule>& last);
// series + prefix + the number in three digits.
QString FileNumber(QChar series, const TFileRule& rule);
// `folder`/series/fileNumber_name.tda
QString NumberedPath(const QString& folder, QChar series, const QString& fileNumber, const QString& name);
// The password the older database format was deployed with ("Password" of [Database] in
// the program's settings/history.ini), kept readable for deployments that set it; SQLite
// has no use for it. Empty when unset.
QString DeployedPassword();

} // namespace history

// What a numbered save came to.
struct TNumberedSave {
    enum TStatus {
        nsSaved,         // file and history row written
        nsNotWritten,    // the writer failed (and has said why); no history row
        nsNoFolder,      // the series' folder could not be made; nothing written
        nsDatabaseError, // nothing numbered was saved: no file stays, no row
        nsSeriesFull,    // the series has no number left
        nsBadName        // the name would not stay one file of the series' folder
    };
    TStatus Status = nsDatabaseError;
    QString FileNumber;
    QString Path;
};

// An open history database. Every value reaches SQLite as a bound parameter.
class THistoryDatabase {
public:
    ~THistoryDatabase();
    THistoryDatabase(const THistoryDatabase&) = delete;
    THistoryDatabase& operator=(const THistoryDatabase&) = delete;

    // SQLite's text for the last failure, for logs and tests.
    QString LastError() const { return mError; }

    // Rows newest first (by date, then by the order they were added); a non-empty `search`
    // keeps the rows whose number, name or date contains it. Nothing on a database error.
    std::optional<std::vector<THistoryRow>> History(const QString& search = QString());
    // The series' row, or an empty rule (Prefix empty) when it has none; nothing on error
    // or when the row holds no valid prefix and number.
    std::optional<TFileRule> Rule(QChar series);

    // Saves under the next free number of `series`. The number is taken inside one write
    // transaction (BEGIN IMMEDIATE), so two processes never get the same one: the series'
    // row moves past it before the lock is let go. A number is passed over when a history
    // row or a file of the series' folder already carries it. Then `write(path)` writes the
    // file (a path that does not exist yet), and the history row follows. When the row
    // cannot be written the file is removed again; a number once taken is not given out
    // twice even then.
    TNumberedSave SaveNumbered(QChar series, const QString& name, const QString& folder, const QDate& date,
                               const std::function<bool(const QString& path)>& write);

private:
    friend std::unique_ptr<THistoryDatabase> OpenHistoryDatabase(const QString&, const QString&, bool, int,
                                                                 QString*);
    explicit THistoryDatabase(sqlite3* db) : mDb(db) {}
    bool Exec(const char* sql);
    // Ends an open transaction without its changes; keeps LastError.
    void Rollback();
    // Takes the next free number under the write lock; Status tells what failed.
    TNumberedSave Reserve(QChar series, const QString& name, const QString& folder);
    bool AddHistory(const QString& date, const QString& fileNumber, const QString& name);

    sqlite3* mDb;
    QString mError;
};

// Opens the database at `path`, waiting up to `busyMilliseconds` for another process's
// lock. With `create`, a missing file is made with its two tables (folders included) and
// missing tables are added; without, the file is opened read-only. The password is
// accepted for the older deployment's sake and ignored. Null when the file is missing
// (without `create`), cannot be opened, or is not a database; `error` then says why.
std::unique_ptr<THistoryDatabase> OpenHistoryDatabase(const QString& path, const QString& password, bool create,
                                                      int busyMilliseconds = 5000, QString* error = nullptr);
