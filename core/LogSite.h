#pragma once

#include <string_view>

// How a call site names itself in the pane's log lines. Pure rules; any thread.
namespace displays {

// The file identifier of a source path: the path below `sourceRoot` ("core/Display.cpp"),
// or, for a path outside it, its last two components ("module/File.cpp"). The result is a
// suffix of `path`, so a constant path gives a constant identifier.
std::string_view sourceFileIdentifier(std::string_view path, std::string_view sourceRoot);

// A short function name from the compiler's full one: the unqualified name with its
// parameter list, "void displays::DisplaysManager::rebuildDisplaysList()" giving
// "rebuildDisplaysList()". Names it cannot take apart (lambdas, operators) come back whole.
std::string_view shortFunctionName(std::string_view compilerName);

}  // namespace displays
