// What a database holds, to compare before and after a sweep: every permanent table by name with
// its rows (sorted, values as text). Scratch tables ("##") belong to the connection and are left out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vamrules/connection.hpp"

namespace vamrules::testing {

using DatabaseFingerprint = std::map<std::string, std::vector<std::string>>;

DatabaseFingerprint FingerprintOf(Connection& connection);
// "" when equal, else the tables added, gone or changed, with their row counts.
std::string Differences(const DatabaseFingerprint& before, const DatabaseFingerprint& after);

}  // namespace vamrules::testing
