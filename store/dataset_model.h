#pragma once
// Shows a dataset in a grid: chosen fields as columns with titles, following the
// dataset's rows and its current row.

#include "dataset.h"

#include <QAbstractTableModel>

#include <functional>

namespace qiming {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // What the cell shows for the field's value, when not the value itself (a figure
        // looked up by the row's key, say).
        std::function<QString(const QVariant&)> display = {};
    };

    DatasetModel(Dataset& set, QVector<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    Dataset& dataset() const { return set_; }

private:
    void refreshFields();

    Dataset& set_;
    QVector<Column> columns_;
    QVector<int> fieldIndex_;
};

} // namespace qiming
