// The grid as a Qt model.
#include "ui/qt/grid_table_model.hpp"

#include <QColor>
#include <QFont>

namespace vamrules::ui::qt {

namespace {

Qt::Alignment QtAlignment(Alignment alignment) {
    const int value = static_cast<int>(alignment);
    const Qt::Alignment horizontal = value <= 2 ? Qt::AlignLeft : value <= 5 ? Qt::AlignHCenter : Qt::AlignRight;
    const Qt::Alignment vertical = value % 3 == 0 ? Qt::AlignTop : value % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    return horizontal | vertical;
}

QVariant StyleData(const CellStyle& style, int role) {
    if (role == Qt::ForegroundRole && style.foreColor) return QColor(style.foreColor->red, style.foreColor->green, style.foreColor->blue);
    if (role == Qt::FontRole && style.bold) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

}  // namespace

int GridTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.rows() - grid_.fixedRows(); }

int GridTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.cols() - grid_.fixedCols(); }

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row() + grid_.fixedRows(), col = index.column() + grid_.fixedCols();
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(grid_.textMatrix(row, col));
        case Qt::TextAlignmentRole: return QVariant::fromValue(QtAlignment(grid_.cellAlignment(row, col)));
        default: return StyleData(grid_.cellStyle(row, col), role);
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int row = orientation == Qt::Horizontal ? 0 : section + grid_.fixedRows();
    const int col = orientation == Qt::Horizontal ? section + grid_.fixedCols() : 0;
    if (row >= grid_.rows() || col >= grid_.cols()) return {};
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(grid_.textMatrix(row, col));
        case Qt::TextAlignmentRole: return QVariant::fromValue(QtAlignment(grid_.cellAlignment(row, col)));
        default: return StyleData(grid_.cellStyle(row, col), role);
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // cells are read-only in every window
}

void GridTableModel::refresh() {
    beginResetModel();
    endResetModel();
}

}  // namespace vamrules::ui::qt
