// A new link, as enable-tiled makes it while another run may be making the same one.
#include "FileAccessFixture.h"
#include "system/SymbolicLinks.h"

namespace vorin {
namespace {

// The link this would make, found made, is success; anything else at the name is refused and
// left as it is, a link to the same file by another spelling or to a longer name among them.
TEST_F(FileAccessTest, ALinkFoundMadeIsTheOneThisMakesAndAnythingElseIsRefused) {
    const QString target = at("vorin-level.js");
    Put(target, Bytes(3, 1));
    ASSERT_EQ(MakeSymbolicLink(target, at("link")), NewLink::Made);
    EXPECT_EQ(LinkText(at("link")), Text(target));
    EXPECT_EQ(MakeSymbolicLink(target, at("link")), NewLink::FoundMade);

    ASSERT_TRUE(QDir(folder()).mkdir("folder"));
    Put(at("file"), Bytes(2, 9));
    const struct {
        const char* name;
        QString leadsTo;  // what the link there holds; none: not a link
    } taken[] = {
        {"longer", target + "x"},
        {"shorter", target.chopped(1)},
        {"respelled", folder() + "/./vorin-level.js"},
        {"relative", "vorin-level.js"},
        {"folder", {}},
        {"file", {}},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.name);
        const QString name = at(QLatin1String(c.name));
        if (!c.leadsTo.isEmpty()) MakeLink(c.leadsTo, name);
        const auto made = MakeSymbolicLink(target, name);
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(Text(made.error()), "File exists");
        if (!c.leadsTo.isEmpty()) {
            EXPECT_EQ(LinkText(name), Text(c.leadsTo));
        }
    }
    EXPECT_EQ(Entries(at("folder")), QStringList{});
    EXPECT_EQ(ReadFileBytes(at("file")), Bytes(2, 9));

    const auto nowhere = MakeSymbolicLink(target, at("missing/link"));
    ASSERT_FALSE(nowhere.has_value());
    EXPECT_EQ(Text(nowhere.error()), "No such file or directory");
}

}  // namespace
}  // namespace vorin
