/*
 * Turns the bytes of a one-variable file into a GroupVariable and back, and rebuilds such a file
 * around data that end at a given offset. DecodeVariableFile refuses at the first check that
 * fails, while SealVariableFile and EncodeVariableFile check nothing and compute the size field
 * and the sum anew. In all three the data begin with their own length word, which is stored high
 * byte first, while the header's numbers and the checksum are stored low byte first.
 */
#include "formats/ti89/VariableFile.h"

#include <algorithm>

#include "formats/ti89/ByteCursor.h"
#include "formats/ti89/Ti89Header.h"
#include "formats/ti89/WordTransfer.h"
#include "system/DisplayText.h"

namespace vorin {
namespace {

// The smallest single-variable file: its header and a checksum.
constexpr std::size_t kMinVariableFile = kTi89HeaderSize + kChecksumSize;

}  // namespace

std::string FullName(const GroupVariable& variable) {
    // A name of 8 characters fills its field and leaves no NUL, so the field can't be read as a C
    // string.
    const std::string_view folder = TextToFirstNul(variable.folder);
    const std::string_view name = TextToFirstNul(variable.name);
    if (folder.empty()) return std::string(name);
    return std::string(folder) + '\\' + std::string(name);
}

// The order of the checks matters: the size is tested before the header is read and the data are
// cut out, and the sum comes last because it needs the copied data.
std::expected<VariableFile, VariableFileError> DecodeVariableFile(
    std::span<const std::uint8_t> bytes) {
    using Kind = VariableFileError::Kind;
    auto refuse = [](Kind kind, const QString& reason) {
        return std::unexpected(VariableFileError{kind, reason});
    };
    const std::size_t size = bytes.size();
    if (!HasTi89Signature(bytes))
        return refuse(Kind::NotVariable,
                      QStringLiteral("it is not a TI-89 variable file: it has no TI-89 header "
                                     "(it does not begin with \"%1\")")
                          .arg(QLatin1String(kTi89Signature)));
    // With at least 88 bytes, the range copied into the data below can't run backwards; at exactly
    // 88 it is empty.
    if (size < kMinVariableFile)
        return refuse(Kind::NotVariable,
                      QStringLiteral("the file ends after %1 bytes, before the end of a TI-89 "
                                     "variable file's header and checksum (%2 bytes)")
                          .arg(size)
                          .arg(kMinVariableFile));
    ByteReader in(bytes);
    const Ti89Header h = ReadHeader(in);
    if (h.entryCount != 1)
        return refuse(Kind::NotVariable,
                      QStringLiteral("its entry count (bytes 58 to 59) is %1: it is a group "
                                     "file, not a single-variable file")
                          .arg(static_cast<std::uint16_t>(h.entryCount)));
    if (h.varType == kFolderEntryType)
        return refuse(Kind::NotVariable,
                      QStringLiteral("its one entry is a folder, not a variable"));
    if (h.dataOffset != kLevelDataOffset)
        return refuse(Kind::NotVariable,
                      QStringLiteral("its data offset (bytes 60 to 63) is %1, not %2")
                          .arg(static_cast<std::uint32_t>(h.dataOffset))
                          .arg(kLevelDataOffset));
    // Taken as unsigned, a field of FF FF FF FF counts as 4294967295 in the comparison and the
    // message, not as -1.
    if (static_cast<std::uint32_t>(h.fileSize) != size)
        return refuse(Kind::SizeField,
                      QStringLiteral("its size field (bytes 76 to 79) says %1 bytes, but the "
                                     "file has %2")
                          .arg(static_cast<std::uint32_t>(h.fileSize))
                          .arg(size));
    VariableFile file;
    GroupVariable& v = file.variable;
    // Bytes behind the first NUL are dropped, so equal names give equal arrays.
    v.folder = Normalised(h.folder);
    v.name = Normalised(h.varName);
    v.type = h.varType;
    v.attribute = h.varAttribute;
    // A file of 100 bytes gives the 12 bytes from 86 to 97; 98 and 99 are the checksum.
    v.data.assign(bytes.begin() + kTi89HeaderSize, bytes.end() - kChecksumSize);
    // Low byte first: 2B 01 is 0x012B.
    v.storedChecksum = static_cast<std::uint16_t>(bytes[size - 2] | bytes[size - 1] << 8);
    // Kept byte for byte; EncodeVariableFile normalises it on writing.
    file.comment = h.comment;
    const std::uint16_t sum = VariableChecksum(v.data);
    if (sum != v.storedChecksum)
        return refuse(Kind::Checksum,
                      QStringLiteral("its last two bytes, where the checksum stands, hold "
                                     "%1, but its data sum to %2: the checksum is wrong or "
                                     "missing")
                          .arg(Hex16(v.storedChecksum), Hex16(sum)));
    return file;
}

// A dataEnd below 88 would make the subtractions here wrap around. With dataEnd 100, the size
// field becomes 102 and the length word 12.
std::vector<std::uint8_t> SealVariableFile(std::span<const std::uint8_t> file,
                                           std::size_t dataEnd) {
    ByteReader in(file);
    Ti89Header header = ReadHeader(in);
    header.fileSize = static_cast<std::int32_t>(dataEnd + kChecksumSize);
    ByteWriter out;
    out.reserve(dataEnd + kChecksumSize);
    WriteHeader(out, header);
    constexpr std::size_t kDataStart = kDataLengthOffset + 2;
    WriteWordBE(out, static_cast<std::int16_t>(dataEnd - kDataStart));
    out.write(file.data() + kDataStart, dataEnd - kDataStart);
    // Summed over the output, not the input, so that the new length word counts; this must happen
    // before the checksum itself is appended.
    out.le16(static_cast<std::int16_t>(VariableChecksum(VariableData(out.bytes()))));
    return out.take();
}

std::vector<std::uint8_t> EncodeVariableFile(const GroupVariable& variable,
                                             const CommentField& comment) {
    const std::size_t size = kTi89HeaderSize + variable.data.size() + kChecksumSize;
    Ti89Header h = MakeVariableHeader(TextToFirstNul(variable.name), variable.type,
                                      static_cast<std::int32_t>(size));
    // MakeVariableHeader leaves the folder and comment empty and takes no attribute, so they are
    // filled in here.
    h.folder = Normalised(variable.folder);
    h.comment = Normalised(comment);
    h.varAttribute = variable.attribute;
    ByteWriter out;
    out.reserve(size);
    WriteHeader(out, h);
    out.write(variable.data.data(), variable.data.size());
    // The sum comes from the data; storedChecksum is not consulted.
    out.le16(static_cast<std::int16_t>(VariableChecksum(variable.data)));
    return out.take();
}

}  // namespace vorin
