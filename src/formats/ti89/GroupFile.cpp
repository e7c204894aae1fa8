/*
 * Reads and writes TI-89 group files. DecodeGroupFile first reads the header and the whole table,
 * then walks the entries in order, carrying the current folder along and cutting each variable's
 * block out between its own offset and the next one. EncodeGroupFile checks the variables, gathers
 * them by folder and adds up the size before it writes a byte; the table and the data blocks then
 * follow the same folder order, on which the offsets depend. Failures come back as texts that say
 * what is wrong.
 */
#include "formats/ti89/GroupFile.h"

#include <algorithm>
#include <map>
#include <string>

#include "formats/ti89/ByteCursor.h"
#include "formats/ti89/Ti89Header.h"
#include "formats/ti89/VariableFile.h"
#include "system/DisplayText.h"

namespace vorin {

namespace {

// Offsets are compared with file sizes, so a stored value with its top bit set has to come out as
// a large number and not as a negative one.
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
    ReadChars(in, e.name);
    e.type = in.u8();
    e.attribute = in.u8();
    // WriteEntry puts a folder's variable count in this word. It is passed over in reading,
    // because the order of the entries already tells which folder a variable belongs to.
    in.skip(2);
    return e;
}

// Takes 16 bytes, as ReadEntry does: 4 for the offset, 8 for the name, one each for type and
// attribute, 2 for the word. A change to one of the two functions has to be made in the other.
void WriteEntry(ByteWriter& out, std::uint32_t offset, const NameField& name, std::uint8_t type,
                std::uint8_t attribute, std::uint16_t word) {
    out.le32(static_cast<std::int32_t>(offset));
    WriteChars(out, Normalised(name));
    out.u8(type);
    out.u8(attribute);
    out.le16(static_cast<std::int16_t>(word));
}

// The header and the table of a group file, read whole first: a variable's block ends where
// the next entry points.
struct GroupTable {
    GroupContent group;  // its folder and comment, no variables yet
    std::vector<TableEntry> entries;
    std::uint32_t endOffset = 0;
};

// Tells how many entries fit beside the fixed parts: a file of 100 bytes has 100 - 66 = 34 left,
// room for 2. A file of 60 to 65 bytes passes the header check but is shorter than the fixed
// parts, and the unsigned subtraction would wrap, so it reports 0.
QString EntryRoom(std::size_t count, std::size_t size) {
    const std::size_t fixed = kGroupTableOffset + kGroupTableTrailer;
    return QStringLiteral(
               "its entry count (bytes 58 to 59) is %1, but the file of %2 bytes "
               "has room for at most %3")
        .arg(count)
        .arg(size)
        .arg(Counted(
            size >= fixed ? static_cast<std::int64_t>((size - fixed) / kGroupEntryBytes) : 0,
            "entry", "entries"));
}

std::expected<GroupTable, QString> ReadGroupTable(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    if (size < kGroupTableOffset)
        return std::unexpected(
            QStringLiteral("the file ends after %1 bytes, inside the header (bytes 0 to %2)")
                .arg(size)
                .arg(kGroupTableOffset - 1));
    if (!HasTi89Signature(bytes))
        return std::unexpected(
            QStringLiteral(
                "it is not a TI-89 file: it has no TI-89 header (it does not begin with \"%1\")")
                .arg(QLatin1String(kTi89Signature)));
    ByteReader in(bytes);
    in.skip(10);
    GroupTable table;
    ReadChars(in, table.group.folder);
    ReadChars(in, table.group.comment);
    // Through uint16_t, so that 40000 entries do not turn into a negative count and then a huge
    // size_t.
    const std::size_t count = static_cast<std::uint16_t>(in.le16());
    const std::size_t tableEnd = kGroupTableOffset + count * kGroupEntryBytes;
    if (count == 0) return std::unexpected(QStringLiteral("its entry count (bytes 58 to 59) is 0"));
    // Once this has passed, the reads below cannot overrun, so the reader's flag is not consulted.
    // It comes before the resize, so a count that does not fit allocates nothing.
    if (tableEnd + kGroupTableTrailer > size) return std::unexpected(EntryRoom(count, size));
    table.entries.resize(count);
    for (TableEntry& e : table.entries) e = ReadEntry(in);
    table.endOffset = U32(in);
    if (table.endOffset > size)
        return std::unexpected(
            QStringLiteral("its end offset (bytes %1 to %2) is %3, past the end of the file "
                           "of %4 bytes")
                .arg(tableEnd)
                .arg(tableEnd + 3)
                .arg(table.endOffset)
                .arg(size));
    return table;
}

// A variable's block: four zero bytes, its data, its checksum.
struct Block {
    std::size_t index = 0;     // of its entry
    std::uint32_t from = 0;    // its first byte
    std::uint32_t to = 0;      // the byte after it: where the next entry points
    std::size_t earliest = 0;  // where the table or the block before it ends
    bool afterTable = false;   // no block comes before it
};

// The data and the stored checksum of a block, or why it does not lie where it may.
std::expected<GroupVariable, QString> ReadBlock(std::span<const std::uint8_t> bytes,
                                                const Block& b) {
    // A block may begin later than the previous one ended, but not earlier, so no byte belongs to
    // two variables.
    if (b.from < b.earliest)
        return std::unexpected(
            QStringLiteral("%1 points to byte %2, inside %3 (which ends at byte %4)")
                .arg(EntryText(b.index))
                .arg(b.from)
                .arg(b.afterTable ? QStringLiteral("the entry table")
                                  : QStringLiteral("the block of the variable before it"))
                .arg(b.earliest - 1));
    // The smallest block is 6 bytes, prefix and checksum around no data. The first test guards the
    // indexing below, the second the unsigned subtraction. The message widens b.to to a signed
    // type because an end offset of 0 then prints as byte -1 and not as 4294967295.
    if (b.to > bytes.size() || b.to < b.from + kVariableBlockPrefix + kChecksumSize)
        return std::unexpected(QStringLiteral("%1 has its block from byte %2 to byte %3, which %4")
                                   .arg(EntryText(b.index))
                                   .arg(b.from)
                                   .arg(static_cast<std::int64_t>(b.to) - 1)
                                   .arg(b.to > bytes.size()
                                            ? QStringLiteral("goes past the end of the file")
                                            : QStringLiteral("leaves no room for its checksum")));
    // What a single-variable file can hold, so that every entry read unpacks into a file
    // that packs again.
    const std::size_t dataSize = b.to - b.from - kVariableBlockPrefix - kChecksumSize;
    if (dataSize > kMaxVariableData)
        return std::unexpected(
            QStringLiteral("%1 holds %2 of data, and a variable holds at most %3 (its length "
                           "word and 65535 bytes)")
                .arg(EntryText(b.index), ByteCount(static_cast<std::int64_t>(dataSize)))
                .arg(kMaxVariableData));
    GroupVariable v;
    const auto data = bytes.subspan(b.from + kVariableBlockPrefix, dataSize);
    v.data.assign(data.begin(), data.end());
    // Low byte first, as EncodeGroupFile writes it. The checksum is only recorded; it is not
    // compared with the data here.
    v.storedChecksum = static_cast<std::uint16_t>(bytes[b.to - 2] | bytes[b.to - 1] << 8);
    return v;
}

// The folders of the variables in the order they first come, each with its variables.
std::vector<std::vector<std::size_t>> ByFolder(std::span<const GroupVariable> variables) {
    std::map<NameField, std::size_t> folderIndex;
    std::vector<std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        // try_emplace adds an entry only for a folder not met yet, with the index its list is
        // about to get. Folders a, b, a give the lists {0, 2} and {1}. The key is the normalised
        // name, the form WriteEntry writes, so names that would be written alike share one folder
        // entry.
        const auto [at, added] =
            folderIndex.try_emplace(Normalised(variables[i].folder), members.size());
        if (added) members.emplace_back();
        members[at->second].push_back(i);
    }
    return members;
}

}  // namespace

std::expected<GroupContent, QString> DecodeGroupFile(std::span<const std::uint8_t> bytes) {
    auto read = ReadGroupTable(bytes);
    if (!read) return std::unexpected(read.error());
    GroupContent& group = read->group;
    const std::vector<TableEntry>& table = read->entries;
    const std::size_t tableEnd = kGroupTableOffset + table.size() * kGroupEntryBytes;
    // Variables ahead of the first folder entry belong to the header's folder; this is how a
    // single-variable file, which has no folder entry, gets its folder.
    NameField folder = group.folder;
    std::size_t blocksEnd = tableEnd + kGroupTableTrailer;  // where the next block may start
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TableEntry& e = table[i];
        // Tested for folder entries too, since a folder's offset closes the block of a variable
        // just before it.
        if (e.offset > bytes.size())
            return std::unexpected(QStringLiteral("%1 points to byte %2, past the end of the "
                                                  "file of %3 bytes")
                                       .arg(EntryText(i))
                                       .arg(e.offset)
                                       .arg(bytes.size()));
        if (e.type == kFolderEntryType) {
            folder = e.name;
            continue;
        }
        // The next entry may be a folder. Its offset is where its first variable's block starts,
        // which is also where this block ends.
        const std::uint32_t next = i + 1 < table.size() ? table[i + 1].offset : read->endOffset;
        const Block block{i, e.offset, next, blocksEnd, blocksEnd == tableEnd + kGroupTableTrailer};
        auto variable = ReadBlock(bytes, block);
        if (!variable) return std::unexpected(variable.error());
        variable->folder = Normalised(folder);
        variable->name = Normalised(e.name);
        variable->type = e.type;
        variable->attribute = e.attribute;
        group.variables.push_back(std::move(*variable));
        // Folder entries leave this alone, so the overlap check reaches back across them to the
        // last variable's block.
        blocksEnd = next;
    }
    if (group.variables.empty())
        return std::unexpected(
            table.size() == 1 ? QStringLiteral("its one entry is a folder, with no variable")
                              : QStringLiteral("its %1 entries are all folders, with no variable")
                                    .arg(table.size()));
    return std::move(group);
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
    // Equal keys are neighbours with rising indices, so comparing neighbours finds each repeat.
    // The pair whose second index is lowest wins: for a, b, b, a the pairs are (0, 3) and (1, 2),
    // and (1, 2) is returned.
    for (std::size_t k = 1; k < keys.size(); ++k) {
        if (keys[k].first != keys[k - 1].first) continue;
        const std::pair<std::size_t, std::size_t> pair{keys[k - 1].second, keys[k].second};
        if (!first || pair.second < first->second) first = pair;
    }
    return first;
}

namespace {

// An empty group, and two variables of one folder and name, cannot be written.
std::expected<void, QString> CheckVariables(std::span<const GroupVariable> vars) {
    if (vars.empty()) return std::unexpected(QStringLiteral("a group holds at least one variable"));
    if (const auto twice = FindDuplicate(vars))
        return std::unexpected(
            QStringLiteral("variables %1 and %2 are both \"%3\", and a group holds each folder "
                           "and name once")
                .arg(twice->first + 1)
                .arg(twice->second + 1)
                .arg(Latin1Text(FullName(vars[twice->first]))));
    return {};
}

// GroupFileSize and WriteTable rely on this matching what EncodeGroupFile writes for a block. With
// 12 bytes of data it is 4 + 12 + 2 = 18.
std::size_t BlockSize(const GroupVariable& v) {
    return kVariableBlockPrefix + v.data.size() + kChecksumSize;
}

// The size of the file of so many entries, or why TiLP cannot take it.
std::expected<std::size_t, QString> GroupFileSize(std::span<const GroupVariable> vars,
                                                  std::size_t folders, std::size_t entries) {
    if (entries > kMaxGroupEntries)
        return std::unexpected(
            QStringLiteral("its %1 variables and %2 folders make %3 entries, and a group file "
                           "counts at most %4")
                .arg(vars.size())
                .arg(folders)
                .arg(entries)
                .arg(kMaxGroupEntries));
    std::size_t size = kGroupTableOffset + entries * kGroupEntryBytes + kGroupTableTrailer;
    for (const GroupVariable& v : vars) size += BlockSize(v);
    if (size > kMaxGroupFileBytes)
        return std::unexpected(QStringLiteral("it would take %1 bytes, and TiLP reads group files "
                                              "of at most %2 bytes")
                                   .arg(size)
                                   .arg(kMaxGroupFileBytes));
    return size;
}

// The entry table from the first block's offset on, and the end offset after it. A folder's
// entry points where its first variable's block starts and counts its variables.
void WriteTable(ByteWriter& out, std::span<const GroupVariable> vars,
                const std::vector<std::vector<std::size_t>>& folders, bool single,
                std::uint32_t offset) {
    // Only variables move the offset on, so a folder and its first variable carry the same one. A
    // folder with two variables of 10 data bytes has three entries: the blocks start at 60 + 48 +
    // 6 = 114, the folder and the first variable get 114, the second gets 130, and the end offset
    // is 146.
    for (const auto& members : folders) {
        if (!single)
            WriteEntry(out, offset, vars[members.front()].folder, kFolderEntryType, 0,
                       static_cast<std::uint16_t>(members.size()));
        for (const std::size_t i : members) {
            WriteEntry(out, offset, vars[i].name, vars[i].type, vars[i].attribute, 0);
            offset += static_cast<std::uint32_t>(BlockSize(vars[i]));
        }
    }
    out.le32(static_cast<std::int32_t>(offset));
    out.le16(kEntryMarker);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, QString> EncodeGroupFile(const GroupContent& group) {
    const std::span<const GroupVariable> vars = group.variables;
    if (auto checked = CheckVariables(vars); !checked) return std::unexpected(checked.error());
    const auto folders = ByFolder(vars);
    // One variable alone is written as a single-variable file, with no folder entry.
    const bool single = vars.size() == 1;
    const std::size_t entries = single ? 1 : vars.size() + folders.size();
    // This has to pass before anything is written: it keeps the entry count within its 16-bit word
    // and the offsets well within 32 bits.
    const auto size = GroupFileSize(vars, folders.size(), entries);
    if (!size) return std::unexpected(size.error());

    ByteWriter out;
    out.reserve(*size);
    WriteChars(out, kTi89SignatureField);
    out.le16(1);
    // With no folder entry, the header is the one place that can tell the variable's folder.
    WriteChars(out, Normalised(single ? vars[0].folder : group.folder));
    WriteChars(out, Normalised(group.comment));
    out.le16(static_cast<std::int16_t>(static_cast<std::uint16_t>(entries)));
    WriteTable(out, vars, folders, single,
               static_cast<std::uint32_t>(kGroupTableOffset + entries * kGroupEntryBytes +
                                          kGroupTableTrailer));
    // Same nesting as in WriteTable, whose running offsets hold only if the blocks follow in this
    // order, not in the order of group.variables.
    for (const auto& members : folders)
        for (const std::size_t i : members) {
            out.le32(0);
            out.write(vars[i].data.data(), vars[i].data.size());
            // Computed afresh from the data; storedChecksum plays no part in writing.
            out.le16(static_cast<std::int16_t>(VariableChecksum(vars[i].data)));
        }
    return out.take();
}

}  // namespace vorin
