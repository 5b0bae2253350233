// The steps of `vamrules demo`: a bill's life on the sample company, as a host would walk it. Each
// step is one entry: its title, what it asks of the component (in the trade's words) and the code
// that makes the calls and prints what came back. The command runs them in order and prints the
// windows and message boxes each step opened.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "vamrules/vamrules.hpp"

namespace vamrules::cli::demo {

// What the host holds between steps: its connection, one object per class it uses, and the new
// delivery CH00000009 it is editing (goods and detail rows, as a host's grid would hold them).
struct DemoHost {
    std::shared_ptr<Connection> db;
    int sizeCount = 10;
    std::ostream* out = nullptr;
    Validate validate;
    Compare compare;
    CalcData calc;
    Post post;
    Rules rules;
    SaveData save;
    Business business;
    Recordset deliveryGoods;
    Recordset deliveryDetail;
    std::string orderTable;  // the order's rows handed over by GetOrderData
};

struct DemoStep {
    std::string title;  // "Class.Member: what it does"
    std::string asks;   // the arguments, in words
    std::function<void(DemoHost&)> run;  // calls, then prints "got: ..." and any rows
};

const std::vector<DemoStep>& DemoSteps();

}  // namespace vamrules::cli::demo
