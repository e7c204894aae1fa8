// The Tiled map as the reader takes it: what Tiled itself wrote (the maps under data/ came
// out of Tiled 1.8), and what the reader refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "TmxFixtures.h"

namespace vorin::tmx {
namespace {

// The seven files hold one level in different forms, so each is compared with the same
// FixtureLevel. tiled_extras.tmx is among them although the next test sees it refused: with no
// MapExtras argument, what a level cannot keep does not stop the read.
TEST(TmxRead, ReadsTheMapsTiledWrote) {
    const auto expected = FixtureLevel();
    for (const char* file :
         {"tiled_csv.tmx", "tiled_base64.tmx", "tiled_zlib.tmx", "tiled_gzip.tmx", "tiled_xml.tmx",
          "tiled_external.tmx", "tiled_extras.tmx"}) {
        SCOPED_TRACE(file);
        const QByteArray bytes = ReadFile(DataPath(file));
        ASSERT_FALSE(bytes.isEmpty());
        auto read = ReadTmx(bytes, DataTsx);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_TRUE(read->level == *expected);
        EXPECT_EQ(read->name, "lvl1");
    }
}

// Asked to refuse what a level file would lose, the reader names the first extra
// that holds something; emptied, the extras pass.
TEST(TmxRead, RefusesExtrasThatHoldSomething) {
    // One text is edited in place through the steps. Each step empties the extra just named, so
    // that the next one in the map becomes the first that holds something.
    QByteArray map = ReadFile(DataPath("tiled_extras.tmx"));
    ASSERT_TRUE(ReadTmx(map, DataTsx, MapExtras::Ignore));
    const struct {
        const char* message;
        const char* from;
        const char* to;
    } steps[] = {
        {"line 44: object layer \"notes\" holds objects; a level file cannot keep them",
         "<object id=\"1\" name=\"start\" x=\"8\" y=\"8\" width=\"16\" height=\"16\"/>", ""},
        {"line 47: image layer \"sky\" holds images",
         "<image source=\"forest.png\" width=\"224\" "
         "height=\"224\"/>\n </imagelayer>",
         "<image source=\"\"/>\n </imagelayer>"},
        {"line 54: layer \"sketch\" holds tiles; a level keeps only the layers \"foreground\" and "
         "\"background\"",
         "1,2,3,4,5,\n6,7,8,9,10,\n11,12,13,14,15,\n16,17,18,19,20",
         "0,0,0,0,0,\n0,0,0,0,0,\n0,0,0,0,0,\n0,0,0,0,0"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        const auto refused = ReadTmx(map, DataTsx, MapExtras::Refuse);
        ASSERT_FALSE(refused);
        // The message is compared before the edit below, since it describes the map as it stood
        // when this step began.
        EXPECT_TRUE(refused.error().contains(QLatin1String(step.message)))
            << refused.error().toStdString();
        // replace does nothing when the text is absent. Without this check a changed fixture would
        // show up one step later, as the wrong message.
        ASSERT_TRUE(map.contains(step.from));
        map.replace(step.from, step.to);
    }
    // With the three extras emptied, Refuse lets the same map through. The level is compared
    // whole, which also shows that the edits did not touch the two layers it keeps.
    const auto read = ReadTmx(map, DataTsx, MapExtras::Refuse);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_TRUE(read->level == *FixtureLevel());
}

// Tiled's eraser leaves gid 0: the blank tile, and no piece (code 0, which the map
// writes as gid 0 too).
TEST(TmxRead, ErasedCellsAreCleared) {
    // Cells are indexed row first, then column. Starting from the usual level, the comparison
    // catches a cell cleared by mistake as well as an erased one that kept its value.
    auto expected = FixtureLevel();
    expected->foreground[1][2] = 0;
    expected->foreground[3][0] = 0;
    expected->background[0][4] = 0;
    expected->background[2][2] = 0;
    auto read = ReadTmx(ReadFile(DataPath("tiled_erased.tmx")), NoTsx);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_TRUE(read->level == *expected);
}

// Gids as Tiled stores them: little-endian 32-bit words.
QByteArray GidBytes(const std::vector<std::uint32_t>& gids) {
    // Shifting builds the same bytes on a host of any byte order. Gid 300 is 0x12C and becomes 2C
    // 01 00 00: the cast keeps the low eight bits of each shifted value. Four bytes per gid is
    // where the sizes in the messages below come from: a 2 x 2 layer needs 16.
    QByteArray bytes;
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(gid >> shift);
    return bytes;
}

// Compresses raw in one go. windowBits also picks the wrapper: MAX_WBITS gives a zlib header and
// trailer, MAX_WBITS + 16 gives those of gzip.
QByteArray Deflate(const QByteArray& raw, int windowBits) {
    // The zeroed struct matters: deflateInit2 reads zalloc, zfree and opaque, and null there
    // selects zlib's own allocator.
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound comes after deflateInit2 because the bound depends on the settings of the
    // stream. It is an upper limit, so the array is cut to the real length further down.
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, raw.size())), '\0');
    // next_in may be declared without const, hence the cast; deflate only reads from it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    // A single call finishes the stream, since the whole input is present and the output has the
    // room deflateBound asked for. With a smaller output deflate would return before the trailer
    // was written.
    deflate(&zs, Z_FINISH);
    out.truncate(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Gives the text of a data element with encoding base64 and compression zlib. Base64 is plain
// ASCII, so fromLatin1 loses nothing.
QString Zlib(const std::vector<std::uint32_t>& gids) {
    return QString::fromLatin1(Deflate(GidBytes(gids), MAX_WBITS).toBase64());
}
// The same cells in the gzip wrapper. A stream from here under compression zlib, or one from Zlib
// under gzip, has the wrong header, which the refusal cases use.
QString Gzip(const std::vector<std::uint32_t>& gids) {
    return QString::fromLatin1(Deflate(GidBytes(gids), MAX_WBITS + 16).toBase64());
}
// Base64 over the bare words, for data elements that name no compression.
QString Plain(const std::vector<std::uint32_t>& gids) {
    return QString::fromLatin1(GidBytes(gids).toBase64());
}

// A 2 x 2 map by hand, in the layout maps had before the tilesets held only the set's tiles
// and the pieces (196 tiles each, the pieces from gid 197): they read as they did. The cases
// below change one piece of it.
const QString kSmallMap = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="2" height="2" tilewidth="16" tileheight="16" infinite="0">
 <properties>
  <property name="level-name" value="t"/>
  <property name="tile-set" type="int" value="3"/>
 </properties>
 <tileset firstgid="1" name="Snow" tilewidth="16" tileheight="16" tilecount="196" columns="14">
  <properties>
   <property name="vorin-tileset" value="foreground"/>
  </properties>
  <image source="fg.png" width="224" height="224"/>
 </tileset>
 <tileset firstgid="197" name="pieces" tilewidth="16" tileheight="16" tilecount="196" columns="14">
  <properties>
   <property name="vorin-tileset" value="background"/>
  </properties>
  <image source="bg.png" width="224" height="224"/>
 </tileset>
 <layer id="1" name="foreground" width="2" height="2">
  <data encoding="csv">1,2,102,196</data>
 </layer>
 <layer id="2" name="background" width="2" height="2">
  <data encoding="csv">197,198,300,392</data>
 </layer>
</map>
)");
// Must repeat the second tileset of kSmallMap character for character, with its leading space and
// last line break, because Changed looks it up there as one piece.
const QString kPiecesTileset = QStringLiteral(
    R"( <tileset firstgid="197" name="pieces" tilewidth="16" tileheight="16" tilecount="196" columns="14">
  <properties>
   <property name="vorin-tileset" value="background"/>
  </properties>
  <image source="bg.png" width="224" height="224"/>
 </tileset>
)");
const QString kExternalPieces = QStringLiteral(" <tileset firstgid=\"197\" source=\"p.tsx\"/>\n");
const QString kForegroundData = QStringLiteral(R"(<data encoding="csv">1,2,102,196</data>)");
// The same four cells as kForegroundData, for the encodings that start from numbers. The two must
// change together, or the encodings stop describing one layer.
const std::vector<std::uint32_t> kForegroundGids = {1, 2, 102, 196};

// Replaces each occurrence of from, so the text must be long enough to hit just the intended
// place: height="2" tilewidth matches the map element and not the layers, whose height is followed
// by the closing bracket. A missing text is reported with EXPECT_TRUE, since ASSERT_TRUE cannot be
// used in a function that returns a value.
QString Changed(const QString& from, const QString& to) {
    QString map = kSmallMap;
    EXPECT_TRUE(map.contains(from)) << from.toStdString();
    return map.replace(from, to);
}

TEST(TmxRead, EveryEncodingReadsTheSameCells) {
    // A value is the gid less the firstgid of its tileset, and the cells run row by row. The third
    // foreground gid, 102, is row 1, column 0 and gives 102 - 1 = 101; the third background gid,
    // 300, gives 300 - 197 = 103.
    auto expected = NewLevel(2, 2);
    expected->foreground[0][0] = 0;
    expected->foreground[0][1] = 1;
    expected->foreground[1][0] = 101;
    expected->foreground[1][1] = 195;
    expected->background[0][0] = 0;
    expected->background[0][1] = 1;
    expected->background[1][0] = 103;
    expected->background[1][1] = 195;
    expected->tileSet = 3;
    // Six spellings of one layer: csv bare and with blanks, tabs and line breaks around the
    // numbers, base64 with white space around it, the two compressions, and tile elements with no
    // encoding at all. The gzip case also puts compression ahead of encoding.
    const QString data[] = {
        kForegroundData,
        "<data encoding=\"csv\">\n 1 ,\n2,\t102,\r\n196\n</data>",
        "<data encoding=\"base64\">\n   " + Plain(kForegroundGids) + "\n  </data>",
        "<data encoding=\"base64\" compression=\"zlib\">" + Zlib(kForegroundGids) + "</data>",
        "<data compression=\"gzip\" encoding=\"base64\">" + Gzip(kForegroundGids) + "</data>",
        "<data><tile gid=\"1\"/><tile gid=\"2\"/>\n<tile gid=\"102\"/><tile gid=\"196\"/></data>",
    };
    for (const QString& d : data) {
        SCOPED_TRACE(d.toStdString());
        auto read = ReadTmx(Changed(kForegroundData, d).toUtf8(), NoTsx);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_TRUE(read->level == *expected);
        EXPECT_EQ(read->name, "t");
    }
}

// The written map with edits; each must find its text.
QString WrittenChanged(std::initializer_list<std::pair<QString, QString>> edits) {
    // The edits run in order, each on the result of the one before, so a text to find must still
    // be there after the earlier edits. As in Changed, each occurrence is replaced.
    QString map = QString::fromUtf8(kWrittenMap);
    for (const auto& [from, to] : edits) {
        EXPECT_TRUE(map.contains(from)) << from.toStdString();
        map.replace(from, to);
    }
    return map;
}

// A marker tile stands for its value in either layer, where WriteTmx put it and where a
// designer paints it in Tiled: over a value of the set too (foreground 3 at row 1, column 1),
// and marker 0 in the background is code 0, as an empty cell is. Tiled, saving the map
// again, rounds the set's count up to whole rows of its picture and moves the firstgids
// after it.
TEST(TmxRead, ReadsMarkersAsTheValuesTheyStandFor) {
    // The three cells are those painted over with markers. The marker tileset starts at gid 75 in
    // the written map, so 78 stands for 3, 137 for 62 and 75 for 0.
    auto expected = WrittenLevel();
    expected->foreground[1][1] = 3;
    expected->background[1][0] = 62;
    expected->background[1][1] = 0;
    // The second map says the same with moved gids. The set's count goes from 12 to 20, so the
    // pieces start at 21 and the markers at 83, each 8 later. Foreground 86 is then 86 - 83 = 3
    // and background 24 is 24 - 21 = 3, while foreground 8 stays, since the first tileset has not
    // moved.
    const QString maps[] = {
        WrittenChanged({{"175,1,8", "175,78,8"}, {"14,15,16", "137,75,16"}}),
        WrittenChanged({{"tilecount=\"12\"", "tilecount=\"20\""},
                        {"firstgid=\"13\"", "firstgid=\"21\""},
                        {"firstgid=\"75\"", "firstgid=\"83\""},
                        {"1,2,270,\n175,1,8", "1,2,278,\n183,86,8"},
                        {"0,74,270,\n14,15,16", "0,82,278,\n145,83,24"}}),
    };
    for (const QString& map : maps) {
        // Read with Refuse to show that the marker tileset and its cells do not count as extras.
        auto read = ReadTmx(map.toUtf8(), NoTsx, MapExtras::Refuse);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_TRUE(read->level == *expected);
    }
}

TEST(TmxRead, RefusesWhatTheMarkersCannotHold) {
    const QString layer = QStringLiteral(" <layer id=\"1\"");
    // Gid 271 is marker 271 - 75 = 196, one past the highest value. The two added tilesets start
    // at 300, above marker 195 at gid 270, so they take no gid from the markers. A tileset without
    // the property is no error by itself: "extra" is refused for the cell with gid 301 that uses
    // it.
    const struct {
        QString map;
        const char* message;
    } cases[] = {
        {WrittenChanged({{"175,1,8", "175,271,8"}}),
         "layer \"foreground\", row 1, column 1: tile 196 of tileset \"unknown\" is above 195"},
        {WrittenChanged(
             {{"name=\"unknown\" tilewidth=\"16\"", "name=\"unknown\" tilewidth=\"8\""}}),
         "line 24: tileset \"unknown\": tiles of 8 x 16 pixels, not 16 x 16"},
        {WrittenChanged({{layer,
                          " <tileset firstgid=\"300\" name=\"more\" tilewidth=\"16\" "
                          "tileheight=\"16\"><properties><property name=\"vorin-tileset\" "
                          "value=\"unknown\"/></properties></tileset>\n" +
                              layer}}),
         "line 30: tileset \"more\": a second unknown tileset (the first: line 24: tileset "
         "\"unknown\")"},
        {WrittenChanged({{layer, " <tileset firstgid=\"300\" name=\"extra\"/>\n" + layer},
                         {"175,1,8", "175,301,8"}}),
         "layer \"foreground\", row 1, column 1: a tile of tileset \"extra\", which is not one "
         "of the level's two"},
        {WrittenChanged({{"value=\"unknown\"", "value=\"markers\""}}),
         "line 24: tileset \"unknown\": property vorin-tileset is \"markers\", not "
         "\"foreground\", \"background\" or \"unknown\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto read = ReadTmx(c.map.toUtf8(), NoTsx);
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().contains(QLatin1String(c.message))) << read.error().toStdString();
    }
}

// Tilesets found by their property, not by name, place or attribute order.
TEST(TmxRead, FindsTilesetsByTheirProperty) {
    // The order is turned round on purpose: the background layer comes before the foreground
    // tileset, and the map's properties come last. A reader that settled cells or properties as it
    // met them would fail here. The foreground layer also leaves out its width and height, which
    // are checked only where given.
    const QString reordered = QStringLiteral(R"(<?xml version="1.0"?>
<map infinite="0" tileheight="16" tilewidth="16" height="1" width="3" orientation="orthogonal">
 <editorsettings><export target="x.json" format="json"/></editorsettings>
 <tileset columns="14" source="my pieces.tsx" firstgid="1"/>
 <layer height="1" width="3" name="background"><data encoding="csv">1,196,0</data></layer>
 <tileset tileheight="16" tilewidth="16" name="renamed" firstgid="500">
  <image height="224" width="224" source="fg.png"/>
  <properties><property value="foreground" name="vorin-tileset"/></properties>
 </tileset>
 <layer name="foreground"><data encoding="csv">695,500,0</data></layer>
 <properties>
  <property value="5" name="tile-set" type="int"/>
  <property name="level-name">two
lines</property>
 </properties>
</map>
)");
    std::map<QString, int> asked;
    // With no third function passed to ReadTmx, the callback gets the source as the map writes it,
    // space included. The count per source is checked at the end.
    auto tsx = [&](const QString& source) -> std::expected<QByteArray, QString> {
        ++asked[source];
        // The tilecount of 0 does not limit the gids: the map uses gid 196 of this tileset, tile
        // 195, and is still read. The property that makes it the background stands after a tile
        // that has properties of its own, which must not be mixed up with those of the tileset.
        return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset tilecount="0" columns="14" tileheight="16" tilewidth="16" name="Teile" version="1.8">
 <image source="pieces.png" width="224" height="224"/>
 <tile id="3"><properties><property name="solid" type="bool" value="true"/></properties></tile>
 <properties><property name="vorin-tileset" value="background"/></properties>
</tileset>
)");
    };
    auto read = ReadTmx(reordered.toUtf8(), tsx);
    ASSERT_TRUE(read) << read.error().toStdString();
    const Level& level = read->level;
    // lastRow and lastCol are the last indexes, not counts, so a map of 3 x 1 gives column 2 and
    // row 0.
    EXPECT_EQ(level.lastRow, 0);
    EXPECT_EQ(level.lastCol, 2);
    EXPECT_EQ(level.tileSet, 5);
    EXPECT_EQ(read->name, "two\nlines");
    // Foreground gids 695, 500 and 0 give 695 - 500 = 195, 500 - 500 = 0 and the blank 0. The
    // extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators of macro arguments.
    EXPECT_EQ((std::array<int, 3>{level.foreground[0][0], level.foreground[0][1],
                                  level.foreground[0][2]}),
              (std::array<int, 3>{195, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{level.background[0][0], level.background[0][1],
                                  level.background[0][2]}),
              (std::array<int, 3>{0, 195, 0}));
    // Comparing the whole map shows two things at once: the file was asked for a single time, and
    // nothing else was asked for.
    EXPECT_EQ(asked, (std::map<QString, int>{{"my pieces.tsx", 1}}));
}

// count attributes more, " a0='>' a1='>' ...": a '>' in a value does not end the tag.
QString Attributes(int count) {
    // The number in each name keeps the names apart; two attributes of one name in a tag would be
    // malformed XML and fail for another reason.
    QString text;
    for (int k = 0; k < count; ++k) text += QStringLiteral(" a%1='>'").arg(k);
    return text;
}

// As many attributes as a tag may have, namespaces and a DOCTYPE that only names its DTD
// (as older Tiled wrote it) read as any map.
TEST(TmxRead, ReadsTheMarkupTiledMayWrite) {
    // The layer tag has four attributes of its own, so 64 - 4 more bring it exactly to the limit.
    // The DOCTYPE is joined to the map tag's line, which keeps the line count of the map. The
    // brackets in p:note are plain text in a value, not the declarations a DOCTYPE can hold
    // between brackets.
    const QString maps[] = {
        Changed("<layer id=\"1\"", "<layer" + Attributes(64 - 4) + " id=\"1\""),
        Changed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE map SYSTEM "
                "\"http://mapeditor.org/dtd/1.0/map.dtd\">")
            .replace("\n<map", "<map"),
        Changed("<layer id=\"1\"", "<layer xmlns:p=\"urn:x\" p:note=\"[1]\" id=\"1\""),
    };
    for (const QString& map : maps) {
        SCOPED_TRACE(map.left(300).toStdString());
        const auto read = ReadTmx(map.toUtf8(), NoTsx);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_EQ(read->name, "t");
    }
}

TEST(TmxRead, RefusesWhatIsNotALevel) {
    // One cell more and one fewer than the 2 x 2 layer holds: 20 and 12 bytes against the 16 it
    // needs.
    const std::vector<std::uint32_t> five = {1, 2, 3, 4, 5};
    const std::vector<std::uint32_t> three = {1, 2, 3};
    // A zlib stream ends with a checksum of four bytes. Taking three of them away leaves the
    // compressed cells whole, so the case shows that a stream without its proper end is refused
    // even when no cell is lost.
    QByteArray truncated = QByteArray::fromBase64(Zlib(kForegroundGids).toLatin1());
    truncated.chop(3);
    // message is the part of the error that must appear; where it starts with a line number, that
    // number counts lines of the edited map.
    struct Case {
        QString map;
        QString message;
    };
    const QString fg = kForegroundData;
    // Many cases sit just past a limit: height 1002, header byte 256, header word -32769, gid
    // 4294967296, which no longer fits 32 bits. Gid 2147483650 is 2^31 + 2, tile 2 with a flip bit
    // set. With the pieces moved to 300, gid 201 falls to "Snow" as tile 201 - 1 = 200. The 5000
    // zeros before a 3 would still spell 3, yet the value is refused for its length and not cut. A
    // line added to kSmallMap shifts the numbers in these messages.
    const Case cases[] = {
        // the document
        {Changed("</map>", ""), "malformed XML at line 26, column 1"},
        {Changed("<layer id=\"1\"", "<layer id=1"), "malformed XML at line 19"},
        {Changed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                 "<?xml version=\"1.0\"?><!DOCTYPE map [<!ENTITY e \"x\">]>"),
         "entity declarations are not accepted"},
        // Markup that would cost the parser time growing with its square is refused first.
        {Changed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                 "<?xml version=\"1.0\"?><!DOCTYPE map [<!ATTLIST map a CDATA \"x\">]>"),
         "line 1: the DOCTYPE declares something; entity declarations are not accepted"},
        {Changed("<layer id=\"1\"", "<layer" + Attributes(65) + " id=\"1\""),
         "line 19: a tag with more than 64 attributes"},
        {"<tileset name=\"x\"/>", "the root element is <tileset>, not <map>"},
        {"", "malformed XML at line 1, column 1: Premature end of document"},
        // the map's size
        {Changed("width=\"2\" height=\"2\" tilewidth", "width=\"0\" height=\"2\" tilewidth"),
         "line 2: <map> width 0 is outside 1..1001"},
        {Changed("height=\"2\" tilewidth", "height=\"1002\" tilewidth"),
         "<map> height 1002 is outside 1..1001"},
        {Changed("height=\"2\" tilewidth", "tilewidth"), "<map> has no height attribute"},
        {Changed("width=\"2\" height=\"2\" tilewidth", "width=\"2x\" height=\"2\" tilewidth"),
         "<map> width \"2x\" is not a whole number"},
        {Changed("infinite=\"0\"", "infinite=\"1\""), "line 2: the map is infinite"},
        {Changed("tileheight=\"16\" infinite", "tileheight=\"32\" infinite"),
         "<map> tileheight is 32, not 16"},
        {Changed("name=\"Snow\" tilewidth=\"16\"", "name=\"Snow\" tilewidth=\"8\""),
         "line 7: tileset \"Snow\": tiles of 8 x 16 pixels, not 16 x 16"},
        // the properties
        {Changed("  <property name=\"tile-set\" type=\"int\" value=\"3\"/>\n", ""),
         "no property tile-set"},
        {Changed("value=\"3\"", "value=\"10\""), "line 5: property tile-set is \"10\""},
        {Changed("value=\"3\"", "value=\"three\""), "property tile-set is \"three\""},
        {Changed("value=\"t\"/>", "value=\"t\"/><property name=\"header-byte-2\" value=\"256\"/>"),
         "property header-byte-2 is \"256\", not a whole number in 0..255"},
        {Changed("value=\"t\"/>",
                 "value=\"t\"/><property name=\"header-word-1\" value=\"-32769\"/>"),
         "property header-word-1 is \"-32769\""},
        // the tilesets
        {Changed("value=\"background\"", "value=\"middle\""),
         "line 13: tileset \"pieces\": property vorin-tileset is \"middle\""},
        {Changed("value=\"background\"", "value=\"foreground\""),
         "tileset \"pieces\": a second foreground tileset (the first: line 7: tileset \"Snow\")"},
        {Changed("name=\"vorin-tileset\" value=\"background\"", "name=\"other\" value=\"x\""),
         "no background tileset"},
        {Changed("firstgid=\"197\"", "firstgid=\"1\""), "firstgid 1 is also that of"},
        {Changed("firstgid=\"197\"", "firstgid=\"0\""), "<tileset> firstgid 0 is outside"},
        {Changed(kPiecesTileset, kExternalPieces), "line 13: tileset \"p.tsx\": no tilesets here"},
        // the layers
        {Changed("name=\"background\"", "name=\"Background\""),
         "no tile layer named \"background\""},
        {Changed(" </layer>\n <layer id=\"2\" name=\"background\"",
                 " </layer>\n <layer id=\"2\" name=\"foreground\""),
         "line 22: a second layer named \"foreground\""},
        {Changed("name=\"foreground\" width=\"2\"", "name=\"foreground\" width=\"3\""),
         "line 19: <layer> width is 3, not 2"},
        {Changed(fg, ""), "line 19: layer \"foreground\" has no <data>"},
        // the cells
        {Changed(fg, "<data encoding=\"csv\">1,2147483650,102,196</data>"),
         "layer \"foreground\", row 0, column 1: the tile is flipped or rotated (gid 2147483650)"},
        {Changed(fg, "<data encoding=\"csv\">1,2,102,197</data>"),
         "layer \"foreground\", row 1, column 1: a tile of the background tileset \"pieces\" in "
         "the foreground layer"},
        {Changed("197,198,300", "197,5,300"),
         "layer \"background\", row 0, column 1: a tile of the foreground tileset \"Snow\" in the "
         "background layer"},
        {Changed("</tileset>\n <layer id=\"1\"",
                 "</tileset>\n <tileset firstgid=\"393\" name=\"extra\"/>\n <layer id=\"1\"")
             .replace(fg, "<data encoding=\"csv\">1,400,102,196</data>"),
         "layer \"foreground\", row 0, column 1: a tile of tileset \"extra\", which is not one"},
        {Changed("firstgid=\"1\"", "firstgid=\"2\""),
         "layer \"foreground\", row 0, column 0: gid 1 belongs to no tileset"},
        {Changed("firstgid=\"197\"", "firstgid=\"300\"")
             .replace(fg, "<data encoding=\"csv\">1,2,201,196</data>"),
         "layer \"foreground\", row 1, column 0: tile 200 of tileset \"Snow\" is above 195"},
        // the data
        {Changed(fg, "<data encoding=\"csv\">1,2,102</data>"),
         "layer \"foreground\" has 3 tiles, not 2 x 2"},
        {Changed(fg, "<data encoding=\"csv\">1,2,102,196,</data>"),
         "layer \"foreground\" has more than 2 x 2 tiles"},
        {Changed(fg, "<data encoding=\"csv\">1,x,102,196</data>"),
         "layer \"foreground\", row 0, column 1: \"x\" is not a tile number"},
        {Changed(fg, "<data encoding=\"csv\">1,2,4294967296,196</data>"),
         "row 1, column 0: \"4294967296\" is not a tile number"},
        {Changed(fg, "<data encoding=\"hex\">00</data>"), "data encoding \"hex\" is not supported"},
        {Changed(fg, "<data encoding=\"base64\" compression=\"zstd\">KLUv/QBYAA==</data>"),
         "line 20: layer \"foreground\": compression \"zstd\" is not supported"},
        {Changed(fg, "<data encoding=\"base64\">" + Plain(three) + "</data>"),
         "the data holds 12 bytes, the layer needs 16"},
        {Changed(fg, "<data encoding=\"base64\">AAAA!AAA</data>"), "the base64 data is malformed"},
        {Changed(fg, "<data encoding=\"base64\" compression=\"zlib\">" + Zlib(five) + "</data>"),
         "zlib data: the stream holds more than the 16 bytes the layer needs"},
        {Changed(fg, "<data encoding=\"base64\" compression=\"gzip\">" + Gzip(three) + "</data>"),
         "gzip data: the stream holds 12 bytes, the layer needs 16"},
        {Changed(fg, "<data encoding=\"base64\" compression=\"zlib\">" +
                         QString::fromLatin1(truncated.toBase64()) + "</data>"),
         "zlib data: the stream ends early"},
        {Changed(fg, "<data encoding=\"base64\" compression=\"gzip\">" + Zlib(kForegroundGids) +
                         "</data>"),
         "gzip data: the stream is corrupt"},
        {Changed(
             fg,
             "<data encoding=\"base64\" compression=\"zlib\">" +
                 QString::fromLatin1(
                     (QByteArray::fromBase64(Zlib(kForegroundGids).toLatin1()) + "x").toBase64()) +
                 "</data>"),
         "zlib data: 1 byte follows the end of the stream"},
        {Changed(fg, "<data><chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\"/></data>"),
         "line 20: a <chunk> belongs to an infinite map"},
        {Changed(fg, "<data><tile gid=\"-1\"/></data>"),
         "layer \"foreground\", row 0, column 0: \"-1\" is not a tile number"},
        // a number is read whole or not at all
        {Changed("value=\"3\"", "value=\"" + QString(5000, u'0') + "3\""),
         "line 5: property tile-set holds 5001 characters, more than the 4096 read of a property"},
    };
    // NoTsx serves the whole table; its own refusal, "no tilesets here", is what the case with
    // kExternalPieces expects to find in the error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto read = ReadTmx(c.map.toUtf8(), NoTsx);
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().contains(c.message)) << read.error().toStdString();
    }
}

// The layers a level does not keep, compressed, are scanned for a tile and never inflated;
// what is wrong in them is said as for the level's own layers.
TEST(TmxRead, CompressedExtraLayersAreScannedForATile) {
    // Adds a third layer, which is neither of the two a level keeps, just before the end of the
    // map. The level's own layers stay intact, so a refusal can come only from the sketch.
    const auto withSketch = [](const QString& data) {
        return Changed("</map>", " <layer name=\"sketch\" width=\"2\" height=\"2\">" + data +
                                     "</layer>\n</map>");
    };
    const auto zlib = [](const std::vector<std::uint32_t>& gids) {
        return "<data encoding=\"base64\" compression=\"zlib\">" + Zlib(gids) + "</data>";
    };
    const auto gzip = [](const std::vector<std::uint32_t>& gids) {
        return "<data encoding=\"base64\" compression=\"gzip\">" + Gzip(gids) + "</data>";
    };
    // The gzip trailer is eight bytes, checksum and length. Cutting five leaves the compressed
    // cells and part of the trailer, so the end must be checked even for a layer that is blank
    // throughout.
    QByteArray cut = QByteArray::fromBase64(Gzip({0, 0, 0, 0}).toLatin1());
    cut.chop(5);
    // Blank layers pass in both compressions, and one gid other than 0 is enough to refuse. The
    // streams of three and five gids hold only zeros: they are refused for their length, 12 and 20
    // bytes against 16, not for a tile.
    const struct {
        QString map;
        const char* message;  // nothing: read
    } cases[] = {
        {withSketch(zlib({0, 0, 0, 0})), nullptr},
        {withSketch(gzip({0, 0, 0, 0})), nullptr},
        {withSketch(zlib({0, 0, 7, 0})), "layer \"sketch\" holds tiles"},
        {withSketch(gzip({0, 9, 0, 0})), "layer \"sketch\" holds tiles"},
        {withSketch(zlib({0, 0, 0})), "zlib data: the stream holds 12 bytes, the layer needs 16"},
        {withSketch(zlib({0, 0, 0, 0, 0})),
         "zlib data: the stream holds more than the 16 bytes the layer needs"},
        {withSketch("<data encoding=\"base64\" compression=\"gzip\">" +
                    QString::fromLatin1(cut.toBase64()) + "</data>"),
         "gzip data: the stream ends early"},
        {withSketch("<data encoding=\"base64\" compression=\"gzip\">" + Zlib({0, 0, 0, 0}) +
                    "</data>"),
         "gzip data: the stream is corrupt (incorrect header check)"},
    };
    for (const auto& c : cases) {
        // The two cases that must read have no message, and the trace needs a text that is not
        // null.
        SCOPED_TRACE(c.message ? c.message : "read");
        const auto read = ReadTmx(c.map.toUtf8(), NoTsx, MapExtras::Refuse);
        if (!c.message) {
            EXPECT_TRUE(read) << read.error().toStdString();
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().contains(QLatin1String(c.message))) << read.error().toStdString();
        // This holds for the broken streams too, not just for those with tiles: with Ignore,
        // faulty data in a layer the level does not keep leaves the map readable.
        EXPECT_TRUE(ReadTmx(c.map.toUtf8(), NoTsx, MapExtras::Ignore)) << "ignored as before";
    }

    // A level name longer than any is kept up to 4096 characters; a level keeps 8 anyway.
    const auto named =
        ReadTmx(Changed("name=\"level-name\" value=\"t\"",
                        "name=\"level-name\" value=\"" + QString(5000, u'n') + QChar(0x20AC) + "\"")
                    .toUtf8(),
                NoTsx);
    ASSERT_TRUE(named) << named.error().toStdString();
    // 5000 letters and a euro sign are cut to the first 4096 characters. A name that is too long
    // is shortened, whereas a tile-set property of 5001 characters is refused.
    EXPECT_EQ(named->name, QString(4096, u'n'));
}

TEST(TmxRead, ExternalTilesetErrorsNameTheFile) {
    // The map itself is well formed, so each error below comes from the bytes the callback
    // returns.
    const QString map = Changed(kPiecesTileset, kExternalPieces);
    struct Case {
        QByteArray tsx;
        const char* message;
    };
    const Case cases[] = {
        {"<tileset name=\"p\" tilewidth=\"16\" tileheight=\"16\"><image>",
         "line 13: tileset \"p.tsx\": malformed XML at line 1"},
        {"<map/>", "tileset \"p.tsx\": line 1: the root element is <map>, not <tileset>"},
        {"<tileset name=\"p\" tilewidth=\"16\" tileheight=\"8\"><properties><property "
         "name=\"vorin-tileset\" value=\"background\"/></properties></tileset>",
         "tileset \"p.tsx\": tiles of 16 x 8 pixels"},
    };
    // The callback ignores the source it is asked for and returns the bytes of the current case.
    // It captures c by reference, which holds as ReadTmx is done with it before the loop moves on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto read =
            ReadTmx(map.toUtf8(),
                    [&](const QString&) -> std::expected<QByteArray, QString> { return c.tsx; });
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().contains(QLatin1String(c.message))) << read.error().toStdString();
    }
}

}  // namespace
}  // namespace vorin::tmx

namespace vorin::tmx {
namespace {

// Tiled writes UTF-8; text in any other encoding could read into what no level or map holds.
TEST(TmxRead, ReadsUtf8MapsOnly) {
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // Copies the two bytes of each QChar as they lie in memory, so the text has the byte order of
    // the host, and the mark U+FEFF in front has the same order. The declaration inside still says
    // UTF-8; the refusal has to come from the bytes.
    QByteArray utf16;
    const QString withMark = QChar(0xFEFF) + kSmallMap;
    for (const QChar c : withMark) utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    // E9 alone is not UTF-8: it opens a sequence of three bytes, and the quote after it cannot
    // continue one. The declaration still promises UTF-8, so the bytes themselves have to be
    // checked.
    QByteArray latin1 = kSmallMap.toUtf8();
    latin1.replace("value=\"t\"", "value=\"caf\xe9\"");
    // In the NUL case the length 9 is given because the array would otherwise end at the zero
    // byte; it counts the seven characters up to the first quote, the zero and the closing quote.
    const struct {
        const char* what;
        QByteArray map;
        const char* message;
    } cases[] = {
        {"UTF-7", Changed(declaration, "<?xml version=\"1.0\" encoding=\"UTF-7\"?>").toUtf8(),
         "line 1: the encoding \"UTF-7\" is not accepted, only UTF-8"},
        {"Latin-1 declared",
         Changed(declaration, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>").toUtf8(),
         "the encoding \"ISO-8859-1\" is not accepted"},
        {"UTF-16", utf16, "the file is UTF-16 text, not UTF-8"},
        {"a Latin-1 byte", latin1, "the file is not UTF-8 text"},
        {"a NUL byte", kSmallMap.toUtf8().replace("value=\"t\"", QByteArray("value=\"\0\"", 9)),
         "is 0, which XML text never holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = ReadTmx(c.map, NoTsx);
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().contains(QLatin1String(c.message))) << read.error().toStdString();
    }
    // The name of the encoding is compared without regard to case, and a declaration that names
    // none is taken as UTF-8, the default of XML.
    EXPECT_TRUE(ReadTmx(Changed(declaration, "<?xml version=\"1.0\" encoding=\"utf-8\"?>").toUtf8(),
                        NoTsx));
    EXPECT_TRUE(ReadTmx(Changed(declaration, "<?xml version=\"1.0\"?>").toUtf8(), NoTsx));
}

TEST(TmxRead, DataMessagesSayWhatIsWrong) {
    // A chunk is refused under csv as it is under tile elements, even though its four numbers
    // would fill the layer.
    const struct {
        QString data;
        const char* message;
    } cases[] = {
        {"<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">1,2,3,4</chunk>"
         "</data>",
         "line 20: a <chunk> belongs to an infinite map"},
        {"<data encoding=\"base64\"><b>AAAA</b></data>",
         "line 20: layer \"foreground\": an element <b> inside its data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto read = ReadTmx(Changed(kForegroundData, c.data).toUtf8(), NoTsx);
        ASSERT_FALSE(read);
        // Compares the end of the error, not just a part of it, so text added after the message
        // would fail here.
        EXPECT_EQ(read.error().right(std::strlen(c.message)), QLatin1String(c.message));
    }
    // Qt's own text ends with a full stop; the message it goes into has its own.
    const auto cut = ReadTmx(Changed("</map>", "").toUtf8(), NoTsx);
    // The map cut short fails in the XML parser, so its error includes the parser's own text.
    ASSERT_FALSE(cut);
    EXPECT_FALSE(cut.error().endsWith(u'.')) << cut.error().toStdString();
}

// Every spelling of one tileset file is read and parsed once, and a real file of its own
// once more.
TEST(TmxRead, ReadsEachTilesetFileOnce) {
    // Four references follow the two tilesets of the level: three spellings of one file and one
    // other file. Their firstgids are 400, 600, 800 and 1000, all above 392, the last gid of the
    // pieces, so no cell of the map falls into them.
    QString foreign;
    const char* sources[] = {"t.tsx", "./t.tsx", "x/../t.tsx", "other.tsx"};
    for (int i = 0; i < 4; ++i)
        foreign += QStringLiteral(" <tileset firstgid=\"%1\" source=\"%2\"/>\n")
                       .arg(400 + 200 * i)
                       .arg(QLatin1String(sources[i]));
    const QString map = Changed(kPiecesTileset, kPiecesTileset + foreign);
    int identified = 0;
    std::map<QString, int> read;
    // Maps a source to the name that identifies its file. The first three sources give the same
    // name, and that name, not the spelling, decides whether a file has been read already.
    const auto identify = [&](const QString& source) -> std::expected<QString, QString> {
        ++identified;
        return source.endsWith(u"other.tsx") ? QStringLiteral("/maps/other.tsx")
                                             : QStringLiteral("/maps/t.tsx");
    };
    // Gets the name that identify returned, as the keys compared below show. The tileset it
    // returns has no vorin-tileset property, so it adds no second foreground or background.
    const auto readTsx = [&](const QString& file) -> std::expected<QByteArray, QString> {
        ++read[file];
        return QByteArray("<tileset name=\"t\" tilewidth=\"16\" tileheight=\"16\"/>");
    };
    const auto level = ReadTmx(map.toUtf8(), readTsx, identify);
    ASSERT_TRUE(level) << level.error().toStdString();
    // identify runs once for each reference, four times in all, as the reader cannot know that two
    // spellings agree before asking. The reading is what is shared: one entry per file, each with
    // a count of 1.
    EXPECT_EQ(identified, 4);
    EXPECT_EQ(read, (std::map<QString, int>{{"/maps/t.tsx", 1}, {"/maps/other.tsx", 1}}));
}

}  // namespace
}  // namespace vorin::tmx
