// A connection that can run a statement whose literals its caller has already lifted (a check of
// the whole text lexed it), exactly as execute() would run the statement's text, without lexing it
// again. Found on a connection with dynamic_cast; a connection without it is sent the text.
#pragma once

#include <string_view>
#include <vector>

#include "tsql/lexer.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::tsql {

class LiftedExecution {
public:
    // `lifted` is liftLiterals(statement), made by the caller.
    virtual std::vector<Recordset> executeLifted(std::string_view statement, const LiftedText& lifted) = 0;

protected:
    ~LiftedExecution() = default;
};

}  // namespace vamrules::tsql
