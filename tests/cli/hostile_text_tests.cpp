// Text from files and file names that are not text: control characters in a
// level name, a map attribute or a file name reach the terminal escaped, and a
// name that is not UTF-8 names exactly its file.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "ChildProcess.h"
#include "CommandTestSupport.h"
#include "MapText.h"

namespace vorin::testing {
namespace {

// Nothing a terminal takes for a command: no C0 byte but the line break, no DEL, no C1
// character (in UTF-8, C2 80 to C2 9F).
::testing::AssertionResult NoControlCharacters(const QByteArray& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const bool c1 = b == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if ((b < 0x20 && b != '\n') || b == 0x7F || c1)
            return ::testing::AssertionFailure()
                   << "byte " << i << " is 0x" << std::hex << int{b} << " in:\n"
                   << text.toStdString();
    }
    return ::testing::AssertionSuccess();
}

class HostileTextTest : public CommandTest {
  protected:
    ChildRan runRaw(const std::vector<QByteArray>& args) const {
        ChildProcess child(VORIN_LEVEL_PATH, args, QFile::encodeName(dir.path()));
        return child.wait(kStepLimitMs);
    }
    void writeRaw(const QByteArray& name, const QByteArray& content) const {
        const QByteArray at = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())),
                  content.size());
        ::close(fd);
    }
    QByteArray readRaw(const QByteArray& name) const {
        const QByteArray at = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(at.constData(), O_RDONLY);
        QByteArray content;
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            content.append(buffer, n);
        if (fd >= 0) ::close(fd);
        return content;
    }
    // The names in the folder, as the bytes the system holds.
    std::set<QByteArray> names() const {
        std::set<QByteArray> found;
        DIR* d = ::opendir(QFile::encodeName(dir.path()).constData());
        while (const dirent* e = d ? ::readdir(d) : nullptr)
            if (QByteArray(e->d_name) != "." && QByteArray(e->d_name) != "..")
                found.insert(e->d_name);
        if (d) ::closedir(d);
        return found;
    }
};

QByteArray Text(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

TEST_F(HostileTextTest, ControlCharactersAreShownEscapedByEveryCommand) {
    // A level name of ESC [ 3 1 m BEL CSI, in a file whose name holds ESC ] and BEL.
    const QByteArray name = "\x1b]0;x\x07.89y";
    writeRaw(name,
             Text(EditorBytes(*MakeLevel(
                                  2, 2, [](int, int) { return 1; }, [](int, int) { return 0; }),
                              "\x1b[31m\x07\x9b")));
    writeRaw("old" + name, Text(WithoutChecksum(Hex(WorkedExampleHex()))));

    // Map attributes with a CR and U+009B (as UTF-8), where messages quote them.
    MapText encoding;
    encoding.encoding = "x&#13;\xc2\x9b[2J";
    writeRaw("encoding.tmx", encoding.text());
    MapText property;
    property.properties = "<property name=\"tile-set\" value=\"1&#13;\xc2\x9b[2J\"/>";
    writeRaw("property.tmx", property.text());

    const QByteArray graphics = QFile::encodeName(gfx);
    const struct {
        std::vector<QByteArray> args;
        const char* shown;
    } cases[] = {
        {{"info", name}, "level name:  \"\\x1b[31m\\x07\\x9b\""},
        {{"info", "missing\x1b[2J.89y"}, "missing\\x1b[2J.89y"},
        {{"check", name}, "\\x1b]0;x\\x07.89y: OK"},
        {{"check", "--strict", "old" + name}, "old\\x1b]0;x\\x07.89y: the checksum is missing"},
        {{"fix", "--dry-run", "old" + name}, "old\\x1b]0;x\\x07.89y: would be fixed"},
        {{"render", name, "-o", "out\x1b.png", "--graphics", graphics}, "wrote out\\x1b.png"},
        {{"render", name, "-o", "out.png", "--layers", "\x1b[2J", "--graphics", graphics},
         "not '\\x1b[2J'"},
        {{"to-tmx", name, "-o", "m.tmx", "--graphics", graphics}, "U+001B"},
        {{"from-tmx", "encoding.tmx", "-o", "e.89y"}, "encoding \"x\\x0d\\x9b[2J\" is not"},
        {{"from-tmx", "property.tmx", "-o", "p.89y"}, "tile-set is \"1\\x0d\\x9b[2J\""},
        {{"no-such\x1b[2J"}, "unknown command 'no-such\\x1b[2J'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const ChildRan r = runRaw(c.args);
        ASSERT_TRUE(r.finished) << r;
        EXPECT_TRUE(NoControlCharacters(r.out));
        EXPECT_TRUE(NoControlCharacters(r.err));
        EXPECT_TRUE((r.out + r.err).contains(c.shown)) << r;
    }
}

TEST_F(HostileTextTest, NamesThatAreNotUtf8NameExactlyTheirFiles) {
    const QByteArray ff = "\xff\xfe.89y";
    const QByteArray latin = "caf\xe9.89y";
    writeRaw(ff, Text(WithoutChecksum(Hex(WorkedExampleHex()))));
    writeRaw(latin, Text(Hex(WorkedExampleHex())));
    const QByteArray graphics = QFile::encodeName(gfx);
    const struct {
        std::vector<QByteArray> args;
        const char* shown;
    } cases[] = {
        {{"info", ff}, "\\xff\\xfe.89y\n  level name:  \"lvl1\""},
        {{"check", latin}, "caf\\xe9.89y: OK"},
        {{"fix", ff}, "\\xff\\xfe.89y: fixed"},
        {{"render", latin, "-o", "\xff\xfe.png", "--graphics", graphics}, "wrote \\xff\\xfe.png"},
        {{"to-tmx", ff, "-o", "m.tmx", "--graphics", graphics}, "wrote m.tmx"},
        // A map names its pictures in UTF-8: a map under another name cannot name them.
        {{"to-tmx", ff, "-o", "caf\xe9.tmx", "--graphics", graphics},
         "the map would name its tileset picture \"caf\\xe9-tiles.png\", which is not UTF-8"},
        {{"from-tmx", "m.tmx", "-o", "\xff\xfe-back.89y"}, "wrote \\xff\\xfe-back.89y"},
        {{"render", latin, "-o", "sub\xe9/x.png", "--graphics", graphics},
         "\"sub\\xe9/x.png\" cannot be written: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const ChildRan r = runRaw(c.args);
        ASSERT_TRUE(r.finished) << r;
        EXPECT_TRUE((r.out + r.err).contains(c.shown)) << r;
        EXPECT_TRUE(NoControlCharacters(r.out + r.err));
    }
    writeRaw("caf\xe9.tmx", readRaw("m.tmx"));
    const ChildRan back = runRaw({"from-tmx", "caf\xe9.tmx", "-o", "caf\xe9-back.89y"});
    EXPECT_TRUE(back.out.contains("wrote caf\\xe9-back.89y")) << back;
    EXPECT_EQ(names(), (std::set<QByteArray>{ff, latin, "\xff\xfe.png", "m.tmx", "m-tiles.png",
                                             "m-pieces.png", "\xff\xfe-back.89y", "caf\xe9.tmx",
                                             "caf\xe9-back.89y"}));
    EXPECT_EQ(readRaw(ff), Text(Hex(WorkedExampleHex())));  // fixed in place
    EXPECT_EQ(readRaw("\xff\xfe-back.89y"), Text(Hex(WorkedExampleHex())));
    EXPECT_TRUE(readRaw("\xff\xfe.png").startsWith("\x89PNG"));
}

}  // namespace
}  // namespace vorin::testing
