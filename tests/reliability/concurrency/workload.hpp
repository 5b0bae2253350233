// One worker's share of the parallel-use tests: bills of its own (ids marked with the worker's
// letter, postings into a warehouse of its own) written before any worker starts, and rounds of
// comparisons, tolerance checks, postings and stock work run on the calling thread through a
// connection of its own. A worker records what each round answered and showed as text lines, so
// the lines of a run beside another worker can be set against those of the same work run alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vamrules/connection.hpp"

namespace vamrules::testing {

struct Workload {
    char letter;            // in every bill id of this worker
    std::string warehouse;  // where its postings go; no other worker posts there
    int rounds;
};

// Writes the worker's bills through `db` (the reference database with the sample company, four
// size slots).
void SeedWorkload(Connection& db, const Workload& work);

struct WorkerReport {
    std::vector<std::string> lines;     // what the rounds answered, showed and left, in order
    std::vector<std::string> faults;    // shared state seen from the wrong thread, unexpected errors
    int postingRetries = 0;             // postings that met another's stock code and were run again
};

// Runs the rounds on this thread: the business objects are connected to `connection` and a
// presenter of the thread's own records every window and message box. Each posting runs in a
// host transaction; one that fails on a stock code another posting took first is rolled back and
// run again (a server engine lets two sessions read the same greatest code).
WorkerReport RunWorkload(const std::shared_ptr<Connection>& connection, const Workload& work);

}  // namespace vamrules::testing
