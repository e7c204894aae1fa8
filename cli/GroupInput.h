#pragma once
// Group files among the level files of info and check: a group is read with the
// same regular-file and size checks as every file, its entries are listed, and
// each level entry goes through the command as a level file of its own.

#include <QString>
#include <QStringList>
#include <expected>
#include <functional>

#include "cli/LevelInput.h"
#include "formats/ti89/GroupFile.h"

namespace vorin::cli {

// A group file is told by its name, as TiLP tells it.
bool IsGroupFileName(const QString& fileName);

// The variables of the named group file, or the whole message of a group that
// cannot be read ("The group "<name>" was not read: ...").
std::expected<GroupContent, QString> ReadGroupFile(const QString& fileName);

// What a command does with a group file among its level files.
struct GroupHandling {
    bool read = false;  // false: the command refuses group files
    // Given the lines of the group's entry table, when the command lists it.
    std::function<void(const QStringList&)> list;
    // Given the group before its levels, when the command judges the group itself; says
    // whether it passed.
    std::function<bool(const QString& shown, const GroupContent& group)> judge;
};

using RefusedFile = std::function<void(const QString& shown, const QString& message)>;
using UseLevel =
    std::function<bool(const QString& name, const QString& shown, const InputLevel& file)>;

// Reads the group and hands each level entry to use, shown as "<group>: <folder\name>",
// as the single-variable file TiLP would make of it with the checksum the group
// holds; a group or entry that cannot be read goes to refused. False when any
// was refused or use said so.
bool ForEachGroupLevel(const QString& name, const QString& shown, const GroupHandling& handling,
                       const RefusedFile& refused, const UseLevel& use);

// "3 variables in 1 folder, 2 of them levels".
QString GroupSummary(const GroupContent& group);

// What link software would find wrong in the entries that are not levels (the levels are
// checked as level files): main\vrnx, "its checksum is 0x0001, but its data sum to 0x0002".
struct EntryFault {
    QString entry;  // "main\vrnx", escaped
    QString fault;
};
std::vector<EntryFault> EntryFaults(const GroupContent& group);

// A level, not the main graphics file, which has the same type.
bool IsLevel(const GroupVariable& variable);

// "main\vrnx" with its control characters escaped.
QString ShownName(const GroupVariable& variable);

}  // namespace vorin::cli
