// Files looked at by their names in a folder opened once: the same answers as FileHoldsExactly
// gives for their paths, with the bytes given in two pieces.
#include "FileAccessFixture.h"
#include "system/OpenedFolder.h"
#include "system/RegularFile.h"

namespace vorin {
namespace {

TEST_F(FileAccessTest, AnOpenedFolderAnswersAsFileHoldsExactly) {
    const auto bytes = Bytes(300, 5);
    const std::span<const std::uint8_t> all(bytes);
    auto changed = bytes;
    changed[299] ^= 1;
    auto longer = bytes;
    longer.push_back(0);
    Put(at("right"), bytes);
    Put(at("changed"), changed);
    Put(at("longer"), longer);
    Put(at("shorter"), Bytes(299, 5));
    Put(at("unreadable"), bytes, 0);
    MakeLink(at("right"), at("link"));
    MakeLink(at("nothing"), at("dangling"));
    MakeLink(at("loop"), at("loop"));
    MakeFifo(at("pipe"));
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    ASSERT_EQ(::chmod(Native(folder()).constData(), 0755), 0);
    const OpenedFolder opened(folder());
    AsOrdinaryUser user;  // root would read the unreadable file
    for (const char* name : {"right", "changed", "longer", "shorter", "unreadable", "link",
                             "dangling", "loop", "pipe", "folder", "missing"}) {
        SCOPED_TRACE(name);
        const bool expected = FileHoldsExactly(at(name), bytes);
        EXPECT_EQ(expected, name == std::string("right") || name == std::string("link"));
        // Split anywhere, at the ends too, the pieces are the same bytes.
        for (const std::size_t split : {0, 1, 150, 299, 300}) {
            const bool held = WithinDeadline(kLimit, name, [&] {
                return opened.holdsExactly(name, all.first(split), all.subspan(split));
            });
            EXPECT_EQ(held, expected) << split;
        }
    }
}

TEST_F(FileAccessTest, AFolderThatCannotBeOpenedHoldsNoFile) {
    const auto bytes = Bytes(10, 6);
    Put(at("file"), bytes);
    for (const QString& name : {at("file"), at("missing"), QString()}) {
        const OpenedFolder opened(name);
        EXPECT_FALSE(opened.holdsExactly("file", bytes, {})) << Text(name);
    }
    EXPECT_TRUE(OpenedFolder(folder()).holdsExactly("file", bytes, {}));
}

}  // namespace
}  // namespace vorin
