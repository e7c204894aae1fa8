#pragma once
// TI-89 group files (.89g): several variables in one file, as TiLP sends them
// to the calculator in one transfer. The header of a single-variable file, then
// a table of 16-byte entries (each folder, followed by its variables), the end
// offset, and one data block per variable: four zero bytes, the variable's data
// from its length word on, and its checksum. Reader and writer side by side.

#include <QString>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "formats/ti89/VariableFile.h"

namespace vorin {

inline constexpr std::size_t kGroupTableOffset = 60;
inline constexpr std::size_t kGroupEntryBytes = 16;
// The end offset and the entry marker after the table; then four zero bytes open each block.
inline constexpr std::size_t kGroupTableTrailer = 6;
inline constexpr std::size_t kVariableBlockPrefix = 4;
// The entry count is a 16-bit word, folders included.
inline constexpr std::size_t kMaxGroupEntries = 0xFFFF;
// TiLP reads no group or variable file of 8 MiB or more.
inline constexpr std::size_t kMaxGroupFileBytes = (std::size_t{8} << 20) - 1;

struct GroupContent {
    NameField folder{};  // the header's folder
    CommentField comment{};
    std::vector<GroupVariable> variables;  // in file order
};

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

}  // namespace vorin
