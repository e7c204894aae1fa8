// The TI-89 header record and the big-endian words.
#include <QDir>
#include <QFile>

#include "LevelFixtures.h"
#include "formats/ti89/LevelFile.h"
#include "formats/ti89/Ti89Header.h"
#include "formats/ti89/WordTransfer.h"

namespace vorin::testing {
namespace {

using namespace vorin;

std::string LevelHeaderHex(const std::string& nameHex, const std::string& sizeHex) {
    return LevelHeaderStartHex() + nameHex + "1C 00 00 00" + sizeHex + "A5 5A 00 00 00 00";
}

TEST(Ti89Header, WritesTheLevelHeaderAs86Bytes) {
    struct Case {
        const char* name;
        std::string nameHex;
    } cases[] = {
        {"lvl1", "6C 76 6C 31 00 00 00 00"},
        {"abc", "61 62 63 00 00 00 00 00"},
        {"abcdefgh", "61 62 63 64 65 66 67 68"},
        {"abcdefghij", "61 62 63 64 65 66 67 68"},  // cut to 8
        {"", "00 00 00 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter out;
        WriteHeader(out, MakeVariableHeader(c.name, kLevelVarType, 0x176));
        EXPECT_EQ(out.bytes(), Hex(LevelHeaderHex(c.nameHex, "76 01 00 00")));
    }
}

TEST(Ti89Header, ReadsEveryFieldAndStopsAtByte86) {
    // Unusual values everywhere: nothing is checked, every field is taken as it stands.
    auto bytes = Hex("41 42 43 44 45 46 47 48 FE FF" + std::string("66 6F 6C 64 00 00 00 00") +
                     "63" + RepeatHex("00", 39) + "02 00 10 20 30 40" + "61 62 00 78 79 7A 31 32" +
                     "12 34 FF 7F 00 01 02 83 A5 5A 01 02 03 04" + "99");
    ByteReader in(bytes);
    const Ti89Header h = ReadHeader(in);
    EXPECT_EQ(in.pos(), kTi89HeaderSize);
    EXPECT_FALSE(in.overrun());
    EXPECT_EQ(std::string(h.signature.data(), 8), "ABCDEFGH");
    EXPECT_EQ(h.headerMark, -2);
    EXPECT_EQ(std::string(h.folder.data(), 4), "fold");
    EXPECT_EQ(h.comment[0], 'c');
    EXPECT_EQ(h.entryCount, 2);
    EXPECT_EQ(h.dataOffset, 0x40302010);
    EXPECT_EQ(std::string(h.varName.data(), 8), std::string("ab\0xyz12", 8));
    EXPECT_EQ(VarNameText(h), "ab");
    EXPECT_EQ(h.varType, 0x12);
    EXPECT_EQ(h.varAttribute, 0x34);
    EXPECT_EQ(h.reserved, 0x7FFF);
    EXPECT_EQ(h.fileSize, static_cast<std::int32_t>(0x83020100));
    EXPECT_EQ(h.entryMarker, kEntryMarker);
    EXPECT_EQ(h.dataPrefix, 0x04030201);
    EXPECT_EQ(in.u8(), 0x99);

    // A name of eight characters has no NUL and shows whole.
    Ti89Header full = MakeVariableHeader("abcdefgh", kLevelVarType, 0);
    EXPECT_EQ(VarNameText(full), "abcdefgh");

    // A header cut short reads its missing bytes as 0 and says it ran over.
    auto cut = Hex("2A 2A 54 49");
    ByteReader shortIn(cut);
    const Ti89Header partial = ReadHeader(shortIn);
    EXPECT_TRUE(shortIn.overrun());
    EXPECT_EQ(partial.headerMark, 0);
    EXPECT_EQ(partial.signature[3], 'I');
}

TEST(WordTransfer, ReadsAndWritesBigEndianWords) {
    const struct {
        const char* hex;
        std::int16_t value;
    } cases[] = {{"01 2C", 300},   {"FF FE", -2}, {"80 00", -32768},
                 {"7F FF", 32767}, {"FF FF", -1}, {"00 00", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const auto bytes = Hex(c.hex);
        ByteReader in(bytes);
        EXPECT_EQ(ReadWordBE(in), c.value);
        EXPECT_EQ(in.pos(), 2u);

        ByteWriter out;
        WriteWordBE(out, c.value);
        EXPECT_EQ(out.bytes(), bytes);
    }
}

}  // namespace
}  // namespace vorin::testing
