// The scripts of db/ (schema, views, data, sample), built into the library so that the command-line
// host creates a reference database from any folder. The build generates the definition from the
// .sql files (embed_scripts.cmake); each script is named by its path under db/, and the list is in
// path order.
#pragma once

#include <string_view>
#include <vector>

namespace vamrules::refdb {

struct EmbeddedScript {
    std::string_view path;  // "schema/20_master_data.sql"
    std::string_view text;
};

const std::vector<EmbeddedScript>& embeddedScripts();

}  // namespace vamrules::refdb
