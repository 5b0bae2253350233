// The delivery list as a real Qt dialog on the offscreen platform, over the sample database: the
// cheaper bill's line in red, the buttons with their access keys, a screenshot kept as a test
// artefact, and Esc closing it (which saves the layout like every close).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "frame/shared_state.hpp"
#include "refdb/reference_database.hpp"
#include "ui/qt/qt_presenter.hpp"
#include "vamrules/business.hpp"

namespace vamrules::ui::qt {
namespace {

namespace fs = std::filesystem;

class QtBillListTest : public ::testing::Test {
protected:
    // The application lives for the suite only: destroying it among static objects at exit crashes.
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_business_qt";
        static char* argv[] = {name, nullptr};
        application_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete application_;
        application_ = nullptr;
    }

    void SetUp() override {
        home_ = fs::temp_directory_path() / "vamrules-business-qt";
        fs::remove_all(home_);
        fs::create_directories(home_);
        previous_ = frame::CurrentSettings();
        Settings settings = previous_;
        settings.componentFolder = home_.string();
        frame::SetSettings(settings);
    }
    void TearDown() override {
        frame::SetSharedConnection(nullptr);
        frame::SetPresenter(nullptr);
        frame::SetSettings(previous_);
        fs::remove_all(home_);
    }

    static inline QApplication* application_ = nullptr;
    fs::path home_;
    Settings previous_;
};

QDialog* OpenDialog(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->objectName() == name) return dialog;
    }
    return nullptr;
}

TEST_F(QtBillListTest, ShowsTheCheaperBillInRedAndClosesWithEsc) {
    auto presenter = std::make_shared<QtPresenter>();
    frame::SetPresenter(presenter);
    auto db = openConnection("sqlite::memory:");
    refdb::createReferenceDatabase(*db, {.sizeCount = 4, .sample = true});
    Business business;
    business.Connect(db);

    bool inspected = false;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = OpenDialog("frmWareOutBill");
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_EQ(dialog->windowTitle(), QString("出货单单据列表"));
        EXPECT_EQ(dialog->findChild<QPushButton*>("CmdExcel")->text(), QString("&E.导出"));
        EXPECT_EQ(dialog->findChild<QPushButton*>("CmdExit")->text(), QString("&C.退出"));
        const QAbstractItemModel* model = dialog->findChild<QTableView*>("fg1")->model();
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString("出货单"));
        for (int col = 0; col < model->columnCount(); ++col) {
            EXPECT_EQ(model->index(1, col).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0)) << col;
            EXPECT_FALSE(model->index(0, col).data(Qt::ForegroundRole).isValid()) << col;
        }
        const auto artefacts = fs::current_path() / "artefacts";
        fs::create_directories(artefacts);
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString((artefacts / "frm_ware_out_bill_offscreen.png").string())));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    business.ShowWareOutBill("K001", "YS24T001");

    EXPECT_TRUE(inspected);
    EXPECT_EQ(OpenDialog("frmWareOutBill"), nullptr);
    EXPECT_TRUE(fs::exists(home_ / "Data" / "Form" / "出货单单据列表.DAT")) << "closing saved the layout";
}

}  // namespace
}  // namespace vamrules::ui::qt
