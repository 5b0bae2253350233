// A Qt table model over a window's grid: the grid's header row is the horizontal header, its fixed
// column the vertical header, and the data cells keep their text, colour, boldness and alignment.
// The grid stays the one truth: sorting and column moves go to it and the model is reset.
#pragma once

#include <QAbstractTableModel>

#include "ui/grid_view.hpp"

namespace vamrules::ui::qt {

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridTableModel(GridView& grid, QObject* parent = nullptr) : QAbstractTableModel(parent), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    GridView& grid() { return grid_; }
    void refresh();  // after the grid changed underneath

private:
    GridView& grid_;
};

}  // namespace vamrules::ui::qt
