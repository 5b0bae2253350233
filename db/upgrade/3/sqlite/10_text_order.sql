-- Schema version 3 on SQLite: text sorts as on the server and on PostgreSQL (blanks, then
-- punctuation and symbols, then digits, then letters). An index on text built by an earlier release
-- keeps the old order, in which punctuation and digits sorted by their code, and look-ups through it
-- would miss rows; every such index is rebuilt. No row changes. (The connection also rebuilds them
-- when it first opens such a file, so a site that runs this program before the upgrade reads right.)
-- PostgreSQL's order is unchanged: the step has nothing to do there.

p_RebuildTextIndexes
