#pragma once
// The table and query objects of the data module: a row set held in memory with a
// current row and 1-based record numbers, filtered by a predicate, sorted, searched
// without regard to case, and written back to its base table row by row (by rowid).

#include "database.h"

#include <QHash>
#include <QObject>

#include <algorithm>
#include <functional>
#include <vector>

namespace qiming {

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Row = QVariantList;
    using Predicate = std::function<bool(const Dataset&, int rowIndex)>;

    Dataset(Database& db, const QString& name, QObject* parent = nullptr);

    // A table object reads its whole table in the order of its index fields.
    void setTableName(const QString& table, const QString& indexFields = QString());
    QString tableName() const { return table_; }
    // A query object runs any SQL. When baseTable is given the statement must select from
    // that one table: edits and deletes are then posted to it.
    void setSql(const QString& sql, const QVariantList& params = {}, const QString& baseTable = QString());
    QString sql() const { return sql_; }

    void open(); // does nothing when already open
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    // Reload, keeping the current row when it still exists. A load that fails (open or
    // requery) throws and leaves the row set exactly as it was.
    void requery();

    // Fields
    int fieldCount() const { return int(fields_.size()); }
    QStringList fieldNames() const { return fields_; }
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when absent

    // Navigation over the visible (filtered) rows
    int recordCount() const { return int(visible_.size()); }
    bool isEmpty() const { return visible_.empty(); }
    int recNo() const { return current_ < 0 ? 0 : current_ + 1; }
    bool moveTo(int recNo);
    void first();
    void last();
    void next(); // past the last row sets eof()
    void prior();
    bool eof() const { return eof_; }

    // Values of the current row (pending edits included). A NULL is an invalid QVariant.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const; // NULL reads as ""
    qint64 integer(const QString& field) const; // NULL and non-numbers read as 0
    double number(const QString& field) const;
    bool isNull(const QString& field) const;
    qint64 rowid() const;
    // A visible row's value without moving (0-based record index).
    QVariant valueAt(int index, int field) const;

    // Editing
    State state() const { return state_; }
    void edit();
    void append();
    void setValue(const QString& field, const QVariant& value);
    void post();
    void cancel();
    void remove();

    // A row as it stood before a transaction changed it: when the transaction rolls back,
    // restoreRow puts the values back in memory (cancelling any edit) without writing, so the
    // row set matches the database again and every row keeps its place.
    struct SavedRow {
        int index = -1; // into the loaded rows
        Row values;
    };
    SavedRow saveCurrentRow() const;
    void restoreRow(const SavedRow& saved);

    // Filtering: the text names the filter so callers can tell whether it changed.
    void setFilter(const QString& text, Predicate predicate);
    void clearFilter();
    QString filterText() const { return filterText_; }

    // Sorts the rows by a field; the order holds for reloads until another row set is chosen.
    void sortBy(const QString& field, bool ascending = true);
    // Moves to the first visible row whose field equals value (text without regard to case).
    // A row set searched for text again without changing in between keeps an index for it.
    bool locate(const QString& field, const QVariant& value);

    // Raw access for predicates
    const QVariant& raw(int rowIndex, int field) const { return cellsOf(size_t(rowIndex))[field]; }

    static bool sameValue(const QVariant& a, const QVariant& b); // case-insensitive for text

signals:
    void currentChanged();  // the current row moved or its data changed
    void layoutReset();     // the row set was reloaded, filtered or sorted

private:
    int requireField(const QString& name) const;
    // The current row's cells (fieldCount() of them), the edit buffer while editing; nullptr
    // when there is no current row.
    const QVariant* currentRow() const;
    QVariant* cellsOf(size_t row) { return cells_.data() + row * size_t(fields_.size()); }
    const QVariant* cellsOf(size_t row) const { return cells_.data() + row * size_t(fields_.size()); }
    Row valuesOf(size_t row) const { return Row(cellsOf(row), cellsOf(row) + fields_.size()); }
    void setValuesOf(size_t row, const Row& values) { std::copy(values.cbegin(), values.cend(), cellsOf(row)); }
    void load();
    void rebuildVisible();
    void setCurrent(int index);
    QString baseTable() const { return table_.isEmpty() ? baseTable_ : table_; }

    Database& db_;
    QString name_;
    QString table_, indexFields_;
    QString sql_, baseTable_;
    QVariantList params_;

    QStringList fields_;       // without the hidden rowid column
    std::vector<size_t> fieldHashes_; // of each field's name, case folded, for fieldIndex
    // All loaded rows, fieldCount() cells each, one row after the other: one block instead of
    // a list per row, which a set of thousands of rows reads, keeps and frees noticeably faster.
    std::vector<QVariant> cells_;
    std::vector<qint64> rowids_; // one per row
    std::vector<bool> removed_;  // one per row: deleted since it was read
    size_t lastReadCells_ = 0;   // cells of the last read: the next read of a set is about as large
    std::vector<int> visible_; // row indices
    int current_ = -1;         // index into visible_
    bool eof_ = true;

    State state_ = State::Inactive;
    Row buffer_;               // the row being edited or inserted
    std::vector<bool> changed_;

    // Raised whenever rows, their values or the visible order change: an index of locate's
    // made at another version is out of date.
    quint64 version_ = 0;
    struct LocateIndex {
        int field = -1;
        quint64 version = ~quint64(0);
        bool built = false;
        QHash<QString, int> first; // case-folded text -> first visible position
    } locateIndex_;

    QString filterText_;
    Predicate filter_;
    QString sortField_; // resolved against the fields of each load
    bool sortAscending_ = true;
};

// Runs `write` — edits of the set's current row and any other statements — in one transaction.
// When any of it fails the transaction rolls back and the row is put back as it was, so the set
// still matches the bank and every row keeps its place; the error goes on up.
template <class Write>
void changeCurrentRow(Database& db, Dataset& rows, Write&& write)
{
    const Dataset::SavedRow saved = rows.saveCurrentRow();
    try {
        Transaction tx(db);
        write();
        tx.commit();
    } catch (...) {
        rows.restoreRow(saved);
        throw;
    }
}

} // namespace qiming
