#include "dataset_grid.h"

#include "style.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace qiming {

namespace {
// Whole rows are selected; a focus frame around one cell would only distract.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};
} // namespace

DatasetGrid::DatasetGrid(Dataset& set, QVector<DatasetModel::Column> columns, QWidget* parent)
    : QTableView(parent), model_(new DatasetModel(set, std::move(columns), this))
{
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false); // Tab leaves the grid for the next control
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setStyleSheet(QStringLiteral(
        "QTableView { background: white; alternate-background-color: #f3f7fc; gridline-color: #d5e0ee;"
        " selection-background-color: #cfe0f5; selection-color: black; border: 1px solid #9ab4d3; }"
        "QTableView:focus { border: 2px solid #143f72; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff,"
        " stop:1 #dce8f6); border: none; border-right: 1px solid #c0d0e4; border-bottom: 1px solid #9ab4d3;"
        " padding: 2px 2px; color: #143f72; }"));

    connect(&set, &Dataset::currentChanged, this, &DatasetGrid::followDataset);
    connect(&set, &Dataset::layoutReset, this, &DatasetGrid::followDataset);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !current.isValid())
                    return;
                syncing_ = true;
                dataset().moveTo(current.row() + 1);
                syncing_ = false;
            });
    followDataset();
}

void DatasetGrid::setFonts(const QFont& cells, const QFont& titles)
{
    setFont(cells);
    horizontalHeader()->setFont(titles);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(cells).height() + 6);
}

void DatasetGrid::followDataset()
{
    if (syncing_)
        return;
    const int row = dataset().isOpen() ? dataset().recNo() - 1 : -1;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex index = model_->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selectionModel()->clearSelection();
    }
    syncing_ = false;
}

} // namespace qiming
