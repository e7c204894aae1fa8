/*
 * Reads, builds and writes the fixed header of a TI-89 variable file, sums its data, and describes
 * how a given file departs from a well-formed one. ReadHeader and WriteHeader walk the same fields
 * in the same order, and MakeVariableHeader supplies the values a save writes. For a diagnosis,
 * InspectShape gathers the facts into a FileShape, and HeaderFaults turns that into messages, with
 * ChecksumFault wording the checksum's part.
 */
#include "formats/ti89/Ti89Header.h"

#include <algorithm>

#include "system/DisplayText.h"

namespace vorin {

// The order of the reads is the file layout, so it must change together with WriteHeader. No
// length is tested here; ReadLevelHeader does that before it calls.
Ti89Header ReadHeader(ByteReader& in) {
    Ti89Header h;
    ReadChars(in, h.signature);
    h.headerMark = in.le16();
    ReadChars(in, h.folder);
    ReadChars(in, h.comment);
    h.entryCount = in.le16();
    h.dataOffset = in.le32();
    ReadChars(in, h.varName);
    h.varType = in.u8();
    h.varAttribute = in.u8();
    h.reserved = in.le16();
    h.fileSize = in.le32();
    h.entryMarker = in.le16();
    h.dataPrefix = in.le32();
    return h;
}

void WriteHeader(ByteWriter& out, const Ti89Header& h) {
    WriteChars(out, h.signature);
    out.le16(h.headerMark);
    WriteChars(out, h.folder);
    WriteChars(out, h.comment);
    out.le16(h.entryCount);
    out.le32(h.dataOffset);
    WriteChars(out, h.varName);
    out.u8(h.varType);
    out.u8(h.varAttribute);
    out.le16(h.reserved);
    out.le32(h.fileSize);
    out.le16(h.entryMarker);
    out.le32(h.dataPrefix);
}

// Fields not set here, such as folder and comment, keep the defaults of Ti89Header.
Ti89Header MakeVariableHeader(std::string_view varName, std::uint8_t varType,
                              std::int32_t fileSize) {
    Ti89Header h;
    h.signature = kTi89SignatureField;
    h.headerMark = 1;
    h.entryCount = 1;
    h.dataOffset = kLevelDataOffset;
    // A longer name is cut to the field. One that fills it leaves no room for a NUL, which
    // TextToFirstNul allows for.
    std::copy_n(varName.begin(), std::min(varName.size(), h.varName.size()), h.varName.begin());
    h.varType = varType;
    h.fileSize = fileSize;
    h.entryMarker = kEntryMarker;
    return h;
}

bool HasTi89Signature(std::span<const std::uint8_t> bytes) {
    // The length test must come first, because std::equal is given no end for bytes. The cast
    // matters where char is signed: a byte of 0x80 or more would otherwise never match.
    return bytes.size() >= kTi89SignatureSize &&
           std::equal(kTi89SignatureField.begin(), kTi89SignatureField.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// A field without a NUL is returned whole. The view points into the field, so it must not outlive
// it.
std::string_view TextToFirstNul(std::span<const char> field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

std::string_view VarNameText(const Ti89Header& header) {
    return TextToFirstNul(header.varName);
}

QString Latin1Text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::uint16_t VariableChecksum(std::span<const std::uint8_t> data) {
    std::uint32_t sum = 0;
    for (const std::uint8_t b : data) sum += b;
    // Keeps the sum modulo 65536: a total of 65541 gives 5.
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::span<const std::uint8_t> VariableData(std::span<const std::uint8_t> file) {
    // subspan needs an offset within the file, so a file shorter than the header gives an empty
    // span.
    return file.subspan(std::min(kDataLengthOffset, file.size()));
}

// The caller must pass at least the header and DataLength, and a dataEnd from kDataLengthOffset up
// to the file's size. Otherwise the indexing, first() or the subtraction below goes out of range.
FileShape InspectShape(std::span<const std::uint8_t> bytes, std::size_t dataEnd) {
    FileShape shape;
    shape.fileSize = bytes.size();
    shape.dataEnd = dataEnd;
    ByteReader in(bytes);
    const Ti89Header header = ReadHeader(in);
    // Seen as unsigned, a size field with its top bit set shows as a huge size and not a negative
    // one.
    shape.sizeField = static_cast<std::uint32_t>(header.fileSize);
    shape.signature = header.signature;
    shape.entryCount = header.entryCount;
    shape.dataOffset = header.dataOffset;
    shape.varType = header.varType;
    // Big-endian and widened to int, so the value is 0 to 65535 even though a save stays within
    // 32767.
    shape.dataLengthField = bytes[kDataLengthOffset] << 8 | bytes[kDataLengthOffset + 1];
    shape.computed = VariableChecksum(VariableData(bytes.first(shape.dataEnd)));
    const std::size_t after = shape.fileSize - shape.dataEnd;
    if (after == 0) {
        shape.checksum = FileShape::Checksum::Missing;
    } else if (after == 1) {
        shape.checksum = FileShape::Checksum::Cut;
    } else {
        // Low byte first, as EncodeLevelFile writes it: the bytes 34 12 give 0x1234.
        shape.stored =
            static_cast<std::uint16_t>(bytes[shape.dataEnd] | bytes[shape.dataEnd + 1] << 8);
        shape.checksum = shape.stored == shape.computed ? FileShape::Checksum::Matching
                                                        : FileShape::Checksum::Wrong;
        // With 5 bytes after the data, 2 are the checksum and 3 are trailing.
        shape.trailing = after - kChecksumSize;
    }
    return shape;
}

// An empty string means that the checksum matches; HeaderFaults relies on this to add no entry.
QString ChecksumFault(const FileShape& shape) {
    switch (shape.checksum) {
        case FileShape::Checksum::Missing:
            return QStringLiteral("the checksum is missing");
        case FileShape::Checksum::Cut:
            return QStringLiteral("the checksum is cut: one byte follows the codes, not two");
        case FileShape::Checksum::Wrong:
            return QStringLiteral("the checksum is %1, but the data sums to %2")
                .arg(Hex16(shape.stored), Hex16(shape.computed));
        case FileShape::Checksum::Matching:
            break;
    }
    return {};
}

// Collects every fault instead of stopping at the first; an empty list means none was found.
QStringList HeaderFaults(const FileShape& shape) {
    QStringList faults;
    // Serves as the pattern, so the expected values are the ones a save writes. Its empty name and
    // size of 0 are not compared.
    const Ti89Header sound = MakeVariableHeader({}, kLevelVarType, 0);
    if (shape.signature != sound.signature)
        faults << QStringLiteral("the signature is \"%1\", not \"%2\"")
                      .arg(QString::fromLatin1(shape.signature.data(), 8),
                           QString::fromLatin1(sound.signature.data(), 8));
    if (shape.entryCount != sound.entryCount)
        faults << QStringLiteral("the header counts %1 entries, not 1").arg(shape.entryCount);
    if (shape.dataOffset != sound.dataOffset)
        faults << QStringLiteral("the data offset is %1, not %2")
                      .arg(shape.dataOffset)
                      .arg(sound.dataOffset);
    if (shape.varType != kLevelVarType)
        faults << QStringLiteral("the type is %1, not %2 (a level)")
                      .arg(Hex8(shape.varType), Hex8(kLevelVarType));
    if (!shape.dataLengthCounts())
        faults << QStringLiteral("DataLength says %1, but the level data take %2")
                      .arg(ByteCount(shape.dataLengthField), ByteCount(shape.dataLength()));
    if (const QString checksum = ChecksumFault(shape); !checksum.isEmpty()) faults << checksum;
    if (!shape.sizeFieldCounts())
        faults << QStringLiteral("the size field says %1, but the file with its checksum has %2")
                      .arg(ByteCount(shape.sizeField))
                      .arg(shape.wholeSize());
    return faults;
}

}  // namespace vorin
