// A window object shown as a real modal Qt dialog. The dialog only draws: buttons, Esc, the close
// box, resizing, moving and state changes are handed to the window, which decides; controls are
// then placed where the window put them (twips to pixels at 15 to 1). Grids are table views over
// GridTableModel whose header lets the user resize, move and sort columns as the grid's settings
// allow.
#pragma once

#include <QDialog>
#include <list>
#include <map>

#include "ui/window.hpp"

class QHeaderView;
class QTableView;
class QWidget;

namespace vamrules::ui::qt {

class GridTableModel;

class WindowDialog : public QDialog {
    Q_OBJECT
public:
    explicit WindowDialog(Window& window, QWidget* parent = nullptr);

    // Shows the dialog where the window's position says (centred when it has none), modally.
    int execWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc

private:
    struct GridWidgets {
        QTableView* view;
        GridTableModel* model;
    };
    void buildControls();
    void connectHeader(GridWidgets& grid);
    void applyColumnWidths(GridWidgets& grid);
    void placeControls();
    void syncGeometry();  // the dialog's rectangle into the window (twips)
    void afterAction();   // closes the dialog once the window is closed

    Window& window_;
    std::map<std::string, QWidget*> widgets_;
    std::list<GridWidgets> grids_;  // stable addresses: the header handlers hold them
    bool syncing_ = false;
};

}  // namespace vamrules::ui::qt
