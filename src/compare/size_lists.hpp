// The size-column lists the comparison statements carry, named once (k runs over S1..Sn, n read
// from the database on every use unless a caller that has just read it passes it):
//   AliasedSizeList  ,Sk AS Sk
//   SummingSizeList  ,SUM(ISNULL(Sk,0)) AS Sk
//   NegatedSumList   ,SUM(-1*ISNULL(Sk,0)) AS Sk
//   ZeroFilledList   ,ISNULL(Sk,0) AS Sk
//   NegatedList      ,-1*ISNULL(Sk,0) AS Sk
//   OneSum           SUM(ISNULL(S1,0)+...+ISNULL(Sn,0))
#pragma once

#include <string>

#include "frame/size_columns.hpp"

namespace vamrules::compare {

inline std::string AliasedSizeList() { return frame::SizeColumnList({.withAlias = true}); }
inline std::string SummingSizeList(std::int16_t count = 0) {
    return frame::SizeColumnList({.count = count, .useSum = true, .nullAsZero = true, .withAlias = true});
}
inline std::string NegatedSumList(std::int16_t count = 0) {
    return frame::SizeColumnList({.count = count, .useSum = true, .factor = -1, .nullAsZero = true, .withAlias = true});
}
inline std::string ZeroFilledList() { return frame::SizeColumnList({.nullAsZero = true, .withAlias = true}); }
inline std::string NegatedList() { return frame::SizeColumnList({.factor = -1, .nullAsZero = true, .withAlias = true}); }
inline std::string OneSum() { return frame::SizeColumnSum(0, true); }

}  // namespace vamrules::compare
