#include "database.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <cmath>

namespace qiming {

QString Database::prefixRange(const QString& column, const QString& prefix)
{
    const auto literal = [](QString text) {
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    };
    // The bank is UTF-8 and the column compares in binary, so text sorts by code point: the
    // prefix's successor is the prefix with its last code point raised by one, once trailing
    // highest code points (which have no successor) are dropped.
    QVector<uint> next = prefix.toUcs4();
    while (!next.isEmpty() && next.last() >= 0x10FFFF)
        next.removeLast();
    // With no successor every text qualifies: x'' is the least blob, and all text sorts below it.
    QString upper = QStringLiteral("x''");
    if (!next.isEmpty()) {
        uint& last = next.last();
        last = last + 1 == 0xD800 ? 0xE000 : last + 1; // surrogates are no characters
        upper = literal(QString::fromUcs4(reinterpret_cast<const char32_t*>(next.constData()), next.size()));
    }
    return QLatin1Char('(') + column + QStringLiteral(" >= ") + literal(prefix) + QStringLiteral(" and ") + column +
           QStringLiteral(" < ") + upper + QLatin1Char(')');
}

namespace {

QString errorText(sqlite3* db, const QString& context)
{
    return context + QStringLiteral(": ") + QString::fromUtf8(db ? sqlite3_errmsg(db) : "no connection");
}

// len(x): number of characters of a text, as the bank's statements count code lengths.
void sqlLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_result_int64(ctx, QString::fromUtf8(text).size());
}

// CINT(x): nearest integer, halves to the even neighbour.
void sqlCint(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::nearbyint(sqlite3_value_double(argv[0]))));
}

} // namespace

bool DbError::isBusy() const
{
    return primaryCode() == SQLITE_BUSY || primaryCode() == SQLITE_LOCKED;
}

bool DbError::hasPlainReason() const
{
    switch (primaryCode()) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

QString DbError::userMessage(const QString& unsaved) const
{
    switch (primaryCode()) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，%1未保存。").arg(unsaved);
    case SQLITE_READONLY:
        return QStringLiteral("题库文件只读，无法保存。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("题库正被其他程序占用，%1未保存。请关闭占用它的程序后重试。").arg(unsaved);
    case SQLITE_IOERR:
        return QStringLiteral("读写题库文件时发生错误，%1未保存。").arg(unsaved);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("题库文件已损坏，无法读取。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开题库文件。");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问题库文件的权限。");
    default:
        return QStringLiteral("操作题库时发生错误，%1未保存。").arg(unsaved);
    }
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
        throw DbError(errorText(db_, QStringLiteral("prepare \"%1\"").arg(sql)), sqlite3_errcode(db_));
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        // A null QString still counts as text: only an invalid QVariant is NULL.
        if (value.isValid() && value.typeId() == QMetaType::QString)
            rc = sqlite3_bind_text(stmt_, index, "", 0, SQLITE_STATIC);
        else
            rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbError(errorText(db_, QStringLiteral("bind")), rc);
}

void Statement::bind(const QString& name, const QVariant& value)
{
    const QByteArray key = (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
    const int index = sqlite3_bind_parameter_index(stmt_, key.constData());
    if (index == 0)
        throw DbError(QStringLiteral("no parameter %1 in \"%2\"").arg(name, sql_), SQLITE_RANGE);
    bind(index, value);
}

void Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(errorText(db_, QStringLiteral("\"%1\"").arg(sql_)), rc);
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QVariant Statement::column(int i) const
{
    return value(i, nullptr);
}

QVariant Statement::column(int i, const QVariant& previous) const
{
    return value(i, &previous);
}

qint64 Statement::integer(int i) const
{
    return sqlite3_column_int64(stmt_, i);
}

QVariant Statement::value(int i, const QVariant* previous) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        const int size = sqlite3_column_bytes(stmt_, i);
        if (previous && previous->typeId() == QMetaType::QString) {
            const QString& before = *static_cast<const QString*>(previous->constData());
            // Equal texts of equal length in UTF-16 and UTF-8 are ASCII, so the units compare
            // one to one; from the end, where ids and codes of neighbouring rows differ.
            if (before.size() == size) {
                const QChar* units = before.constData();
                int j = size;
                while (j > 0 && units[j - 1].unicode() == uchar(text[j - 1]))
                    --j;
                if (j == 0)
                    return *previous;
            }
        }
        return QVariant(QString::fromUtf8(text, size));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, i)));
    }
    default:
        return QVariant();
    }
}

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::open(const QString& path, OpenMode mode)
{
    close();
    // A connection is used only by the thread that opened it, so it needs no lock of its own:
    // serialising every column read costs a lock and an unlock each. (SQLite's shared state
    // keeps its own locks, so connections on other threads stay safe.)
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    if (mode != OpenMode::Create && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("no database file %1").arg(path), SQLITE_CANTOPEN);

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorText(db, QStringLiteral("open %1").arg(path));
        sqlite3_close_v2(db);
        throw DbError(message, rc);
    }
    db_ = db;
    path_ = path;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_create_function_v2(db_, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLen, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db_, "CINT", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlCint, nullptr,
                               nullptr, nullptr);
    try {
        // Reading the schema proves the file is a database at all.
        scalar(QStringLiteral("select count(*) from sqlite_master"));
        execScript(QStringLiteral("PRAGMA foreign_keys=OFF;"));
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    kept_.clear(); // every statement is finalized before its connection closes
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
}

std::unique_ptr<Statement> Database::prepare(const QString& sql) const
{
    if (!db_)
        throw DbError(QStringLiteral("database is not open"), SQLITE_MISUSE);
    return std::make_unique<Statement>(db_, sql);
}

std::unique_ptr<Statement> Database::takeStatement(const QString& sql) const
{
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if ((*it)->sql() == sql) {
            std::unique_ptr<Statement> st = std::move(*it);
            kept_.erase(std::next(it).base());
            return st;
        }
    }
    return prepare(sql);
}

void Database::keepStatement(std::unique_ptr<Statement> statement) const
{
    statement->reset(); // releases its read lock and its bound values
    kept_.push_back(std::move(statement));
    if (int(kept_.size()) > kKeptStatements)
        kept_.erase(kept_.begin());
}

int Database::exec(const QString& sql, const QVariantList& params)
{
    auto st = takeStatement(sql);
    st->bindAll(params);
    while (st->step()) {
    }
    const int changed = sqlite3_changes(db_);
    keepStatement(std::move(st));
    return changed;
}

void Database::execScript(const QString& sql)
{
    if (!db_)
        throw DbError(QStringLiteral("database is not open"), SQLITE_MISUSE);
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
        throw DbError(message, sqlite3_errcode(db_));
    }
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) const
{
    auto st = takeStatement(sql);
    st->bindAll(params);
    QVariant value = st->step() ? st->column(0) : QVariant();
    keepStatement(std::move(st));
    return value;
}

QVector<QVariantList> Database::rows(const QString& sql, const QVariantList& params) const
{
    auto st = takeStatement(sql);
    st->bindAll(params);
    QVector<QVariantList> result;
    while (st->step()) {
        QVariantList row;
        for (int i = 0; i < st->columnCount(); ++i)
            row << st->column(i);
        result << row;
    }
    keepStatement(std::move(st));
    return result;
}

qint64 Database::lastInsertRowid() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

QStringList Database::tableNames() const
{
    QStringList names;
    for (const auto& row : rows(QStringLiteral(
             "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name")))
        names << row.value(0).toString();
    return names;
}

bool Database::hasTable(const QString& name) const
{
    return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=? "
                                 "collate nocase"),
                  {name})
               .toLongLong() > 0;
}

bool Database::schemaHasTable(const QString& name) const
{
    if (!db_)
        throw DbError(QStringLiteral("database is not open"), SQLITE_MISUSE);
    // No statement to prepare: a missing table (or a view) is a plain error; anything else (a
    // locked bank while the schema is first read) is a failure like any other.
    const int rc = sqlite3_table_column_metadata(db_, "main", name.toUtf8().constData(), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (rc == SQLITE_ERROR)
        return false;
    throw DbError(errorText(db_, QStringLiteral("look up table %1").arg(name)), rc);
}

QString Database::quoteIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Database::placeholders(int n)
{
    QString marks;
    marks.reserve(2 * qsizetype(std::max(n, 1)) + 1);
    marks += QLatin1Char('(');
    for (int i = 0; i < n; ++i)
        marks += i == 0 ? QLatin1String("?") : QLatin1String(",?");
    marks += QLatin1Char(')');
    return marks;
}

namespace {
std::atomic<int> savepointCounter{0};
}

Transaction::Transaction(Database& db) : db_(db), name_(QStringLiteral("sp%1").arg(++savepointCounter))
{
    outermost_ = db_.handle() && sqlite3_get_autocommit(db_.handle());
    db_.execScript(QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        db_.execScript(QStringLiteral("ROLLBACK TO ") + name_ + QStringLiteral("; RELEASE ") + name_);
    } catch (...) {
        // Leaving the scope must not throw; the connection reports later errors itself.
    }
    // A commit that failed (a busy or full disk) can leave the transaction open, and SQLite
    // may already have rolled it back itself: the outermost scope ends it either way.
    if (outermost_ && db_.handle() && !sqlite3_get_autocommit(db_.handle()))
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    db_.execScript(QStringLiteral("RELEASE ") + name_);
    done_ = true;
}

} // namespace qiming
