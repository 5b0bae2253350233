// GetWareReturnData: makes the received side of a purchase comparison net of the purchase's
// returns. Posted purchase returns of the purchase are added to the target total as rows of negative
// quantities with an empty grade, for every goods of the purchase (not only the edited receipt's);
// the target total then holds up to two rows of a goods line, which the comparison adds up.
#pragma once

#include <string>
#include <string_view>

namespace vamrules::compare {

void GetWareReturnData(std::string_view purchaseId, const std::string& targetTotal);

}  // namespace vamrules::compare
