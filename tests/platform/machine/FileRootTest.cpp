/*
 * Tests how machine paths map onto a host folder used as the machine's file root. hostPath folds a
 * path lexically and refuses relative paths and paths that climb out. resolveHostPath also follows
 * links found under the root, the way the machine would, and an empty root resolves nothing. SetUp
 * points the root at a fresh temporary folder, and TearDown must put back the default root,
 * because the root setting is shared by every later call.
 */
#include "platform/Machine.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A machine of its own for each test: a fresh host folder as the root.
class FileRootTest : public ::testing::Test {
protected:
    void SetUp() override { machine::setFileRoot(_root); }
    void TearDown() override { machine::setFileRoot(machine::defaultFileRoot()); }
    // create_symlink does not make parent folders, so they are created first. The destination text
    // is stored as given, without being resolved.
    void link(const std::string& at, const std::string& destination) {
        std::filesystem::create_directories((_root / at).parent_path());
        std::filesystem::create_symlink(destination, _root / at);
    }
    const TemporaryFolder _folder{"file-root"};
    // Members initialize in declaration order, so _folder already exists when its path is taken
    // here.
    const std::filesystem::path _root = _folder.path();
};

TEST_F(FileRootTest, LexicalPathsStayBelowTheRoot) {
    struct LexicalCase {
        const char* name;
        const char* path;
        std::optional<const char*> expected;  // relative to the root
        // Most refusals come from leaving the root, so outsideRoot is the default error for a row.
        machine::PathError error = machine::PathError::outsideRoot;
    };
    const LexicalCase cases[] = {
        {"the root itself", "/", ""},
        {"a plain path", "/System/Library/x.heic", "System/Library/x.heic"},
        {"dots fold", "/a/./b/../c", "a/c"},
        {"repeated slashes fold", "//a///b", "a/b"},
        {"climbing above the root", "/a/../../etc/passwd", std::nullopt},
        {"a relative path", "etc/passwd", std::nullopt, machine::PathError::notAbsolute},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // hostPath only folds the text and reads nothing from disk, so these cases need no files.
        const auto host = machine::hostPath(row.path);
        if (row.expected) {
            ASSERT_TRUE(host);
            // An empty expected value stands for the root itself, because _root / "" would add a
            // trailing separator and compare unequal.
            EXPECT_EQ(*host, std::string_view(*row.expected).empty() ? _root : _root / *row.expected);
        } else {
            ASSERT_FALSE(host);
            EXPECT_EQ(host.error(), row.error);
        }
    }
}

TEST_F(FileRootTest, LinksAreFollowedTheWayTheMachinesKernelWould) {
    std::filesystem::create_directories(_root / "real/folder");
    link("links/absolute", "/real/folder");
    link("links/relative", "../real/folder");
    link("links/chain", "absolute");
    link("links/escape", "../../../../../etc");
    link("links/host-absolute", "/etc/passwd");
    link("links/loop-a", "loop-b");
    link("links/loop-b", "loop-a");
    // A link whose host destination is outside the root: only the machine's walk may read it.
    link("hostdir", _root.parent_path().string());
    // The text climbs back over "nope", which does not exist, so resolving it must fail with
    // notFound instead of folding ".." and reaching hostdir.
    link("links/through-missing", "../nope/../hostdir/x");
    struct LinkCase {
        const char* name;
        const char* path;
        machine::FinalLink finalLink;
        std::optional<const char*> expected;
        machine::PathError error = machine::PathError::outsideRoot;
    };
    const LinkCase cases[] = {
        {"an absolute destination starts at the machine's /", "/links/absolute/file", machine::FinalLink::follow,
         "real/folder/file"},
        {"a relative destination starts at the link's folder", "/links/relative/file", machine::FinalLink::follow,
         "real/folder/file"},
        {"links to links", "/links/chain/file", machine::FinalLink::follow, "real/folder/file"},
        {"the last link kept", "/links/absolute", machine::FinalLink::keep, "links/absolute"},
        {"a host path in a link names a machine path", "/links/host-absolute", machine::FinalLink::follow,
         "etc/passwd"},
        {"a link climbing out of the tree", "/links/escape/passwd", machine::FinalLink::follow, std::nullopt},
        {"a loop", "/links/loop-a", machine::FinalLink::follow, std::nullopt, machine::PathError::tooManyLinks},
        {"missing components are kept", "/nothing/here", machine::FinalLink::follow, "nothing/here"},
        {"\"..\" after a missing component", "/nope/../hostdir/x", machine::FinalLink::follow, std::nullopt,
         machine::PathError::notFound},
        {"a link text climbing back over a missing component", "/links/through-missing", machine::FinalLink::follow,
         std::nullopt, machine::PathError::notFound},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The result is a host path below _root, or the error that ended the walk.
        const auto host = machine::resolveHostPath(row.path, row.finalLink);
        if (row.expected) {
            ASSERT_TRUE(host);
            EXPECT_EQ(*host, _root / *row.expected);
        } else {
            ASSERT_FALSE(host);
            EXPECT_EQ(host.error(), row.error);
        }
    }
}

TEST_F(FileRootTest, AMachineWithoutFilesResolvesNothing) {
    // An empty root stands for a machine with no files.
    machine::setFileRoot({});
    EXPECT_FALSE(machine::hostPath("/a"));
    EXPECT_FALSE(machine::resolveHostPath("/a"));
}

}  // namespace
