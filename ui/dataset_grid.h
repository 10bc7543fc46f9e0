#pragma once
// A read-only grid over a dataset: whole-row selection that follows the dataset's current
// row, and moves it when the user picks a row.

#include "store/dataset_model.h"

#include <QTableView>

namespace qiming {

class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    DatasetGrid(Dataset& set, QVector<DatasetModel::Column> columns, QWidget* parent = nullptr);

    Dataset& dataset() const { return model_->dataset(); }
    DatasetModel* datasetModel() const { return model_; }
    void setFonts(const QFont& cells, const QFont& titles);

private:
    void followDataset();
    DatasetModel* model_;
    bool syncing_ = false;
};

} // namespace qiming
