#pragma once
// A TI-89 single-variable file: the header (Ti89Header.h), the variable's data from its
// length word on, and the standard checksum. A group file is made of such variables.

#include <QString>
#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "formats/ti89/Ti89Header.h"

namespace vorin {

inline constexpr std::uint8_t kFolderEntryType = 0x1F;
inline constexpr std::uint8_t kArchivedAttribute = 3;
// A variable's data counts itself in a 16-bit length word: with its header and
// checksum, a single-variable file is no larger than this.
inline constexpr std::size_t kMaxVariableData = 2 + 0xFFFF;
inline constexpr std::size_t kMaxVariableFileBytes =
    kTi89HeaderSize + kMaxVariableData + kChecksumSize;

using NameField = std::array<char, 8>;
using CommentField = std::array<char, 40>;

// A variable as a group holds it and as its single-variable file carries it.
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

// A field as libtifiles2 reads and writes it: its text up to the first NUL, NUL-padded.
template <std::size_t N>
std::array<char, N> Normalised(const std::array<char, N>& field) {
    std::array<char, N> out{};
    const std::string_view text = TextToFirstNul(field);
    std::copy(text.begin(), text.end(), out.begin());
    return out;
}
// "folder\name", or "name" for a variable without a folder.
std::string FullName(const GroupVariable& variable);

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

// A single-variable file whose data end at dataEnd (past DataLength, within the file), sealed
// as link software reads it: the size field and DataLength count those data and the standard
// checksum follows them. The rest of the header stays as it was; nothing after dataEnd is kept.
std::vector<std::uint8_t> SealVariableFile(std::span<const std::uint8_t> file, std::size_t dataEnd);

// The single-variable file of a group's variable, as TiLP ungroups it: the
// variable's folder in the header, the group's comment, the standard checksum.
std::vector<std::uint8_t> EncodeVariableFile(const GroupVariable& variable,
                                             const CommentField& comment);

}  // namespace vorin
