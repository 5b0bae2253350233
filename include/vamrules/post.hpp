// Post: posts bills into stock. Zone ("000" at first) goes into the stock codes written and
// Operator into posted bill heads.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/enums.hpp"

namespace vamrules {

class Post {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Zone(std::string_view value) { zone_ = value; }
    const std::string& Zone() const { return zone_; }
    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }

    // Writes the stock records of one bill (sBillID, trimmed) or, when sBillID is empty, of every
    // unposted bill of the module that matches sWhere (" AND ..." or empty), then marks the bills
    // posted. blnIsUnPostBill writes the opposite quantities. False for a module that posts
    // nothing; failures are raised again with "PostBill" and the step in their source.
    bool PostBill(zelPostEnum postModule, std::string_view sBillID = {}, std::string_view sWhere = {},
                  bool blnIsUnPostBill = false);

private:
    std::string zone_ = "000";
    std::string operator_;
};

}  // namespace vamrules
