// TI-89 single-variable files, as a group's variables are taken in and given out.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LevelFiles.h"
#include "TestSupport.h"
#include "formats/ti89/VariableFile.h"

namespace vorin::testing {
namespace {

TEST(GroupFile, TakesOnlyWholeSingleVariableFiles) {
    using Kind = VariableFileError::Kind;
    const std::vector<std::uint8_t> whole = Hex(WorkedExampleHex());
    using Patch = std::function<void(std::vector<std::uint8_t>&)>;
    const struct {
        const char* what;
        Patch patch;
        Kind kind;
        const char* message;
    } cases[] = {
        {"sprites without a header", [](auto& b) { b.assign(3968, 0x11); }, Kind::NotVariable,
         "it is not a TI-89 variable file: it has no TI-89 header (it does not begin with "
         "\"**TI89**\")"},
        {"cut", [](auto& b) { b.resize(80); }, Kind::NotVariable,
         "the file ends after 80 bytes, before the end of a TI-89 variable file's header and "
         "checksum (88 bytes)"},
        {"a group", [](auto& b) { b[58] = 2; }, Kind::NotVariable,
         "its entry count (bytes 58 to 59) is 2: it is a group file, not a single-variable "
         "file"},
        {"data elsewhere", [](auto& b) { b[60] = 0x60; }, Kind::NotVariable,
         "its data offset (bytes 60 to 63) is 96, not 82"},
        {"size field", [](auto& b) { b[76] = 0x74; }, Kind::SizeField,
         "its size field (bytes 76 to 79) says 116 bytes, but the file has 118"},
        {"checksum", [](auto& b) { b.back() = 0x02; }, Kind::Checksum,
         "its last two bytes, where the checksum stands, hold 0x022B, but its data sum to "
         "0x012B: the checksum is wrong or missing"},
        {"no checksum", [](auto& b) { b = WithoutChecksum(b); }, Kind::Checksum,
         "its last two bytes, where the checksum stands, hold 0x0103, but its data sum to "
         "0x0127: the checksum is wrong or missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = whole;
        c.patch(bytes);
        const auto read = DecodeVariableFile(bytes);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, c.kind);
        EXPECT_EQ(read.error().reason, QString::fromUtf8(c.message));
    }
    const auto read = DecodeVariableFile(whole);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->variable.data, std::vector<std::uint8_t>(whole.begin() + 86, whole.end() - 2));
    EXPECT_EQ(EncodeVariableFile(read->variable, read->comment), whole);
}

TEST(VariableFile, SealCountsTheDataAndAddsTheChecksum) {
    const std::vector<std::uint8_t> whole = Hex(WorkedExampleHex());
    // The checksum gone, the size field and DataLength off, a byte after the data, and a
    // header field that sealing leaves as it is.
    std::vector<std::uint8_t> file(whole.begin(), whole.end() - 2);
    file[76] = 0x74;
    file[87] = 0x05;
    file[72] = 0x0C;
    file.push_back(0xEE);
    std::vector<std::uint8_t> sealed = whole;
    sealed[72] = 0x0C;
    EXPECT_EQ(SealVariableFile(file, whole.size() - 2), sealed);
}

}  // namespace
}  // namespace vorin::testing
