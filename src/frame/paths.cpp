// Component folder and folder creation.
#include "frame/paths.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "frame/shared_state.hpp"
#include "vamrules/error.hpp"

namespace vamrules::frame {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string componentFolder() {
    if (const std::string& configured = CurrentSettings().componentFolder; !configured.empty()) return configured;
    if (std::string home = environment("VAMRULES_HOME"); !home.empty()) return home;
    if (const std::string data = environment("XDG_DATA_HOME"); !data.empty()) return data + "/vamrules";
    if (const std::string home = environment("HOME"); !home.empty()) return home + "/.local/share/vamrules";
    throw Error(errc::kInvalidArgument,
                "No component folder: set VAMRULES_HOME (or HOME) or the component folder in the settings", "vamrules");
}

}  // namespace

std::string AppPathWithSlash() {
    std::string folder = componentFolder();
    if (folder.back() != '/') folder += '/';
    return folder;
}

void EnsureFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(path, error)) return;
    if (fs::exists(path, error)) {
        throw Error(errc::kInvalidArgument, "Cannot create folder " + path + ": a file of that name exists", "EnsureFolder");
    }
    if (!fs::create_directory(path, error) && !fs::is_directory(path)) {
        throw Error(errc::kInvalidArgument, "Cannot create folder " + path + ": " + error.message(), "EnsureFolder");
    }
}

std::unique_lock<std::mutex> LockComponentFiles() {
    static std::mutex componentFiles;
    return std::unique_lock(componentFiles);
}

std::filesystem::path ReplacementBeside(const std::filesystem::path& file) {
    std::filesystem::path replacement = file;
    replacement += "." + std::to_string(::getpid()) + ".tmp";
    return replacement;
}

}  // namespace vamrules::frame
