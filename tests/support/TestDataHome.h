#pragma once

#include <filesystem>

namespace testsupport {

// Gives the process, and then each test in turn, a home folder of its own: HOME and
// XDG_DATA_HOME name a fresh folder under the system's temporary folder when each test
// starts, the preference service starts over on it, and the folder is removed when the test
// ends. So no test reads or writes the preferences of the person running the tests (a pane
// once run in a window keeps its options there), and no test sees what another stored.
// Fixtures that name a preference folder of their own still do so in their SetUp.
// Called once by the test main, after GoogleTest has read its flags.
void installTestDataHomes();

// The current test's home (HOME); XDG_DATA_HOME is its "data" folder.
std::filesystem::path testHome();

}  // namespace testsupport
