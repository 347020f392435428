/*
 * Tests the machine's bounded file reads and its replacement of files through a temporary. The
 * reads work by path, relative to a folder descriptor, or from an already opened file. Each must
 * refuse anything but a regular file within its byte bound with a distinct errno, and must not
 * block on a pipe. replaceRegularFile writes through a temporary named from replacementPrefix and
 * keeps the target's permissions. It removes temporaries left by dead writers but not locked ones,
 * handles names up to 255 bytes, and refuses a target that is not a regular file. Each test works
 * inside its own temporary folder.
 */
#include "platform/machine/RegularFiles.h"
#include "platform/machine/FileDescriptor.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class RegularFilesTest : public ::testing::Test {
protected:
    // Writes the text as the whole file, replacing any earlier content. The temporary ofstream
    // closes at the end of the statement, before the path is returned.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::ofstream(_folder / name, std::ios::binary) << text;
        return _folder / name;
    }
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TemporaryFolder _folder{"regular-files-test"};
};

// Whatever the name holds, nothing blocks and nothing but a regular file within the bound
// is read; each refusal has its own error number.
TEST_F(RegularFilesTest, OnlyARegularFileWithinTheBoundIsRead) {
    write("plain", "twelve bytes");
    std::filesystem::create_symlink(_folder / "plain", _folder / "link");
    std::filesystem::create_directory(_folder / "folder");
    // A FIFO with no writer would block an ordinary open for reading, so the pipe case shows that
    // the read does not wait.
    ASSERT_EQ(::mkfifo((_folder / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::filesystem::path path;
        machine::LastLink lastLink;
        int error;  // 0: read
    };
    const Case cases[] = {
        {"a regular file", _folder / "plain", machine::LastLink::refuse, 0},
        {"a link, refused", _folder / "link", machine::LastLink::refuse, ELOOP},
        {"a link, followed", _folder / "link", machine::LastLink::follow, 0},
        {"a folder", _folder / "folder", machine::LastLink::refuse, EISDIR},
        {"a named pipe with no writer", _folder / "pipe", machine::LastLink::refuse, EINVAL},
        {"a device", "/dev/zero", machine::LastLink::follow, EINVAL},
        {"nothing", _folder / "missing", machine::LastLink::refuse, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 64-byte bound is well above the 12-byte file, so only the file's type decides these
        // cases.
        const auto bytes = machine::readRegularFile(c.path, 64, c.lastLink);
        // The same read into space that was not zeroed first.
        const auto unzeroed = machine::readRegularFileBytes(c.path, 64, c.lastLink);
        if (c.error == 0) {
            ASSERT_TRUE(bytes && unzeroed);
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "twelve bytes");
            EXPECT_EQ(std::string(unzeroed->bytes().begin(), unzeroed->bytes().end()), "twelve bytes");
        } else {
            ASSERT_FALSE(bytes);
            EXPECT_EQ(bytes.error(), c.error);
            ASSERT_FALSE(unzeroed);
            EXPECT_EQ(unzeroed.error(), c.error);
        }
    }
    // The 12-byte file exceeds an 11-byte bound, while a bound of exactly 12 still fits.
    EXPECT_EQ(machine::readRegularFileBytes(_folder / "plain", 11).error(), EFBIG);
    EXPECT_EQ(machine::readRegularFile(_folder / "plain", 11).error(), EFBIG);
    EXPECT_TRUE(machine::readRegularFile(_folder / "plain", 12));
    // The same through a folder descriptor, as the preference store reads.
    const machine::FileDescriptor folder(::open(_folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Names are opened relative to the folder descriptor, and a link as the last component is
    // refused here as well.
    EXPECT_TRUE(machine::readRegularFileAt(folder.get(), "plain", 64));
    EXPECT_EQ(machine::readRegularFileAt(folder.get(), "link", 64).error(), ELOOP);
    EXPECT_EQ(machine::readRegularFileAt(folder.get(), "pipe", 64).error(), EINVAL);
    // Opened at once by a listing that has looked already: the type is still judged on what
    // was opened, and a pipe is not waited on.
    const auto looked = machine::readLookedAtFileBytes(folder.get(), "plain", 64);
    // The name is opened directly, and the type check is made on what was opened, not on an
    // earlier listing.
    ASSERT_TRUE(looked);
    EXPECT_EQ(std::string(looked->bytes().begin(), looked->bytes().end()), "twelve bytes");
    EXPECT_EQ(machine::readLookedAtFileBytes(folder.get(), "link", 64).error(), ELOOP);
    EXPECT_EQ(machine::readLookedAtFileBytes(folder.get(), "pipe", 64).error(), EINVAL);
    EXPECT_EQ(machine::readLookedAtFileBytes(folder.get(), "folder", 64).error(), EISDIR);
    EXPECT_EQ(machine::readLookedAtFileBytes(folder.get(), "plain", 11).error(), EFBIG);
    // Opened first, read afterwards at the size its status gave.
    const auto opened = machine::openRegularFileAt(folder.get(), "plain");
    ASSERT_TRUE(opened);
    // The status taken at open gives the size that the later read is checked against.
    EXPECT_EQ(opened->info.st_size, 12);
    EXPECT_EQ(machine::readOpenedRegularFile(*opened, 11).error(), EFBIG);
    const auto whole = machine::readOpenedRegularFile(*opened, 64);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(whole->bytes().begin(), whole->bytes().end()), "twelve bytes");
    EXPECT_EQ(machine::openRegularFileAt(folder.get(), "link").error(), ELOOP);
    EXPECT_EQ(machine::openRegularFileAt(folder.get(), "pipe").error(), EINVAL);
    EXPECT_EQ(machine::openRegularFileAt(folder.get(), "folder").error(), EISDIR);
    EXPECT_EQ(machine::openRegularFileAt(folder.get(), "missing").error(), ENOENT);
}

TEST_F(RegularFilesTest, ReplacingKeepsThePermissionsAndLeavesNoTemporaryFile) {
    const auto target = write("target", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string text = "new content";
    // nullopt means success; a failure comes back as an error text, as the last test shows.
    EXPECT_EQ(machine::replaceRegularFile(target, Bytes(text.begin(), text.end())), std::nullopt);
    EXPECT_EQ(read(target), text);
    // Masks to the permission bits, so only the 0640 mode set above is compared.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    EXPECT_EQ(machine::replaceRegularFile(_folder / "fresh", Bytes{'x'}), std::nullopt);
    EXPECT_EQ(read(_folder / "fresh"), "x");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(_folder.path())) ++entries;
    // Only target and fresh remain, so no temporary was left beside either of them.
    EXPECT_EQ(entries, 2u);
}

// A writer killed before its rename leaves its temporary beside the target; the next
// replacement of the target removes it, but never one a live writer holds (locked), nor any
// file of another form.
TEST_F(RegularFilesTest, TemporariesOfDeadWritersGoWithTheNextReplacement) {
    // A short name and a 250-byte one test the prefix both whole and shortened to fit within 255
    // bytes.
    for (const std::size_t length : {std::size_t(6), std::size_t(250)}) {
        const std::string name(length, 'n');
        SCOPED_TRACE(length);
        // A temporary is this prefix plus six characters, the form that DEAD01 and LIVE01 follow.
        const auto prefix = machine::replacementPrefix(name);
        const auto dead = write(prefix + "DEAD01", "half");
        const auto live = write(prefix + "LIVE01", "busy");
        const machine::FileDescriptor held(::open(live.c_str(), O_RDONLY | O_CLOEXEC));
        // An exclusive flock marks a live writer's temporary, which the replacement must leave in
        // place.
        ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
        // Only five characters follow the prefix, so the file is not of the temporary form and
        // must be kept.
        const auto shorter = write(prefix + "DEAD1", "other");
        // This file has another target's prefix, so it is not this target's temporary.
        const auto another = write(".other.tmp-DEAD01", "other");  // another file's
        EXPECT_EQ(machine::replaceRegularFile(_folder / name, Bytes{'x'}), std::nullopt);
        EXPECT_EQ(read(_folder / name), "x");
        EXPECT_FALSE(std::filesystem::exists(dead));
        for (const auto& kept : {live, shorter, another}) EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
        for (const auto& path : {live, shorter, another, _folder / name}) std::filesystem::remove(path);
    }
}

// A temporary longer than its target's name cannot be made for a name near the 255-byte
// limit: those names still write, and leave nothing beside them.
TEST_F(RegularFilesTest, NamesUpToTheLongestAFolderHoldsAreReplaced) {
    for (const std::size_t length : {243, 244, 248, 255}) {
        SCOPED_TRACE(length);
        // Three-byte characters, so that a cut in the temporary's name must not split one.
        std::string name;
        while (name.size() + 3 <= length) name += "\u20ac";
        // Single-byte padding reaches the exact length that the three-byte characters alone could
        // miss.
        name.append(length - name.size(), 'a');
        ASSERT_EQ(name.size(), length);
        // The prefix plus its six-character suffix must fit within one 255-byte name.
        EXPECT_LE(machine::replacementPrefix(name).size() + 6, 255u);
        EXPECT_EQ(machine::replaceRegularFile(_folder / name, Bytes{'o', 'l', 'd'}), std::nullopt);
        // The second call replaces an existing file, so both creating and replacing are covered.
        EXPECT_EQ(machine::replaceRegularFile(_folder / name, Bytes{'n', 'e', 'w'}), std::nullopt);
        EXPECT_EQ(read(_folder / name), "new");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(_folder.path())) ++entries;
        // Only the target remains after both writes.
        EXPECT_EQ(entries, 1u);
        std::filesystem::remove(_folder / name);
    }
}

TEST_F(RegularFilesTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAlone) {
    const auto victim = write("victim", "keep");
    std::filesystem::create_symlink(victim, _folder / "link");
    std::filesystem::create_directory(_folder / "folder");
    ASSERT_EQ(::mkfifo((_folder / "pipe").c_str(), 0600), 0);
    for (const std::string name : {"link", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        // Each target that is not a regular file is refused with this text. The link's destination
        // is not written through, as the victim check below shows.
        EXPECT_EQ(machine::replaceRegularFile(_folder / name, Bytes{'x'}), "it exists and is not a regular file");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(_folder / "link"));
    EXPECT_TRUE(std::filesystem::is_directory(_folder / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(_folder / "pipe"));
    EXPECT_EQ(read(victim), "keep");
    // The parent folder is missing, so the call fails with an error text and does not create the
    // folder.
    EXPECT_TRUE(machine::replaceRegularFile(_folder / "missing-folder" / "file", Bytes{'x'}).has_value());
}

}  // namespace
