// vamrules call: create a class, connect it, set properties and call one member by name; prints
// one JSON object (see server/call.hpp). Exit status 0 when the member returned, 1 when it raised
// an error (still printed), 2 when the call could not be made (stderr says why).
//
// The screen is chosen by --ui: "headless" (the default) records message boxes and windows and
// answers them from --script; "qt" shows real dialogs when a display is present, or offscreen when
// QT_QPA_PLATFORM=offscreen (otherwise the windows are shown headless, with a note on stderr), records
// them the same way, and plays --script on them when one is given. Qt is loaded only then, from the
// module vamrules-qt.so (a missing module is an error that names the file).
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.hpp"
#include "frame/shared_state.hpp"
#include "qt_module.hpp"
#include "server/call.hpp"
#include "server/registry.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/settings.hpp"

namespace vamrules::cli {
namespace {

struct CallOptions {
    std::string target;
    std::string database;
    std::vector<std::string> properties, textArguments, jsonArguments, recordsetFiles, eventChanges;
    std::string ui = "headless";
    std::string script;
    std::string home;
};

std::vector<std::pair<std::string, std::string>> namedValues(const std::vector<std::string>& items, const char* option) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& item : items) {
        const auto equals = item.find('=');
        if (equals == std::string::npos || equals == 0)
            throw server::CallError(std::string(option) + " expects NAME=VALUE, not " + item);
        pairs.emplace_back(item.substr(0, equals), item.substr(equals + 1));
    }
    return pairs;
}

// --on EVENT:FIELD=VALUE
std::vector<server::EventChange> eventChanges(const std::vector<std::string>& items) {
    std::vector<server::EventChange> changes;
    for (const std::string& item : items) {
        const auto colon = item.find(':');
        const auto equals = item.find('=', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || colon == 0 || equals == std::string::npos || equals == colon + 1)
            throw server::CallError("--on expects EVENT:FIELD=VALUE, not " + item);
        changes.push_back({item.substr(0, colon), item.substr(colon + 1, equals - colon - 1), item.substr(equals + 1)});
    }
    return changes;
}

// The user's actions of --script; null without one.
nlohmann::json readScript(const std::string& scriptFile) {
    if (scriptFile.empty()) return nullptr;
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) throw server::CallError("Cannot read the script " + scriptFile);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw server::CallError("The script " + scriptFile + " is not valid JSON: " + error.what());
    }
}

void run(const CallOptions& options, int& exitCode) {
    Settings settings = Settings::fromEnvironment();
    if (!options.home.empty()) settings.componentFolder = options.home;
    frame::SetSettings(settings);

    const nlohmann::json script = readScript(options.script);
    const auto presenter = std::make_shared<ui::HeadlessPresenter>();
    if (!script.is_null()) presenter->loadScript(script);
    const ui::HeadlessPresenter* recorder = presenter.get();
    frame::SetPresenter(presenter);
    if (options.ui == "qt" && QtModuleBuilt()) {
        ui::qt::PresenterRequest request;
        request.script = script.is_null() ? nullptr : &script;
        const ui::qt::OpenedPresenter qt = OpenQtPresenter(request);
        if (qt.presenter) {
            frame::SetPresenter(qt.presenter);
            recorder = qt.recorder;
        }
    }
    if (options.ui == "qt" && recorder == presenter.get()) {
        std::cerr << "vamrules: no display for --ui qt (or no Qt in this build); windows are shown headless\n";
    }

    server::CallRequest request{options.target,
                                options.database,
                                namedValues(options.properties, "--set"),
                                namedValues(options.textArguments, "--arg"),
                                namedValues(options.jsonArguments, "--arg-json"),
                                namedValues(options.recordsetFiles, "--rs"),
                                eventChanges(options.eventChanges)};
    const server::CallReport report = server::Call(request, recorder);
    std::cout << report.json << '\n';
    exitCode = report.exitCode;
}

}  // namespace

void addCallCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<CallOptions>();
    CLI::App* call = app.add_subcommand("call", "Create a class, connect it and call one member by name; prints JSON");
    call->add_option("target", options->target, "CLASS.MEMBER or PROGID.MEMBER, e.g. Compare.CompareType or VamRules63.Compare.CompareType")->required();
    call->add_option("--db", options->database, "connection URL: sqlite:PATH, sqlite::memory:, postgresql://...");
    call->add_option("--set", options->properties, "PROP=VALUE: a property set before the call")->allow_extra_args(false);
    call->add_option("--arg", options->textArguments, "NAME=TEXT: a text argument")->allow_extra_args(false);
    call->add_option("--arg-json", options->jsonArguments, "NAME=JSON: a number, boolean, null or array argument")
        ->allow_extra_args(false);
    call->add_option("--rs", options->recordsetFiles, "NAME=FILE.json: a host record set, written back after the call")
        ->allow_extra_args(false);
    call->add_option("--on", options->eventChanges, "EVENT:FIELD=VALUE: every call of the event handler sets the field")
        ->allow_extra_args(false);
    call->add_option("--ui", options->ui, "headless (default) or qt")->check(CLI::IsMember({"headless", "qt"}));
    call->add_option("--script", options->script, "FILE.json: the user's answers to message boxes and windows");
    call->add_option("--home", options->home, "DIR: the component folder (layout and INI files)");
    call->callback([options, &exitCode] { run(*options, exitCode); });
}

}  // namespace vamrules::cli
