/*
 * Gives each test its own machine. SetUp makes a temporary folder, points the machine's file root
 * at it, keeps preferences inside it and resets every platform control to its default. TearDown
 * undoes the same steps in reverse order. The helpers turn machine paths into host paths under
 * that root and lay files and links there. lineTexts reads the log capture back.
 */
#include "tests/Tapestrel/MachineFixture.h"

#include "platform/DirectoryMembership.h"
#include "platform/Keldra.h"
#include "platform/KernelMemory.h"
#include "platform/Lattica.h"
#include "platform/Machine.h"
#include "platform/Pictrel.h"
#include "platform/SystemIdentity.h"
#include "platform/Tinsmere.h"

#include <unistd.h>

#include <fstream>

namespace tapestrel_test {

// Runs at both ends of each test, so a fault, limit or setting left by one test cannot reach the
// next.
void resetMachineDefaults() {
    identity::setUsers(identity::defaultUsers());
    identity::setSystemSettings({});
    tinsmere::setAnswers(tinsmere::defaultAnswers());
    keldra::setVolumeLayout(keldra::defaultVolumeLayout());
    pictrel::setLimits({});
    pictrel::clearFaults();
    lattica::clearFaults();
    kernel::setMapFault(std::nullopt);
    kernel::clearMemoryJournal();
}

void MachineFixture::SetUp() {
    // The folder must exist before the file root and the preferences point into it.
    _folder.emplace("tapestrel");
    _root = _folder->path();
    machine::setFileRoot(_root);
    // The preferences live inside the temporary folder, so they are removed with it.
    _preferences.emplace(_root / "preferences");
    resetMachineDefaults();
}

void MachineFixture::TearDown() {
    resetMachineDefaults();
    machine::setFileRoot(machine::defaultFileRoot());
    // Preferences are released before the folder that holds their file is deleted.
    _preferences.reset();
    _folder.reset();
}

std::filesystem::path MachineFixture::host(std::string_view machinePath) const {
    auto relative = std::string(machinePath);
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return _root / relative;
}

void MachineFixture::writePicture(std::string_view machinePath, const PictureSpec& spec) const {
    tapestrel_test::writePicture(host(machinePath), spec);
}

void MachineFixture::writeBytes(std::string_view machinePath, const std::vector<std::uint8_t>& bytes) const {
    const auto path = host(machinePath);
    std::filesystem::create_directories(path.parent_path());
    // Truncates, so writing to an existing machine path replaces its contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void MachineFixture::writeText(std::string_view machinePath, std::string_view text) const {
    writeBytes(machinePath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void MachineFixture::makeLink(std::string_view machinePath, std::string_view destination) const {
    const auto path = host(machinePath);
    std::filesystem::create_directories(path.parent_path());
    // The destination is stored verbatim and is not rebased under the root, so an absolute
    // destination names a machine path.
    std::filesystem::create_symlink(std::string(destination), path);
}

std::vector<std::string> MachineFixture::lineTexts(std::string_view category) const {
    std::vector<std::string> texts;
    // Keeps the capture's order, so front() in a test is the first matching line.
    for (const auto& line : capture.lines())
        if (line.subsystem == "com.tavrel.wallpaper" && line.category == category) texts.push_back(line.text);
    return texts;
}

}  // namespace tapestrel_test
