#include "formats/ti89/GroupFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "formats/ti89/ByteCursor.h"
#include "formats/ti89/Ti89Header.h"
#include "system/DisplayText.h"

namespace vorin {

namespace {

constexpr std::size_t kChecksumBytes = 2;
// The smallest single-variable file: its header and a checksum.
constexpr std::size_t kMinVariableFile = kTi89HeaderSize + kChecksumBytes;

// The extensions TiLP gives the TI-89's variable types; "89?" for the others.
struct TypeExtension {
    std::uint8_t type;
    const char* extension;
};
constexpr TypeExtension kExtensions[] = {
    {0x00, "89e"}, {0x04, "89l"},   {0x06, "89m"},   {0x0A, "89c"}, {0x0B, "89t"},
    {0x0C, "89s"}, {0x0D, "89d"},   {0x0E, "89a"},   {0x10, "89i"}, {0x12, "89p"},
    {0x13, "89f"}, {0x14, "89x"},   {0x18, "89clk"}, {0x1C, "89y"}, {0x1D, "89g"},
    {0x21, "89z"}, {0x22, "89idl"}, {0x23, "89u"},   {0x24, "89k"}, {0x25, "89q"},
};

// The calculator's characters 0x80..0x94, the Greek letters a name may hold.
constexpr char16_t kGreek[] = {0x3B1, 0x3B2, 0x393, 0x3B3, 0x394, 0x3B4, 0x3B5,
                               0x3B6, 0x3B8, 0x3BB, 0x3BE, 0x3A0, 0x3C0, 0x3C1,
                               0x3A3, 0x3C3, 0x3C4, 0x3C6, 0x3C8, 0x3A9, 0x3C9};

// The character of a name byte in a file name; '_' where the byte could steer
// the path (a separator, a dot) or has no plain form. The upper half follows
// the calculator's character set, which is Latin-1 but for a few symbols.
QChar FileNameChar(std::uint8_t c) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '.') return u'_';
    if (c < 0x80) return QChar(c);
    if (c < 0x80 + std::size(kGreek)) return QChar(kGreek[c - 0x80]);
    if (c < 0xA0) return u'_';  // symbols with no single character of their own
    switch (c) {
        case 0xA0:
            return QChar(0x2026);
        case 0xA8:
            return QChar(0x221A);
        case 0xAD:
            return QChar(0x2212);
        case 0xB8:
            return QChar(0x207A);
        case 0xBC:
            return QChar(0x2202);
        case 0xBD:
            return QChar(0x222B);
        case 0xBE:
            return QChar(0x221E);
        default:
            return QChar(c);
    }
}

QString FileNamePart(const NameField& field) {
    QString part;
    for (const char c : FieldText(field)) part += FileNameChar(static_cast<std::uint8_t>(c));
    return part.isEmpty() ? QStringLiteral("_") : part;
}

// A field as libtifiles2 reads and writes it: its text, NUL-padded.
template <std::size_t N>
std::array<char, N> Normalised(const std::array<char, N>& field) {
    std::array<char, N> out{};
    const auto end = std::find(field.begin(), field.end(), '\0');
    std::copy(field.begin(), end, out.begin());
    return out;
}

template <std::size_t N>
void ReadField(ByteReader& in, std::array<char, N>& field) {
    for (char& c : field) c = static_cast<char>(in.u8());
}
template <std::size_t N>
void WriteField(ByteWriter& out, const std::array<char, N>& field) {
    for (const char c : field) out.u8(static_cast<std::uint8_t>(c));
}

std::uint32_t U32(ByteReader& in) {
    return static_cast<std::uint32_t>(in.le32());
}

QString EntryText(std::size_t index) {
    return QStringLiteral("entry %1 of the table (bytes %2 to %3)")
        .arg(index + 1)
        .arg(kGroupTableOffset + index * kGroupEntryBytes)
        .arg(kGroupTableOffset + (index + 1) * kGroupEntryBytes - 1);
}

struct TableEntry {
    std::uint32_t offset = 0;
    NameField name{};
    std::uint8_t type = 0;
    std::uint8_t attribute = 0;
};

TableEntry ReadEntry(ByteReader& in) {
    TableEntry e;
    e.offset = U32(in);
    ReadField(in, e.name);
    e.type = in.u8();
    e.attribute = in.u8();
    in.skip(2);
    return e;
}

void WriteEntry(ByteWriter& out, std::uint32_t offset, const NameField& name, std::uint8_t type,
                std::uint8_t attribute, std::uint16_t word) {
    out.le32(static_cast<std::int32_t>(offset));
    WriteField(out, Normalised(name));
    out.u8(type);
    out.u8(attribute);
    out.le16(static_cast<std::int16_t>(word));
}

// The folders of the variables in the order they first come, each with its variables.
std::vector<std::vector<std::size_t>> ByFolder(std::span<const GroupVariable> variables) {
    std::map<NameField, std::size_t> folderIndex;
    std::vector<std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const auto [at, added] =
            folderIndex.try_emplace(Normalised(variables[i].folder), members.size());
        if (added) members.emplace_back();
        members[at->second].push_back(i);
    }
    return members;
}

}  // namespace

std::uint16_t DataChecksum(std::span<const std::uint8_t> data) {
    std::uint32_t sum = 0;
    for (const std::uint8_t b : data) sum += b;
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::string_view FieldText(const NameField& field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

std::string FullName(const GroupVariable& variable) {
    const std::string_view folder = FieldText(variable.folder);
    const std::string_view name = FieldText(variable.name);
    if (folder.empty()) return std::string(name);
    return std::string(folder) + '\\' + std::string(name);
}

std::expected<GroupContent, QString> DecodeGroupFile(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    if (size < kGroupTableOffset)
        return std::unexpected(
            QStringLiteral("the file ends after %1 bytes, inside the header (bytes 0 to %2)")
                .arg(size)
                .arg(kGroupTableOffset - 1));
    if (std::memcmp(bytes.data(), kTi89Signature, 8) != 0)
        return std::unexpected(
            QStringLiteral(
                "it is not a TI-89 file: it has no TI-89 header (it does not begin with \"%1\")")
                .arg(QLatin1String(kTi89Signature)));
    ByteReader in(bytes);
    in.skip(10);
    GroupContent group;
    ReadField(in, group.folder);
    ReadField(in, group.comment);
    const std::size_t count = static_cast<std::uint16_t>(in.le16());
    const std::size_t tableEnd = kGroupTableOffset + count * kGroupEntryBytes;
    if (count == 0) return std::unexpected(QStringLiteral("its entry count (bytes 58 to 59) is 0"));
    if (tableEnd + kGroupTableTrailer > size)
        return std::unexpected(
            QStringLiteral("its entry count (bytes 58 to 59) is %1, but the file of %2 bytes "
                           "has room for at most %3")
                .arg(count)
                .arg(size)
                .arg(Counted(
                    size >= kGroupTableOffset + kGroupTableTrailer
                        ? static_cast<std::int64_t>(
                              (size - kGroupTableOffset - kGroupTableTrailer) / kGroupEntryBytes)
                        : 0,
                    "entry", "entries")));
    // The table is read whole first: a variable's block ends where the next entry points.
    std::vector<TableEntry> table(count);
    for (TableEntry& e : table) e = ReadEntry(in);
    const std::uint32_t endOffset = U32(in);
    if (endOffset > size)
        return std::unexpected(
            QStringLiteral("its end offset (bytes %1 to %2) is %3, past the end of the file "
                           "of %4 bytes")
                .arg(tableEnd)
                .arg(tableEnd + 3)
                .arg(endOffset)
                .arg(size));

    NameField folder = group.folder;
    std::size_t blocksEnd = tableEnd + kGroupTableTrailer;  // where the next block may start
    for (std::size_t i = 0; i < count; ++i) {
        const TableEntry& e = table[i];
        if (e.offset > size)
            return std::unexpected(QStringLiteral("%1 points to byte %2, past the end of the "
                                                  "file of %3 bytes")
                                       .arg(EntryText(i))
                                       .arg(e.offset)
                                       .arg(size));
        if (e.type == kFolderEntryType) {
            folder = e.name;
            continue;
        }
        const std::uint32_t next = i + 1 < count ? table[i + 1].offset : endOffset;
        if (e.offset < blocksEnd)
            return std::unexpected(
                QStringLiteral("%1 points to byte %2, inside %3 (which ends at byte %4)")
                    .arg(EntryText(i))
                    .arg(e.offset)
                    .arg(blocksEnd == tableEnd + kGroupTableTrailer
                             ? QStringLiteral("the entry table")
                             : QStringLiteral("the block of the variable before it"))
                    .arg(blocksEnd - 1));
        if (next > size || next < e.offset + kVariableBlockPrefix + kChecksumBytes)
            return std::unexpected(
                QStringLiteral("%1 has its block from byte %2 to byte %3, which %4")
                    .arg(EntryText(i))
                    .arg(e.offset)
                    .arg(static_cast<std::int64_t>(next) - 1)
                    .arg(next > size ? QStringLiteral("goes past the end of the file")
                                     : QStringLiteral("leaves no room for its checksum")));
        // What a single-variable file can hold, so that every entry read unpacks into a file
        // that packs again.
        const std::size_t dataSize = next - e.offset - kVariableBlockPrefix - kChecksumBytes;
        if (dataSize > kMaxVariableData)
            return std::unexpected(
                QStringLiteral("%1 holds %2 of data, and a variable holds at most %3 (its length "
                               "word and 65535 bytes)")
                    .arg(EntryText(i), ByteCount(static_cast<std::int64_t>(dataSize)))
                    .arg(kMaxVariableData));
        GroupVariable v;
        v.folder = Normalised(folder);
        v.name = Normalised(e.name);
        v.type = e.type;
        v.attribute = e.attribute;
        const auto data = bytes.subspan(e.offset + kVariableBlockPrefix, dataSize);
        v.data.assign(data.begin(), data.end());
        v.storedChecksum = static_cast<std::uint16_t>(bytes[next - 2] | bytes[next - 1] << 8);
        group.variables.push_back(std::move(v));
        blocksEnd = next;
    }
    if (group.variables.empty())
        return std::unexpected(
            count == 1
                ? QStringLiteral("its one entry is a folder, with no variable")
                : QStringLiteral("its %1 entries are all folders, with no variable").arg(count));
    return group;
}

std::optional<std::pair<std::size_t, std::size_t>> FindDuplicate(
    std::span<const GroupVariable> variables) {
    std::vector<std::pair<std::pair<NameField, NameField>, std::size_t>> keys;
    keys.reserve(variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i)
        keys.push_back({{Normalised(variables[i].folder), Normalised(variables[i].name)}, i});
    // Sorted, so a thousand variables cost no million comparisons; stable keeps the first pair.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::optional<std::pair<std::size_t, std::size_t>> first;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        if (keys[k].first != keys[k - 1].first) continue;
        const std::pair<std::size_t, std::size_t> pair{keys[k - 1].second, keys[k].second};
        if (!first || pair.second < first->second) first = pair;
    }
    return first;
}

std::expected<std::vector<std::uint8_t>, QString> EncodeGroupFile(const GroupContent& group) {
    const std::span<const GroupVariable> vars = group.variables;
    if (vars.empty()) return std::unexpected(QStringLiteral("a group holds at least one variable"));
    if (const auto twice = FindDuplicate(vars))
        return std::unexpected(
            QStringLiteral("variables %1 and %2 are both \"%3\", and a group holds each folder "
                           "and name once")
                .arg(twice->first + 1)
                .arg(twice->second + 1)
                .arg(QString::fromLatin1(FullName(vars[twice->first]))));
    const auto folders = ByFolder(vars);
    // One variable alone is written as a single-variable file, with no folder entry.
    const bool single = vars.size() == 1;
    const std::size_t entries = single ? 1 : vars.size() + folders.size();
    if (entries > kMaxGroupEntries)
        return std::unexpected(
            QStringLiteral("its %1 variables and %2 folders make %3 entries, and a group file "
                           "counts at most %4")
                .arg(vars.size())
                .arg(folders.size())
                .arg(entries)
                .arg(kMaxGroupEntries));
    const std::size_t tableEnd = kGroupTableOffset + entries * kGroupEntryBytes;
    std::size_t size = tableEnd + kGroupTableTrailer;
    for (const GroupVariable& v : vars)
        size += kVariableBlockPrefix + v.data.size() + kChecksumBytes;
    if (size > kMaxGroupFileBytes)
        return std::unexpected(QStringLiteral("it would take %1 bytes, and TiLP reads group files "
                                              "of at most %2 bytes")
                                   .arg(size)
                                   .arg(kMaxGroupFileBytes));

    ByteWriter out;
    out.reserve(size);
    WriteField(out, std::array<char, 8>{'*', '*', 'T', 'I', '8', '9', '*', '*'});
    out.le16(1);
    WriteField(out, Normalised(single ? vars[0].folder : group.folder));
    WriteField(out, Normalised(group.comment));
    out.le16(static_cast<std::int16_t>(static_cast<std::uint16_t>(entries)));
    auto offset = static_cast<std::uint32_t>(tableEnd + kGroupTableTrailer);
    for (const auto& members : folders) {
        // A folder's entry points where its first variable's block starts and counts its variables.
        if (!single)
            WriteEntry(out, offset, vars[members.front()].folder, kFolderEntryType, 0,
                       static_cast<std::uint16_t>(members.size()));
        for (const std::size_t i : members) {
            WriteEntry(out, offset, vars[i].name, vars[i].type, vars[i].attribute, 0);
            offset += static_cast<std::uint32_t>(kVariableBlockPrefix + vars[i].data.size() +
                                                 kChecksumBytes);
        }
    }
    out.le32(static_cast<std::int32_t>(offset));
    out.le16(kEntryMarker);
    for (const auto& members : folders)
        for (const std::size_t i : members) {
            out.le32(0);
            out.write(vars[i].data.data(), vars[i].data.size());
            out.le16(static_cast<std::int16_t>(DataChecksum(vars[i].data)));
        }
    return out.take();
}

std::expected<VariableFile, VariableFileError> DecodeVariableFile(
    std::span<const std::uint8_t> bytes) {
    using Kind = VariableFileError::Kind;
    auto refuse = [](Kind kind, const QString& reason) {
        return std::unexpected(VariableFileError{kind, reason});
    };
    const std::size_t size = bytes.size();
    if (size < 8 || std::memcmp(bytes.data(), kTi89Signature, 8) != 0)
        return refuse(Kind::NotVariable,
                      QStringLiteral("it is not a TI-89 variable file: it has no TI-89 header "
                                     "(it does not begin with \"%1\")")
                          .arg(QLatin1String(kTi89Signature)));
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
    if (static_cast<std::uint32_t>(h.fileSize) != size)
        return refuse(Kind::SizeField,
                      QStringLiteral("its size field (bytes 76 to 79) says %1 bytes, but the "
                                     "file has %2")
                          .arg(static_cast<std::uint32_t>(h.fileSize))
                          .arg(size));
    VariableFile file;
    GroupVariable& v = file.variable;
    v.folder = Normalised(h.folder);
    v.name = Normalised(h.varName);
    v.type = h.varType;
    v.attribute = h.varAttribute;
    v.data.assign(bytes.begin() + kTi89HeaderSize, bytes.end() - kChecksumBytes);
    v.storedChecksum = static_cast<std::uint16_t>(bytes[size - 2] | bytes[size - 1] << 8);
    file.comment = h.comment;
    const std::uint16_t sum = DataChecksum(v.data);
    if (sum != v.storedChecksum)
        return refuse(Kind::Checksum,
                      QStringLiteral("its last two bytes, where the checksum stands, hold "
                                     "%1, but its data sum to %2: the checksum is wrong or "
                                     "missing")
                          .arg(Hex16(v.storedChecksum), Hex16(sum)));
    return file;
}

std::vector<std::uint8_t> EncodeVariableFile(const GroupVariable& variable,
                                             const CommentField& comment) {
    const std::size_t size = kTi89HeaderSize + variable.data.size() + kChecksumBytes;
    Ti89Header h = MakeVariableHeader(FieldText(variable.name), variable.type,
                                      static_cast<std::int32_t>(size));
    h.folder = Normalised(variable.folder);
    h.comment = Normalised(comment);
    h.varAttribute = variable.attribute;
    ByteWriter out;
    out.reserve(size);
    WriteHeader(out, h);
    out.write(variable.data.data(), variable.data.size());
    out.le16(static_cast<std::int16_t>(DataChecksum(variable.data)));
    return out.take();
}

QString VariableFileName(const GroupVariable& variable) {
    QString extension = QStringLiteral("89?");
    for (const TypeExtension& e : kExtensions)
        if (e.type == variable.type) extension = QLatin1String(e.extension);
    const QString name = FileNamePart(variable.name) + u'.' + extension;
    if (FieldText(variable.folder).empty()) return name;
    return FileNamePart(variable.folder) + u'.' + name;
}

}  // namespace vorin
