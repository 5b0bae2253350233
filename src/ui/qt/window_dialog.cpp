// The modal dialog that draws a window object.
#include "ui/qt/window_dialog.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include "ui/qt/grid_table_model.hpp"

namespace vamrules::ui::qt {

namespace {

int Pixels(int twips) { return twips / kTwipsPerPixel; }
int Twips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace

WindowDialog::WindowDialog(Window& window, QWidget* parent) : QDialog(parent), window_(window) {
    setWindowTitle(QString::fromStdString(window.caption()));
    setObjectName(QString::fromStdString(window.name()));
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    buildControls();
}

void WindowDialog::buildControls() {
    for (Control& control : window_.controls()) {
        QWidget* widget = nullptr;
        if (control.grid) {
            auto* view = new QTableView(this);
            auto* model = new GridTableModel(*control.grid, view);
            view->setModel(model);
            const GridSettings& settings = control.grid->settings();
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->verticalHeader()->setMinimumSectionSize(1);
            view->verticalHeader()->setDefaultSectionSize(std::max(Pixels(settings.rowHeightMin), 18));
            view->verticalHeader()->setSectionResizeMode(settings.userResizesRows() ? QHeaderView::Interactive : QHeaderView::Fixed);
            view->horizontalHeader()->setSectionResizeMode(settings.userResizesColumns() ? QHeaderView::Interactive : QHeaderView::Fixed);
            view->horizontalHeader()->setSectionsMovable(settings.userMovesColumns());
            view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // unsorted until the user clicks
            view->horizontalHeader()->setSortIndicatorShown(settings.userSorts());
            view->horizontalHeader()->setSectionsClickable(settings.userSorts());
            grids_.push_back({view, model});
            applyColumnWidths(grids_.back());
            connectHeader(grids_.back());
            widget = view;
        } else {
            auto* button = new QPushButton(QString::fromStdString(control.caption), this);  // "&E." gives Alt+E
            button->setAutoDefault(false);
            const std::string name = control.name;
            connect(button, &QPushButton::clicked, this, [this, name] {
                window_.click(name);
                afterAction();
            });
            widget = button;
        }
        widget->setObjectName(QString::fromStdString(control.name));
        widgets_[control.name] = widget;
    }
}

void WindowDialog::connectHeader(GridWidgets& grid) {
    QHeaderView* header = grid.view->horizontalHeader();
    GridView& model = grid.model->grid();
    connect(header, &QHeaderView::sectionResized, this, [this, &model](int section, int, int size) {
        if (!syncing_) model.setColWidth(section + model.fixedCols(), Twips(size));
    });
    // The grid moves the column; the header goes back to its plain order and shows the grid anew.
    connect(header, &QHeaderView::sectionMoved, this, [this, header, &grid](int, int from, int to) {
        if (syncing_) return;
        GridView& g = grid.model->grid();
        g.setColPosition(from + g.fixedCols(), to + g.fixedCols());
        syncing_ = true;
        header->moveSection(to, from);
        syncing_ = false;
        grid.model->refresh();
        applyColumnWidths(grid);
    });
    connect(header, &QHeaderView::sectionClicked, this, [this, header, &grid](int section) {
        GridView& g = grid.model->grid();
        if (!g.settings().userSorts()) return;
        const bool ascending = !(header->sortIndicatorSection() == section && header->sortIndicatorOrder() == Qt::AscendingOrder);
        g.sort(section + g.fixedCols(), ascending);
        grid.model->refresh();
        applyColumnWidths(grid);
        header->setSortIndicator(section, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
}

void WindowDialog::applyColumnWidths(GridWidgets& grid) {
    const GridView& g = grid.model->grid();
    syncing_ = true;
    for (int c = g.fixedCols(); c < g.cols(); ++c) grid.view->horizontalHeader()->resizeSection(c - g.fixedCols(), Pixels(g.colWidth(c)));
    syncing_ = false;
}

void WindowDialog::placeControls() {
    for (const Control& control : window_.controls()) {
        const Rect r = control.bounds();
        widgets_.at(control.name)->setGeometry(Pixels(r.left), Pixels(r.top), Pixels(r.width), Pixels(r.height));
    }
}

int WindowDialog::execWindow() {
    const Rect r = window_.rect();
    resize(Pixels(window_.clientWidth()), Pixels(window_.clientHeight()));
    if (window_.placed()) {
        move(Pixels(r.left), Pixels(r.top));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    placeControls();
    if (window_.state() == WindowState::Maximized) setWindowState(Qt::WindowMaximized);
    return exec();
}

void WindowDialog::syncGeometry() {
    const QRect frame = frameGeometry();
    window_.setFrameSize(Twips(frame.width() - width()), Twips(frame.height() - height()));
    window_.move(Twips(frame.x()), Twips(frame.y()), Twips(frame.width()), Twips(frame.height()));
}

void WindowDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    syncGeometry();
    window_.layOut();
    placeControls();
}

void WindowDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    syncGeometry();
}

void WindowDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates state = windowState();
    window_.setState(state & Qt::WindowMinimized   ? WindowState::Minimized
                     : state & Qt::WindowMaximized ? WindowState::Maximized
                                                   : WindowState::Normal);
    placeControls();
}

void WindowDialog::closeEvent(QCloseEvent* event) {
    window_.requestClose();
    if (window_.closed()) {
        event->accept();
        QDialog::done(Accepted);
    } else {
        event->ignore();
    }
}

void WindowDialog::reject() {
    window_.pressEscape();
    afterAction();
}

void WindowDialog::afterAction() {
    if (window_.closed()) QDialog::done(Accepted);
}

}  // namespace vamrules::ui::qt
