// Any bytes given to the group reader either give variables or are refused with
// a message; what it reads packs again into a group that reads back the same,
// and packing that gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <tuple>

#include "formats/ti89/GroupFile.h"
#include "formats/ti89/VariableFileNames.h"

namespace {

using namespace vorin;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

auto Key(const GroupVariable& v) {
    return std::tie(v.folder, v.name);
}

// The variables by folder and name: packing keeps each folder's variables together.
std::vector<GroupVariable> Sorted(std::vector<GroupVariable> vars) {
    std::sort(vars.begin(), vars.end(),
              [](const GroupVariable& a, const GroupVariable& b) { return Key(a) < Key(b); });
    return vars;
}

void CheckFileName(const GroupVariable& v) {
    const QString name = VariableFileName(v);
    Check(!name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') &&
          !name.contains(u'\\'));
    for (const QChar c : name) Check(c.unicode() >= 0x20 && c.unicode() != 0x7F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto single = DecodeVariableFile(bytes)) {
        // A whole single-variable file, written again, reads back the same variable.
        const auto again =
            DecodeVariableFile(EncodeVariableFile(single->variable, single->comment));
        Check(again && again->variable.data == single->variable.data);
    }
    const auto group = DecodeGroupFile(bytes);
    if (!group) {
        Check(!group.error().isEmpty());
        return 0;
    }
    Check(!group->variables.empty());
    std::size_t total = 0;
    for (const GroupVariable& v : group->variables) {
        total += v.data.size();
        CheckFileName(v);
    }
    Check(total <= size);

    const auto packed = EncodeGroupFile(*group);
    if (!packed) return 0;  // two variables of one name, or past the limits: refused, not a fault
    const auto reread = DecodeGroupFile(*packed);
    Check(reread.has_value());
    const auto a = Sorted(group->variables);
    const auto b = Sorted(reread->variables);
    Check(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        Check(Key(a[i]) == Key(b[i]) && a[i].type == b[i].type &&
              a[i].attribute == b[i].attribute && a[i].data == b[i].data);
        Check(b[i].storedChecksum == VariableChecksum(b[i].data));
    }
    const auto repacked = EncodeGroupFile(*reread);
    Check(repacked.has_value() && *repacked == *packed);
    return 0;
}
