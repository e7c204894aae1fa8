#pragma once
// A variable of a group, made from text, for the TI-89 file tests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/ti89/VariableFile.h"

namespace vorin::testing {

inline GroupVariable Variable(const char* folder, const char* name, std::uint8_t type,
                              std::vector<std::uint8_t> data, std::uint8_t attribute = 0) {
    GroupVariable v;
    std::copy_n(folder, std::min<std::size_t>(std::strlen(folder), 8), v.folder.begin());
    std::copy_n(name, std::min<std::size_t>(std::strlen(name), 8), v.name.begin());
    v.type = type;
    v.attribute = attribute;
    v.data = std::move(data);
    v.storedChecksum = VariableChecksum(v.data);
    return v;
}

}  // namespace vorin::testing
