#include "formats/Ti89Header.h"

#include <algorithm>
#include <cstring>

namespace vorin {

namespace {
template <std::size_t N>
void ReadChars(ByteReader& in, std::array<char, N>& field) {
    for (auto& c : field) c = static_cast<char>(in.u8());
}
template <std::size_t N>
void WriteChars(ByteWriter& out, const std::array<char, N>& field) {
    for (char c : field) out.u8(static_cast<std::uint8_t>(c));
}
}  // namespace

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

Ti89Header MakeVariableHeader(std::string_view varName, std::uint8_t varType,
                              std::int32_t fileSize) {
    Ti89Header h;
    std::memcpy(h.signature.data(), "**TI89**", 8);
    h.headerMark = 1;
    h.entryCount = 1;
    h.dataOffset = kLevelDataOffset;
    std::copy_n(varName.begin(), std::min(varName.size(), h.varName.size()), h.varName.begin());
    h.varType = varType;
    h.fileSize = fileSize;
    h.entryMarker = kEntryMarker;
    return h;
}

std::string_view VarNameText(const Ti89Header& header) {
    const auto end = std::find(header.varName.begin(), header.varName.end(), '\0');
    return {header.varName.data(), static_cast<std::size_t>(end - header.varName.begin())};
}

std::uint16_t VariableChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = kTi89HeaderSize; i < bytes.size(); ++i) sum += bytes[i];
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

}  // namespace vorin
