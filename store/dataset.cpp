#include "dataset.h"

#include <QRegularExpression>

#include <algorithm>

namespace qiming {

namespace {

// A hash of a name that ignores case as QString::compare(Qt::CaseInsensitive) does, made
// without building a folded copy: field names are looked up many times with every answer.
size_t foldedHash(QStringView name)
{
    size_t h = 14695981039346656037ull;
    for (const QChar c : name)
        h = (h ^ c.toCaseFolded().unicode()) * 1099511628211ull;
    return h;
}

const QString kRowidColumn = QStringLiteral("__rowid__");

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// Puts the rowid column first in a single-table SELECT.
QString withRowid(const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch())
        throw DbError(QStringLiteral("not a select statement: %1").arg(sql), 1);
    return sql.left(m.capturedEnd()) + QStringLiteral("rowid AS ") + kRowidColumn + QStringLiteral(", ") +
           sql.mid(m.capturedEnd());
}

} // namespace

Dataset::Dataset(Database& db, const QString& name, QObject* parent) : QObject(parent), db_(db), name_(name)
{
    setObjectName(name);
}

void Dataset::setTableName(const QString& table, const QString& indexFields)
{
    close();
    table_ = table;
    indexFields_ = indexFields;
    sortField_.clear();
    sql_.clear();
    baseTable_.clear();
    params_.clear();
}

void Dataset::setSql(const QString& sql, const QVariantList& params, const QString& baseTable)
{
    close();
    table_.clear();
    indexFields_.clear();
    sql_ = sql;
    params_ = params;
    sortField_.clear();
    baseTable_ = baseTable;
}

void Dataset::open()
{
    if (isOpen())
        return;
    load();
    state_ = State::Browse;
    first();
    emit layoutReset();
}

void Dataset::close()
{
    if (!isOpen() && rowids_.empty())
        return;
    state_ = State::Inactive;
    ++version_;
    fields_.clear();
    fieldHashes_.clear();
    cells_.clear();
    rowids_.clear();
    removed_.clear();
    visible_.clear();
    current_ = -1;
    eof_ = true;
    buffer_.clear();
    emit layoutReset();
}

void Dataset::load()
{
    QString statement;
    bool hasRowid = false;
    if (!table_.isEmpty()) {
        statement = QStringLiteral("SELECT rowid AS %1, * FROM %2").arg(kRowidColumn, Database::quoteIdentifier(table_));
        if (!indexFields_.isEmpty())
            statement += QStringLiteral(" ORDER BY ") + indexFields_;
        hasRowid = true;
    } else {
        hasRowid = !baseTable_.isEmpty();
        statement = hasRowid ? withRowid(sql_) : sql_;
    }
    // Read into fresh containers: a read that fails leaves the row set as it was.
    auto st = db_.prepare(statement);
    st->bindAll(params_);
    QStringList fields;
    std::vector<QVariant> cells;
    std::vector<qint64> rowids;
    const int first = hasRowid ? 1 : 0;
    const int columns = st->columnCount();
    for (int i = first; i < columns; ++i)
        fields << st->columnName(i);
    const size_t width = size_t(fields.size());
    cells.reserve(lastReadCells_);
    while (st->step()) {
        // Room for the whole row first: the row before is read while this one is added.
        if (cells.capacity() < cells.size() + width)
            cells.reserve(std::max(2 * cells.capacity(), cells.size() + width));
        if (rowids.empty()) {
            for (int i = first; i < columns; ++i)
                cells.push_back(st->column(i));
        } else {
            const QVariant* before = cells.data() + cells.size() - width;
            for (int i = first; i < columns; ++i)
                cells.push_back(st->column(i, before[i - first]));
        }
        rowids.push_back(hasRowid ? st->integer(0) : -1);
    }
    fields_ = std::move(fields);
    fieldHashes_.clear();
    for (const QString& f : fields_)
        fieldHashes_.push_back(foldedHash(f));
    lastReadCells_ = cells.size();
    if (cells.capacity() > 4 * cells.size() + 4096)
        cells.shrink_to_fit(); // a much smaller set than the last one keeps no more than it needs
    cells_ = std::move(cells);
    rowids_ = std::move(rowids);
    removed_.assign(rowids_.size(), false);
    rebuildVisible();
}

void Dataset::requery()
{
    const qint64 keep = rowid();
    load();
    state_ = State::Browse;
    emit layoutReset();
    if (keep >= 0) {
        for (size_t i = 0; i < visible_.size(); ++i) {
            if (rowids_[size_t(visible_[i])] == keep) {
                setCurrent(int(i));
                return;
            }
        }
    }
    first();
}

void Dataset::rebuildVisible()
{
    ++version_;
    visible_.clear();
    for (int i = 0; i < int(rowids_.size()); ++i) {
        if (removed_[size_t(i)])
            continue;
        if (!filter_ || filter_(*this, i))
            visible_.push_back(i);
    }
    if (const int f = fieldIndex(sortField_); !sortField_.isEmpty() && f >= 0) {
        const bool asc = sortAscending_;
        std::stable_sort(visible_.begin(), visible_.end(), [&](int a, int b) {
            const int c = compareValues(cellsOf(size_t(a))[f], cellsOf(size_t(b))[f]);
            return asc ? c < 0 : c > 0;
        });
    }
    current_ = visible_.empty() ? -1 : 0;
    eof_ = visible_.empty();
}

int Dataset::fieldIndex(const QString& name) const
{
    const size_t h = foldedHash(name);
    for (int i = 0; i < fields_.size(); ++i)
        if (fieldHashes_[size_t(i)] == h && fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::requireField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: no field %2").arg(name_, name), 1);
    return i;
}

void Dataset::setCurrent(int index)
{
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    current_ = index;
    eof_ = visible_.empty();
    emit currentChanged();
}

bool Dataset::moveTo(int recNo)
{
    if (recNo < 1 || recNo > recordCount())
        return false;
    setCurrent(recNo - 1);
    return true;
}

void Dataset::first()
{
    if (visible_.empty()) {
        current_ = -1;
        eof_ = true;
        emit currentChanged();
        return;
    }
    setCurrent(0);
}

void Dataset::last()
{
    if (visible_.empty())
        return first();
    setCurrent(int(visible_.size()) - 1);
}

void Dataset::next()
{
    if (current_ + 1 < int(visible_.size()))
        setCurrent(current_ + 1);
    else
        eof_ = true;
}

void Dataset::prior()
{
    if (current_ > 0)
        setCurrent(current_ - 1);
    eof_ = visible_.empty();
}

const QVariant* Dataset::currentRow() const
{
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_.constData();
    if (current_ < 0 || current_ >= int(visible_.size()))
        return nullptr;
    return cellsOf(size_t(visible_[size_t(current_)]));
}

QVariant Dataset::value(const QString& field) const
{
    const int f = requireField(field);
    const QVariant* row = currentRow();
    return row ? row[f] : QVariant();
}

QString Dataset::text(const QString& field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.isValid() ? v.toString() : QString();
}

qint64 Dataset::integer(const QString& field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    return qint64(v.toString().trimmed().toDouble());
}

double Dataset::number(const QString& field) const
{
    return value(field).toDouble();
}

bool Dataset::isNull(const QString& field) const
{
    return !value(field).isValid();
}

qint64 Dataset::rowid() const
{
    if (current_ < 0 || current_ >= int(visible_.size()))
        return -1;
    return rowids_[size_t(visible_[size_t(current_)])];
}

QVariant Dataset::valueAt(int index, int field) const
{
    if (index < 0 || index >= int(visible_.size()) || field < 0 || field >= fieldCount())
        return QVariant();
    return cellsOf(size_t(visible_[size_t(index)]))[field];
}

void Dataset::edit()
{
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (current_ < 0 || current_ >= int(visible_.size()))
        throw DbError(QStringLiteral("%1: no current row to edit").arg(name_), 1);
    if (baseTable().isEmpty())
        throw DbError(QStringLiteral("%1: read-only row set").arg(name_), 1);
    buffer_ = valuesOf(size_t(visible_[size_t(current_)]));
    changed_.assign(size_t(fieldCount()), false);
    state_ = State::Edit;
}

void Dataset::append()
{
    if (!isOpen())
        throw DbError(QStringLiteral("%1: not open").arg(name_), 1);
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    if (baseTable().isEmpty())
        throw DbError(QStringLiteral("%1: read-only row set").arg(name_), 1);
    buffer_ = Row();
    for (int i = 0; i < fieldCount(); ++i)
        buffer_ << QVariant();
    changed_.assign(size_t(fieldCount()), false);
    state_ = State::Insert;
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(QStringLiteral("%1: not in edit mode").arg(name_), 1);
    const int f = requireField(field);
    buffer_[f] = value;
    changed_[size_t(f)] = true;
}

void Dataset::post()
{
    if (state_ == State::Edit) {
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < fieldCount(); ++i) {
            if (!changed_[size_t(i)])
                continue;
            sets << Database::quoteIdentifier(fields_[i]) + QStringLiteral("=?");
            values << buffer_[i];
        }
        const int index = visible_[size_t(current_)];
        if (!sets.isEmpty()) {
            values << rowids_[size_t(index)];
            db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
                         .arg(Database::quoteIdentifier(baseTable()), sets.join(QLatin1Char(','))),
                     values);
        }
        setValuesOf(size_t(index), buffer_);
        ++version_;
        state_ = State::Browse;
        emit currentChanged();
    } else if (state_ == State::Insert) {
        QStringList columns;
        QVariantList values;
        for (int i = 0; i < fieldCount(); ++i) {
            if (!changed_[size_t(i)])
                continue;
            columns << Database::quoteIdentifier(fields_[i]);
            values << buffer_[i];
        }
        const QString sql = columns.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quoteIdentifier(baseTable()))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                      .arg(Database::quoteIdentifier(baseTable()), columns.join(QLatin1Char(',')),
                                           Database::placeholders(int(values.size())));
        db_.exec(sql, values);
        cells_.insert(cells_.end(), buffer_.cbegin(), buffer_.cend());
        ++version_;
        rowids_.push_back(db_.lastInsertRowid());
        removed_.push_back(false);
        visible_.push_back(int(rowids_.size()) - 1);
        current_ = int(visible_.size()) - 1;
        eof_ = false;
        state_ = State::Browse;
        emit layoutReset();
        emit currentChanged();
    }
}

void Dataset::cancel()
{
    if (state_ == State::Edit || state_ == State::Insert)
        state_ = State::Browse;
}

Dataset::SavedRow Dataset::saveCurrentRow() const
{
    SavedRow saved;
    if (current_ >= 0 && current_ < int(visible_.size())) {
        saved.index = visible_[size_t(current_)];
        saved.values = valuesOf(size_t(saved.index));
    }
    return saved;
}

void Dataset::restoreRow(const SavedRow& saved)
{
    cancel();
    if (saved.index < 0 || saved.index >= int(rowids_.size()) || saved.values.size() != fieldCount())
        return;
    setValuesOf(size_t(saved.index), saved.values);
    removed_[size_t(saved.index)] = false;
    ++version_;
    emit currentChanged();
}

void Dataset::remove()
{
    cancel();
    if (current_ < 0)
        throw DbError(QStringLiteral("%1: no current row to delete").arg(name_), 1);
    if (baseTable().isEmpty())
        throw DbError(QStringLiteral("%1: read-only row set").arg(name_), 1);
    const int index = visible_[size_t(current_)];
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(Database::quoteIdentifier(baseTable())),
             {rowids_[size_t(index)]});
    removed_[size_t(index)] = true;
    visible_.erase(visible_.begin() + current_);
    ++version_;
    if (current_ >= int(visible_.size()))
        current_ = int(visible_.size()) - 1;
    eof_ = visible_.empty();
    emit layoutReset();
    emit currentChanged();
}

void Dataset::setFilter(const QString& text, Predicate predicate)
{
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    filterText_ = text;
    filter_ = text.isEmpty() ? Predicate() : std::move(predicate);
    rebuildVisible();
    emit layoutReset();
    emit currentChanged();
}

void Dataset::clearFilter()
{
    setFilter(QString(), Predicate());
}

void Dataset::sortBy(const QString& field, bool ascending)
{
    if (isOpen())
        requireField(field);
    sortField_ = field;
    sortAscending_ = ascending;
    rebuildVisible();
    emit layoutReset();
    emit currentChanged();
}

bool Dataset::sameValue(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (isNumeric(a) && isNumeric(b))
        return a.toDouble() == b.toDouble();
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) == 0;
}

bool Dataset::locate(const QString& field, const QVariant& value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    // Text is compared as text with every non-NULL value, which is what the index holds. The
    // first search goes through the rows; a second one at the same version builds the index.
    if (value.typeId() == QMetaType::QString) {
        LocateIndex& index = locateIndex_;
        if (index.field != f || index.version != version_) {
            index.field = f;
            index.version = version_;
            index.built = false;
            index.first.clear();
        } else if (!index.built) {
            index.first.reserve(qsizetype(visible_.size()));
            for (size_t i = visible_.size(); i-- > 0;) {
                const QVariant& v = cellsOf(size_t(visible_[i]))[f];
                if (v.isValid())
                    index.first.insert(v.toString().toCaseFolded(), int(i)); // the earliest wins
            }
            index.built = true;
        }
        if (index.built) {
            const auto hit = index.first.constFind(value.toString().toCaseFolded());
            if (hit == index.first.constEnd())
                return false;
            setCurrent(*hit);
            return true;
        }
    }
    for (size_t i = 0; i < visible_.size(); ++i) {
        if (sameValue(cellsOf(size_t(visible_[i]))[f], value)) {
            setCurrent(int(i));
            return true;
        }
    }
    return false;
}

} // namespace qiming
