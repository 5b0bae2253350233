// Helpers of the bill-content members; see bill_rows.hpp.
#include "validate/bill_rows.hpp"

#include "frame/shared_state.hpp"
#include "frame/sql_text.hpp"
#include "vamrules/error.hpp"

namespace vamrules::validate {

void ShowNotice(std::string_view text, std::string_view title) {
    frame::CurrentPresenter().showMessage({std::string(title), std::string(text), ui::Icon::Exclamation, ui::Buttons::Ok});
}

bool HasNoRows(const Recordset& recordset) { return recordset.bof() && recordset.eof(); }

std::string FilterTerm(std::string_view column, std::string_view value, bool bracketed) {
    const std::string name = frame::CheckedName(column, "sGoodsID");
    return (bracketed ? "[" + name + "]" : name) + "='" + frame::EscapeQuotes(value) + "'";
}

std::optional<double> NonZeroQuantity(const Variant& value) {
    if (value.isNull() || value.isEmpty() || value.type() == VariantType::Boolean) return std::nullopt;
    double quantity = 0;
    try {
        quantity = value.toDouble();
    } catch (const Error&) {  // text that is no number holds no quantity
        return std::nullopt;
    }
    if (quantity == 0) return std::nullopt;
    return quantity;
}

}  // namespace vamrules::validate
