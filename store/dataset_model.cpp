#include "dataset_model.h"

namespace qiming {

DatasetModel::DatasetModel(Dataset& set, QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), set_(set), columns_(std::move(columns))
{
    refreshFields();
    connect(&set_, &Dataset::layoutReset, this, [this] {
        beginResetModel();
        refreshFields();
        endResetModel();
    });
    connect(&set_, &Dataset::currentChanged, this, [this] {
        const int row = set_.recNo() - 1;
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::refreshFields()
{
    fieldIndex_.clear();
    for (const auto& c : columns_)
        fieldIndex_ << set_.fieldIndex(c.field);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !set_.isOpen() ? 0 : set_.recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[index.column()].alignment);
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = set_.valueAt(index.row(), fieldIndex_[index.column()]);
    if (const auto& display = columns_[index.column()].display)
        return display(v);
    return v.isValid() ? v.toString() : QString();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_[section].title;
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section < columns_.size())
        return QVariant::fromValue(columns_[section].alignment);
    return {};
}

} // namespace qiming
