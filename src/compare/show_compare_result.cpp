// ShowCompareResult over the difference window and the current presenter.
#include "compare/show_compare_result.hpp"

#include "compare/frm_compare.hpp"
#include "frame/shared_state.hpp"

namespace vamrules::compare {

void ShowCompareResult(const Recordset& result, const std::string& title, std::int32_t billType) {
    frmCompare window;
    window.setCaption(title);
    window.setBillType(billType);
    window.setDataSource(result);
    window.fg1().autoSize(0, window.fg1().cols() - 1);
    frame::CurrentPresenter().showModal(window);
    window.unload();
}

}  // namespace vamrules::compare
