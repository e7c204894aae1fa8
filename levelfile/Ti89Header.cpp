#include "levelfile/Ti89Header.h"

#include <algorithm>
#include <cstring>

namespace vorin::levelfile {

namespace {
template <std::size_t N>
void ReadChars(platform::ByteReader& in, std::array<char, N>& field) {
    for (auto& c : field) c = static_cast<char>(in.u8());
}
template <std::size_t N>
void WriteChars(platform::ByteWriter& out, const std::array<char, N>& field) {
    for (char c : field) out.u8(static_cast<std::uint8_t>(c));
}
}  // namespace

Ti89Header ReadHeader(platform::ByteReader& in) {
    Ti89Header h;
    ReadChars(in, h.Signature);
    h.HeaderMark = in.le16();
    ReadChars(in, h.Folder);
    ReadChars(in, h.Comment);
    h.EntryCount = in.le16();
    h.DataOffset = in.le32();
    ReadChars(in, h.VarName);
    h.VarType = in.u8();
    h.VarAttribute = in.u8();
    h.Reserved = in.le16();
    h.FileSize = in.le32();
    h.EntryMarker = in.le16();
    h.DataPrefix = in.le32();
    return h;
}

void WriteHeader(platform::ByteWriter& out, const Ti89Header& h) {
    WriteChars(out, h.Signature);
    out.le16(h.HeaderMark);
    WriteChars(out, h.Folder);
    WriteChars(out, h.Comment);
    out.le16(h.EntryCount);
    out.le32(h.DataOffset);
    WriteChars(out, h.VarName);
    out.u8(h.VarType);
    out.u8(h.VarAttribute);
    out.le16(h.Reserved);
    out.le32(h.FileSize);
    out.le16(h.EntryMarker);
    out.le32(h.DataPrefix);
}

Ti89Header MakeVariableHeader(std::string_view varName, std::uint8_t varType,
                              std::int32_t fileSize) {
    Ti89Header h;
    std::memcpy(h.Signature.data(), "**TI89**", 8);
    h.HeaderMark = 1;
    h.EntryCount = 1;
    h.DataOffset = kLevelDataOffset;
    std::copy_n(varName.begin(), std::min(varName.size(), h.VarName.size()), h.VarName.begin());
    h.VarType = varType;
    h.FileSize = fileSize;
    h.EntryMarker = kEntryMarker;
    return h;
}

std::string_view VarNameText(const Ti89Header& header) {
    const auto end = std::find(header.VarName.begin(), header.VarName.end(), '\0');
    return {header.VarName.data(), static_cast<std::size_t>(end - header.VarName.begin())};
}

}  // namespace vorin::levelfile
