// Creates the reference database from the scripts built into the library: schema/, views/ and
// data/ always, sample/ on request, each script's size placeholders expanded for the size count and
// its GO batches run one by one through the connection (the T-SQL adapter prints them for the
// engine).
#include "refdb/reference_database.hpp"

#include <optional>
#include <utility>

#include "refdb/embedded_scripts.hpp"
#include "refdb/script_batches.hpp"
#include "refdb/size_placeholders.hpp"
#include "vamrules/error.hpp"

namespace vamrules::refdb {
namespace {

constexpr std::string_view kSource = "createReferenceDatabase";
// Script folders in the order they run; the sample company comes last and only on request.
constexpr std::string_view kFolders[] = {"schema/", "views/", "data/", "sample/"};
constexpr std::string_view kSampleFolder = "sample/";

bool inFolder(const EmbeddedScript& script, std::string_view folder) { return script.path.starts_with(folder); }

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The object named by a line "CREATE TABLE [Name] (" or "CREATE VIEW Name AS", if it is one.
std::optional<ReferenceObject> declaredObject(std::string_view line) {
    for (const auto& [keyword, view] : {std::pair{std::string_view("CREATE TABLE "), false}, {"CREATE VIEW ", true}}) {
        if (!line.starts_with(keyword)) continue;
        auto name = trimmed(line.substr(keyword.size()));
        name = name.substr(0, name.find_first_of(" (\r"));
        if (name.starts_with('[') && name.ends_with(']')) name = name.substr(1, name.size() - 2);
        return ReferenceObject{std::string(name), view};
    }
    return std::nullopt;
}

std::vector<ReferenceObject> scanObjects() {
    std::vector<ReferenceObject> objects;
    for (const auto& script : embeddedScripts()) {
        if (!inFolder(script, "schema/") && !inFolder(script, "views/")) continue;
        std::size_t pos = 0;
        while (pos < script.text.size()) {
            auto end = script.text.find('\n', pos);
            if (end == std::string_view::npos) end = script.text.size();
            if (auto object = declaredObject(script.text.substr(pos, end - pos))) objects.push_back(std::move(*object));
            pos = end + 1;
        }
    }
    return objects;
}

void runScript(Connection& connection, const EmbeddedScript& script, int sizeCount) {
    for (const auto& batch : splitBatches(script.text)) {
        try {
            connection.execute(expandSizePlaceholders(batch.text, sizeCount));
        } catch (const Error& e) {
            throw Error(e.number(),
                        "db/" + std::string(script.path) + ", batch from line " + std::to_string(batch.firstLine) + ": " +
                            e.description(),
                        e.source() + " --> " + std::string(kSource));
        }
    }
}

std::string joined(const std::vector<std::string>& names, std::size_t most) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < most; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > most) text += ", ...";
    return text;
}

}  // namespace

const std::vector<ReferenceObject>& referenceObjects() {
    static const std::vector<ReferenceObject> objects = scanObjects();
    return objects;
}

std::vector<std::string> existingReferenceObjects(Connection& connection) {
    std::vector<std::string> existing;
    for (const auto& object : referenceObjects()) {
        try {
            connection.execute("SELECT * FROM [" + object.name + "] WHERE 1 = 0");
            existing.push_back(object.name);
        } catch (const Error&) {
            // No such table or view: exactly what a new database looks like.
        }
    }
    return existing;
}

void createReferenceDatabase(Connection& connection, const ReferenceDatabaseOptions& options) {
    if (options.sizeCount < kMinSizeCount || options.sizeCount > kMaxSizeCount) {
        throw Error(errc::kInvalidArgument,
                    "The size count must be from " + std::to_string(kMinSizeCount) + " to " +
                        std::to_string(kMaxSizeCount) + ", not " + std::to_string(options.sizeCount),
                    std::string(kSource));
    }
    if (const auto existing = existingReferenceObjects(connection); !existing.empty()) {
        throw Error(errc::kInvalidArgument,
                    "The database already holds " + std::to_string(existing.size()) +
                        " tables or views of the reference database (" + joined(existing, 5) +
                        "); it is created only in a new or empty database",
                    std::string(kSource));
    }
    connection.beginTransaction();
    try {
        for (const auto folder : kFolders) {
            if (folder == kSampleFolder && !options.sample) continue;
            for (const auto& script : embeddedScripts()) {
                if (inFolder(script, folder)) runScript(connection, script, options.sizeCount);
            }
        }
        connection.commitTransaction();
    } catch (...) {
        try {
            connection.rollbackTransaction();
        } catch (const Error&) {
            // The first failure is the one worth reporting.
        }
        throw;
    }
}

}  // namespace vamrules::refdb
