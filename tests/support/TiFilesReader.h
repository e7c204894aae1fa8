#pragma once
// libtifiles2, the file library with which TiLP sends files to the calculator,
// reading a level file: the tests' peer for what reaches the calculator.

// The library's headers are C: they use "restrict", which C++ spells __restrict.
#define restrict __restrict
#include <tilp2/tifiles.h>
#undef restrict

#include <QFile>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace vorin::testing {

struct TiFilesRead {
    int error = -1;  // libtifiles2's error number; 0 when the file was read
    std::string name;
    int type = -1;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> data;
    bool checksumMatches = false;
};

inline TiFilesRead ReadWithTiFiles(const QString& file) {
    static const bool init = [] {
        tifiles_library_init();
        return true;
    }();
    (void)init;
    TiFilesRead r;
    FileContent* content = tifiles_content_create_regular(CALC_TI89);
    r.error = tifiles_file_read_regular(QFile::encodeName(file).constData(), content);
    if (r.error == 0 && content->num_entries == 1) {
        const VarEntry* ve = content->entries[0];
        r.name = ve->name;
        r.type = ve->type;
        r.size = ve->size;
        r.data.assign(ve->data, ve->data + ve->size);
        r.checksumMatches = content->checksum == content->stored_checksum;
    }
    tifiles_content_delete_regular(content);
    return r;
}

}  // namespace vorin::testing
