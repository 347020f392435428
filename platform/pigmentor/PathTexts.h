#pragma once

#include <string>
#include <string_view>

// Basilon's path texts over the machine's paths, and the user's home folder (which the
// colour-profile part of the machine holds for now). Pure text work; any thread.

// Folds repeated "/", drops "." components and a trailing "/", and folds ".." against the
// component before it in an absolute path (never above "/"). Links are not looked at.
std::string stringByStandardizingPath(std::string_view path);
// `path` with the home folder at its start written as "~".
std::string stringByAbbreviatingWithTildeInPath(std::string_view path, std::string_view homeFolder);
// The current user's home folder on the machine.
std::string ZqHomeDirectory();
