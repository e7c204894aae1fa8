#pragma once
// TI-89 group files (.89g): several variables in one file, as TiLP sends them
// to the calculator in one transfer. The header of a single-variable file, then
// a table of 16-byte entries (each folder, followed by its variables), the end
// offset, and one data block per variable: four zero bytes, the variable's data
// from its length word on, and its checksum. Reader and writer side by side.

#include <QString>
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vorin {

inline constexpr std::uint8_t kFolderEntryType = 0x1F;
inline constexpr std::uint8_t kArchivedAttribute = 3;
inline constexpr std::size_t kGroupTableOffset = 60;
inline constexpr std::size_t kGroupEntryBytes = 16;
// The end offset and the entry marker after the table; then four zero bytes open each block.
inline constexpr std::size_t kGroupTableTrailer = 6;
inline constexpr std::size_t kVariableBlockPrefix = 4;
// The entry count is a 16-bit word, folders included.
inline constexpr std::size_t kMaxGroupEntries = 0xFFFF;
// TiLP reads no group or variable file of 8 MiB or more.
inline constexpr std::size_t kMaxGroupFileBytes = (std::size_t{8} << 20) - 1;
// A variable's data counts itself in a 16-bit length word: with its header and
// checksum, a single-variable file is no larger than this.
inline constexpr std::size_t kMaxVariableData = 2 + 0xFFFF;
inline constexpr std::size_t kMaxVariableFileBytes = 86 + kMaxVariableData + 2;

using NameField = std::array<char, 8>;
using CommentField = std::array<char, 40>;

struct GroupVariable {
    NameField folder{};  // NUL-padded; empty: the calculator's current folder
    NameField name{};
    std::uint8_t type = 0;
    std::uint8_t attribute = 0;  // 0 in RAM, 1 locked, 3 archived
    // From the data length word (offset 86 of its single-variable file) to the
    // byte before the checksum.
    std::vector<std::uint8_t> data;
    std::uint16_t storedChecksum = 0;  // as the file holds it
};

struct GroupContent {
    NameField folder{};  // the header's folder
    CommentField comment{};
    std::vector<GroupVariable> variables;  // in file order
};

// The standard checksum of a variable's data: its bytes summed modulo 65536.
std::uint16_t DataChecksum(std::span<const std::uint8_t> data);

// A name field up to its first NUL byte, as a reader of the field sees it.
std::string_view FieldText(const NameField& field);
// "folder\name", or "name" for a variable without a folder.
std::string FullName(const GroupVariable& variable);

// The variables of a group file (a single-variable file reads as a group of
// one), or what is wrong and where: a header cut short, an entry count the file
// has no room for, a table entry that points outside the file, before the end
// of the table, or into the block of another variable, an entry larger than a
// variable holds.
std::expected<GroupContent, QString> DecodeGroupFile(std::span<const std::uint8_t> bytes);

// The group file of the variables, laid out as libtifiles2 lays it out: the
// folders in the order in which they first come, each followed by its variables
// in their order; one variable alone makes a single-variable file. Names and the
// comment are written as text, NUL-padded; the attribute as it is. Refuses an
// empty group, two variables with the same folder and name, and a group past
// the entry count or the size a group file can hold.
std::expected<std::vector<std::uint8_t>, QString> EncodeGroupFile(const GroupContent& group);

// The first two variables with the same folder and name, by index.
std::optional<std::pair<std::size_t, std::size_t>> FindDuplicate(
    std::span<const GroupVariable> variables);

struct VariableFileError {
    enum class Kind {
        NotVariable,  // no header, a group, cut short
        SizeField,    // the size field does not count the file
        Checksum,     // the checksum is wrong or missing
    };
    Kind kind;
    QString reason;
};

// The one variable of a single-variable file and the file's comment, or why the
// file is not a whole single-variable file.
struct VariableFile {
    GroupVariable variable;
    CommentField comment{};
};
std::expected<VariableFile, VariableFileError> DecodeVariableFile(
    std::span<const std::uint8_t> bytes);

// The single-variable file of a group's variable, as TiLP ungroups it: the
// variable's folder in the header, the group's comment, the standard checksum.
std::vector<std::uint8_t> EncodeVariableFile(const GroupVariable& variable,
                                             const CommentField& comment);

// The name TiLP gives the file of a variable: "folder.name.89y", or "name.89y"
// without a folder, with the extension of its type. Slashes, backslashes, dots,
// control bytes and characters with no file-name form become "_", and an empty
// part "_", so the name never leaves the folder it is written into and never
// hides.
QString VariableFileName(const GroupVariable& variable);

}  // namespace vorin
