#pragma once
// One SQLite connection with the SQL functions the bank's statements use.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qiming {

// A database error: the statement failed or the file is not usable. message() is the technical
// text for the log; userMessage() says in plain words what went wrong.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, int code)
        : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
    QString message() const { return message_; }
    int code() const { return code_; }
    int primaryCode() const { return code_ & 0xff; }
    // Another program holds the bank: trying again later may succeed.
    bool isBusy() const;
    // The cause lies outside the program (disk full, read-only, locked, I/O error …) and
    // userMessage() names it; otherwise it only says that something failed.
    bool hasPlainReason() const;
    // What the user is told; `unsaved` names what was lost ("本次答题", "试卷" …).
    QString userMessage(const QString& unsaved = QStringLiteral("本次操作")) const;

private:
    QString message_;
    int code_;
};

// A prepared statement. Values travel as QVariant: an invalid QVariant is NULL,
// a QString is text (empty text stays distinct from NULL), QByteArray is a blob.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value);          // 1-based
    void bind(const QString& name, const QVariant& value); // ":name"
    void bindAll(const QVariantList& values);
    bool step(); // true while a row is available
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    // The same, sharing previous (the column's value in the row before) when the text is the
    // same: a set's rows repeat their chapter codes and keys, and a shared text costs no copy.
    QVariant column(int i, const QVariant& previous) const;
    qint64 integer(int i) const; // the column as a whole number (0 for NULL), without a QVariant

    const QString& sql() const { return sql_; }

private:
    QVariant value(int i, const QVariant* previous) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

class Database {
public:
    enum class OpenMode { ReadWrite, ReadOnly, Create };

    // How long a statement waits for another program's lock before it fails with SQLITE_BUSY:
    // short, so a locked bank is reported at once instead of freezing the window.
    static constexpr int kBusyTimeoutMs = 1500;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens a file; ReadWrite and ReadOnly never create one. Throws DbError.
    void open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }
    sqlite3* handle() const { return db_; }

    std::unique_ptr<Statement> prepare(const QString& sql) const;
    // Runs one statement with positional parameters; returns the number of rows changed.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs a script of statements without parameters.
    void execScript(const QString& sql);
    // First column of the first row, or NULL.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // All rows of a query as lists of values.
    QVector<QVariantList> rows(const QString& sql, const QVariantList& params = {}) const;

    qint64 lastInsertRowid() const;
    QStringList tableNames() const; // user tables only
    bool hasTable(const QString& name) const; // without regard to case
    // The same, asked of the schema as this connection last read it: it prepares no statement,
    // but a table another connection made or dropped since shows only once this connection has
    // run a statement (inside this connection's write transaction it is always current).
    bool schemaHasTable(const QString& name) const;

    // An SQL identifier in double quotes, inner quotes doubled.
    static QString quoteIdentifier(const QString& name);
    // "(?,?,?)" for n values.
    static QString placeholders(int n);
    // "(column >= 'p' and column < 'q')": the rows whose text in `column` starts with `prefix`,
    // as substr(column,1,n) = prefix selects them, but in a form an index on the column serves.
    // `column` is a trusted identifier; the prefix is spliced in as a quoted literal.
    static QString prefixRange(const QString& column, const QString& prefix);

private:
    // The statements exec, scalar and rows ran last, kept prepared for their next run. A
    // statement is taken out while in use, so nested and failed runs never share one.
    std::unique_ptr<Statement> takeStatement(const QString& sql) const;
    void keepStatement(std::unique_ptr<Statement> statement) const;
    static constexpr int kKeptStatements = 32;
    mutable std::vector<std::unique_ptr<Statement>> kept_; // most recently used last

    sqlite3* db_ = nullptr;
    QString path_;
};

// A transaction scope: commits on commit(), rolls back when left without it.
// Nested scopes become savepoints, so a caller's transaction may enclose ours.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    QString name_;
    bool outermost_ = false;
    bool done_ = false;
};

} // namespace qiming
