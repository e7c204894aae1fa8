/*
 * Turns a group file into level inputs that the commands can handle like separate files.
 * ReadGroupFile reads and decodes the bytes, and ForEachGroupLevel then offers the group to the
 * optional list and judge callbacks before it rebuilds each level entry as a variable file,
 * decodes it and passes it to the caller's use. The checksum stored in the group travels with each
 * entry instead of being replaced by a fresh one, so a mismatch stays visible. Failures are
 * reported through return values and the refused callback.
 */
#include "cli/GroupInput.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "cli/CommandLine.h"
#include "cli/LevelInput.h"
#include "formats/ti89/Ti89Header.h"
#include "system/RegularFile.h"

namespace vorin::cli {

namespace {

QString AttributeText(std::uint8_t attribute) {
    switch (attribute) {
        case 0:
            return QStringLiteral("in RAM");
        case 1:
            return QStringLiteral("locked");
        case kArchivedAttribute:
            return QStringLiteral("archived");
        default:
            return QStringLiteral("attribute %1").arg(attribute);
    }
}

QStringList EntryTable(const QString& shown, const GroupContent& group) {
    QStringList lines{shown};
    lines << QStringLiteral("  group:       ") + GroupSummary(group);
    for (const GroupVariable& v : group.variables) {
        const std::uint16_t sum = VariableChecksum(v.data);
        const QString checksum = sum == v.storedChecksum
                                     ? QStringLiteral("checksum %1 matching").arg(Hex16(sum))
                                     : QStringLiteral("checksum %1, but the data sum to %2")
                                           .arg(Hex16(v.storedChecksum), Hex16(sum));
        // The texts go into one arg call, which fills all the places in a single pass, so a
        // percent sign in a variable's name is not taken for a placeholder. Names longer than 18
        // characters are not cut; they only push the columns along.
        lines << QStringLiteral("  %1 type 0x%2, %3, %4, %5")
                     .arg(ShownName(v).leftJustified(18),
                          QString::number(v.type, 16).toUpper().rightJustified(2, u'0'),
                          ByteCount(static_cast<std::int64_t>(v.data.size())),
                          AttributeText(v.attribute), checksum);
    }
    return lines;
}

}  // namespace

QString GroupSummary(const GroupContent& group) {
    std::set<std::string_view> folders;
    // The set keeps one copy of equal names, so three variables in the same folder count as one
    // folder.
    for (const GroupVariable& v : group.variables) folders.insert(TextToFirstNul(v.folder));
    const auto levels = std::ranges::count_if(group.variables, IsLevel);
    return QStringLiteral("%1 in %2, %3")
        .arg(Counted(static_cast<std::int64_t>(group.variables.size()), "variable", "variables"),
             Counted(static_cast<std::int64_t>(folders.size()), "folder", "folders"),
             levels == 0   ? QStringLiteral("no level among them")
             : levels == 1 ? QStringLiteral("1 of them a level")
                           : QStringLiteral("%1 of them levels").arg(levels));
}

std::vector<EntryFault> EntryFaults(const GroupContent& group) {
    std::vector<EntryFault> faults;
    for (const GroupVariable& v : group.variables)
        if (const std::uint16_t sum = VariableChecksum(v.data);
            sum != v.storedChecksum && !IsLevel(v))
            faults.push_back(
                {ShownName(v), QStringLiteral("its checksum is %1, but its data sum to %2")
                                   .arg(Hex16(v.storedChecksum), Hex16(sum))});
    return faults;
}

bool IsLevel(const GroupVariable& variable) {
    // The main graphics file has the level's type too; the signature tells them apart.
    return variable.type == kLevelVarType && variable.data.size() >= 2 + sizeof kLevelSignature &&
           std::equal(std::begin(kLevelSignature), std::end(kLevelSignature),
                      variable.data.begin() + 2);
}

bool IsGroupFileName(const QString& fileName) {
    // PACK.89G counts as a group, pack.89g.bak does not; the file's content is not looked at.
    return fileName.endsWith(QLatin1String(".89g"), Qt::CaseInsensitive);
}

QString ShownName(const GroupVariable& variable) {
    return Printable(Latin1Text(FullName(variable)));
}

std::expected<GroupContent, QString> ReadGroupFile(const QString& fileName) {
    const QString shown = Printable(fileName);
    auto notRead = [&shown](const QString& why) {
        return std::unexpected(
            QStringLiteral("The group \"%1\" was not read: %2.").arg(shown, why));
    };
    const auto bytes = ReadRegularFile(fileName, kMaxGroupFileBytes, Oversize::Refuse);
    if (!bytes) {
        // The size is read from the error only for this kind; other failures carry their own
        // reason text.
        if (bytes.error().kind == FileErrorKind::TooLarge)
            return notRead(QStringLiteral("it is %1 bytes long, and a group file has at most %2")
                               .arg(*bytes.error().size)
                               .arg(kMaxGroupFileBytes));
        return notRead(bytes.error().reason);
    }
    if (bytes->empty()) return notRead(kEmptyFile);
    auto group = DecodeGroupFile(*bytes);
    if (!group) return notRead(group.error());
    return group;
}

bool ForEachGroupLevel(const QString& name, const QString& shown, const GroupHandling& handling,
                       const RefusedFile& refused, const UseLevel& use) {
    // A default GroupHandling stops here, before the file is opened. The fix command relies on
    // that: its use writes to the name it is given, which for an entry is the path of the whole
    // group.
    if (!handling.read) {
        refused(shown, QStringLiteral("\"%1\" is a group file; this command takes level files "
                                      "(unpack the group first)")
                           .arg(shown));
        return false;
    }
    const auto group = ReadGroupFile(name);
    if (!group) {
        refused(shown, group.error());
        return false;
    }
    if (handling.list) handling.list(EntryTable(shown, *group));
    // Without a judge the group itself counts as passed. A false from the judge fails the result
    // but does not keep the levels below from being handled.
    bool passed = !handling.judge || handling.judge(shown, *group);
    for (const GroupVariable& v : group->variables) {
        if (!IsLevel(v)) continue;
        const QString entry = QStringLiteral("%1: %2").arg(shown, ShownName(v));
        // The file TiLP would make of the entry, with the checksum the group holds, so the
        // checks of a level file see what the calculator would get.
        std::vector<std::uint8_t> bytes = EncodeVariableFile(v, group->comment);
        // The checksum takes the last two bytes, low byte first: 0x1234 is stored as 0x34, 0x12.
        bytes[bytes.size() - 2] = static_cast<std::uint8_t>(v.storedChecksum & 0xFF);
        bytes[bytes.size() - 1] = static_cast<std::uint8_t>(v.storedChecksum >> 8);
        InputLevel file;
        auto facts = DecodeLevelFile(bytes, file.level);
        if (!facts) {
            // An entry that does not decode fails the group's result, yet the remaining entries
            // are still tried.
            refused(entry, NotLoaded(entry, facts.error()));
            passed = false;
            continue;
        }
        file.bytes = std::move(bytes);
        file.facts = std::move(*facts);
        // The call to use stands left of the && so that it runs even after an earlier failure; the
        // other way round, one bad level would silence all later ones.
        passed = use(name, entry, file) && passed;
    }
    return passed;
}

}  // namespace vorin::cli
