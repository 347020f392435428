#pragma once

#include "platform/files/FileStamp.h"
#include "platform/machine/FileDescriptor.h"
#include "platform/machine/RegularFiles.h"
#include "platform/pigmentor/ProfileBounds.h"
#include "platform/plist/Expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The colour-management system's file work below the machine root: reading a profile file,
// listing a profile folder, removing a file or a link without following links, and writing
// files for the control face. Errors are POSIX error numbers. Any thread.
namespace pigmentor {

// Larger files are not profiles the system reads (ProfileBounds.h).
inline constexpr std::uint64_t kMaxProfileFileBytes = kMaxProfileBytes;

// The bytes of the regular file that `machinePath` names (links followed inside the root).
plist::Expected<machine::FileBytes, int> readProfileFile(std::string_view machinePath);

// What a listing reads of a profile file: the whole file, or, when `parts` is set, only those
// ranges of it that readProfileFactsFromParts needs; `bytes` is then as large as the file, and
// nothing outside the ranges was written.
struct ListedFile {
    machine::FileBytes bytes;
    std::optional<ByteRanges> parts;
};
// Whether a listing sums the digest of a profile of this class and colour space as it reads
// it: a display profile of RGB data ("mntr", "RGB "), the kind the displays' settings list
// and compare. Any other gets its digest when it is first asked for.
bool listingSumsDigest(std::string_view deviceClass, std::string_view colorSpace);

// Reads the profile file opened so (its status taken as it was opened): a profile whose
// digest a listing sums (listingSumsDigest) and a small file are read whole; of any other
// the ranges that hold its header, its tag table and the tags the facts come from
// (factsParts). Errors as readProfileFile's.
plist::Expected<ListedFile, int> readListedProfile(const machine::OpenedRegularFile& opened);

// A profile folder's files, its path resolved inside the root once and the folder opened
// then: a file in it is looked at and read by its name in the open folder, a link in it
// followed inside the root as for any path.
class FolderFiles {
public:
    explicit FolderFiles(std::string machineFolder);
    // The names in the folder, sorted, without those that start with "."; none when the
    // folder is missing.
    const std::vector<std::string>& names() const { return _names; }
    std::string path(const std::string& name) const { return _machineFolder + "/" + name; }
    // As fileStampAtPath for the folder's entry `name`.
    std::optional<FileStamp> stamp(const std::string& name) const;
    // As readProfileFile for the entry `name`, whose stamp() was just taken: a regular file
    // is opened at once (its type checked again on what was opened), without a second look.
    plist::Expected<machine::FileBytes, int> read(const std::string& name) const;
    // The entry names()[index] opened for reading when the folder's listing showed it as a
    // regular file and what was opened is one; none otherwise (a link, anything else, a
    // failed open), stamp() and read() then look at it by name.
    std::optional<machine::OpenedRegularFile> open(std::size_t index) const;

private:
    std::string _machineFolder;
    machine::FileDescriptor _folder;
    std::vector<std::string> _names;
    std::vector<bool> _listedAsFiles;  // by index in _names
};

// Removes the regular file or symbolic link at `resolvedPath`, a machine path whose folders
// are canonical: every folder on the way is opened without following links, and a link as
// the last component is removed itself, never the file it points to.
int removeFileOrLink(std::string_view resolvedPath);

// Whether `resolvedPath` names a regular file or a symbolic link (the last component not
// followed).
bool isFileOrLink(std::string_view resolvedPath);

// Control face: writes `bytes` at `machinePath`, making the folders on the way; 0 or errno.
int writeFile(std::string_view machinePath, const std::vector<std::uint8_t>& bytes);

}  // namespace pigmentor
