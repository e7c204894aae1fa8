// TI-89 group files: the layout written, and the tables that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "LevelFiles.h"
#include "TestSupport.h"
#include "VariableFixtures.h"
#include "formats/ti89/GroupFile.h"

namespace vorin::testing {
namespace {

using namespace vorin;

// a and c in no folder, b archived in "main": the folders come in the order they first
// come, each with its own variables after it.
GroupContent ThreeVariables() {
    // The given order is a, b, c but the file holds a, c, b, so a writer that kept the given order
    // would fail the byte comparison.
    GroupContent g;
    g.variables = {Variable("", "a", 0x1C, Hex("00 02 AB CD")),
                   Variable("main", "b", 0x0C, Hex("00 01 05"), kArchivedAttribute),
                   Variable("", "c", 0x1C, Hex("00 00"))};
    return g;
}

// Spells a name field for Hex: the characters, then zeros up to eight bytes, each followed by a
// space so that more hex can be appended directly. "main" gives 6D 61 69 6E 00 00 00 00.
std::string Name(const char* text) {
    std::string hex;
    for (int i = 0; i < 8; ++i) {
        const auto c =
            static_cast<unsigned char>(i < static_cast<int>(std::strlen(text)) ? text[i] : 0);
        hex += QString::number(c, 16).rightJustified(2, u'0').toStdString() + ' ';
    }
    return hex;
}

// The offsets follow from the sizes: 60 header bytes, five entries of 16 and six bytes for the end
// offset and A5 5A put the first block at 146, or 92 hex. A block is four zero bytes, the data and
// a checksum, low byte first, so a takes 4 + 4 + 2 = 10 bytes and c starts at 156. A folder entry
// repeats the offset of its first variable. For a, 00 + 02 + AB + CD = 17A is stored as 7A 01.
std::string ThreeVariablesHex() {
    return "2A 2A 54 49 38 39 2A 2A 01 00" + RepeatHex("00", 48) + "05 00" +
           // offset, name, type, attribute, and a folder's count of variables
           "92 00 00 00" + Name("") + "1F 00 02 00" +   //
           "92 00 00 00" + Name("a") + "1C 00 00 00" +  //
           "9C 00 00 00" + Name("c") + "1C 00 00 00" +  //
           "A4 00 00 00" + Name("main") + "1F 00 01 00" + "A4 00 00 00" + Name("b") +
           "0C 03 00 00" +
           "AD 00 00 00 A5 5A"
           "00 00 00 00 00 02 AB CD 7A 01"
           "00 00 00 00 00 00 00 00"
           "00 00 00 00 00 01 05 06 00";
}

TEST(GroupFile, WritesTheLayoutOfTiLPAndReadsItBack) {
    const auto bytes = EncodeGroupFile(ThreeVariables());
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    EXPECT_EQ(*bytes, Hex(ThreeVariablesHex()));

    const auto read = DecodeGroupFile(*bytes);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->variables.size(), 3u);
    const char* names[] = {"a", "c", "b"};  // in file order
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(TextToFirstNul(read->variables[i].name), names[i]);
    const GroupVariable& b = read->variables[2];
    EXPECT_EQ(FullName(b), "main\\b");
    EXPECT_EQ(b.type, 0x0C);
    EXPECT_EQ(b.attribute, kArchivedAttribute);
    EXPECT_EQ(b.data, Hex("00 01 05"));
    EXPECT_EQ(b.storedChecksum, 6);
    EXPECT_EQ(FullName(read->variables[0]), "a");
    // Decoding returns a and c before b, already grouped by folder, so encoding them again must
    // give the same bytes.
    EXPECT_EQ(EncodeGroupFile(*read), bytes);
}

// With one variable the folder gets no entry: its name stands in header bytes 10 to 17, before the
// 40-byte comment. The block then starts at 60 + 16 + 6 = 82 (52 hex) and the file ends at 92 (5C
// hex).
TEST(GroupFile, OneVariableIsASingleVariableFile) {
    GroupContent g;
    g.variables = {Variable("main", "a", 0x1C, Hex("00 02 AB CD"))};
    g.comment[0] = 'c';
    const std::vector<std::uint8_t> single =
        Hex("2A 2A 54 49 38 39 2A 2A 01 00" + Name("main") + "63" + RepeatHex("00", 39) +
            "01 00 52 00 00 00" + Name("a") + "1C 00 00 00 5C 00 00 00 A5 5A 00 00 00 00" +
            "00 02 AB CD 7A 01");
    EXPECT_EQ(EncodeGroupFile(g), single);
    EXPECT_EQ(EncodeVariableFile(g.variables[0], g.comment), single);
    const auto read = DecodeGroupFile(single);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->variables.size(), 1u);
    EXPECT_EQ(FullName(read->variables[0]), "main\\a");
    const auto file = DecodeVariableFile(single);
    ASSERT_TRUE(file) << file.error().reason.toStdString();
    EXPECT_EQ(file->variable.data, Hex("00 02 AB CD"));
    EXPECT_EQ(file->comment, g.comment);
}

// Writes v low byte first, as the table stores its offsets: 255 becomes FF 00 00 00. The caller
// picks a position with four bytes left in b.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The entries start at bytes 60, 76, 92, 108 and 124, and the end offset at 140. A block ends
// where the next one starts, so a wrong offset can be reported for the entry before it: moving
// entry 3 to 150 leaves entry 2 only bytes 146 to 149.
TEST(GroupFile, RefusesTablesThatGoWrongAndSaysWhere) {
    using Patch = std::function<void(std::vector<std::uint8_t>&)>;
    const struct {
        const char* what;
        Patch patch;
        const char* message;
    } cases[] = {
        {"cut in the header", [](auto& b) { b.resize(59); },
         "the file ends after 59 bytes, inside the header (bytes 0 to 59)"},
        {"no header", [](auto& b) { b[0] = 'X'; },
         "it is not a TI-89 file: it has no TI-89 header (it does not begin with \"**TI89**\")"},
        {"no entries", [](auto& b) { b[58] = 0; }, "its entry count (bytes 58 to 59) is 0"},
        {"more entries than room", [](auto& b) { b[58] = 200; },
         "its entry count (bytes 58 to 59) is 200, but the file of 173 bytes has room for at "
         "most 6 entries"},
        {"past the end", [](auto& b) { Put32(b, 76, 255); },
         "entry 2 of the table (bytes 76 to 91) points to byte 255, past the end of the file "
         "of 173 bytes"},
        {"into the table", [](auto& b) { Put32(b, 76, 100); },
         "entry 2 of the table (bytes 76 to 91) points to byte 100, inside the entry table "
         "(which ends at byte 145)"},
        {"into the block before", [](auto& b) { Put32(b, 124, 160); },
         "entry 5 of the table (bytes 124 to 139) points to byte 160, inside the block of the "
         "variable before it (which ends at byte 163)"},
        {"no room for the checksum", [](auto& b) { Put32(b, 92, 150); },
         "entry 2 of the table (bytes 76 to 91) has its block from byte 146 to byte 149, which "
         "leaves no room for its checksum"},
        {"end past the end", [](auto& b) { Put32(b, 140, 511); },
         "its end offset (bytes 140 to 143) is 511, past the end of the file of 173 bytes"},
        {"a block past the end", [](auto& b) { b.resize(170); },
         "its end offset (bytes 140 to 143) is 173, past the end of the file of 170 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case patches a fresh copy, so the damage of one does not reach the next.
        std::vector<std::uint8_t> bytes = Hex(ThreeVariablesHex());
        c.patch(bytes);
        const auto read = DecodeGroupFile(bytes);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), QString::fromUtf8(c.message));
    }
    // A folder entry in place of the one variable.
    std::vector<std::uint8_t> folderOnly =
        EncodeVariableFile(Variable("", "a", 0x1C, Hex("00 00")), CommentField{});
    // Byte 72 is the type of the first entry, after 60 header bytes, four of offset and eight of
    // name.
    folderOnly[72] = kFolderEntryType;
    EXPECT_EQ(DecodeGroupFile(folderOnly).error(),
              QStringLiteral("its one entry is a folder, with no variable"));
}

TEST(GroupFile, RefusesGroupsItCannotWrite) {
    GroupContent twice = ThreeVariables();
    // The message counts from one in the order given, not in file order, where the first c comes
    // second.
    twice.variables.push_back(Variable("", "c", 0x1C, Hex("00 00")));
    EXPECT_EQ(EncodeGroupFile(twice).error(),
              QStringLiteral("variables 3 and 4 are both \"c\", and a group holds each folder and "
                             "name once"));
    EXPECT_EQ(EncodeGroupFile(GroupContent{}).error(),
              QStringLiteral("a group holds at least one variable"));

    GroupContent many;  // 65535 variables and their folder: one entry too many
    // The numbers fit in eight characters, so no two are cut to the same name and it is the entry
    // count that gets the group refused.
    for (std::size_t i = 0; i < kMaxGroupEntries; ++i)
        many.variables.push_back(Variable("", std::to_string(i).c_str(), 0x1C, {}));
    EXPECT_EQ(EncodeGroupFile(many).error(),
              QStringLiteral("its 65535 variables and 1 folders make 65536 entries, and a group "
                             "file counts at most 65535"));

    // With 127 such variables the file would take 60 + 128 x 16 + 6 + 127 x 65541 = 8325821 bytes
    // and fit, so 128 is the smallest number of full-size variables over the limit.
    GroupContent large;
    for (int i = 0; i < 128; ++i)
        large.variables.push_back(
            Variable("", std::to_string(i).c_str(), 0x1C, std::vector<std::uint8_t>(0xFFFF)));
    // 60 + 129 entries of 16 + 6, and 128 blocks of 4 + 65535 + 2
    EXPECT_EQ(EncodeGroupFile(large).error(),
              QStringLiteral("it would take 8391378 bytes, and TiLP reads group files of at most "
                             "8388607 bytes"));
}

}  // namespace
}  // namespace vorin::testing
