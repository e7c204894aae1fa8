#pragma once
// Text from a file, made safe to show: a level name or a map attribute may hold
// bytes that a terminal takes for commands (ESC, CSI, BEL, CR), and a file name
// may hold bytes that are no text at all.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace vorin {

// The text with every control character (C0, DEL, C1), every direction override
// and every byte of a file name that is not text shown as an escape: ESC as
// \x1b, U+009B as \x9b, U+202E as \u202e, the file-name byte FF as \xff.
// Everything a program prints that came from a file or a command line goes
// through here.
QString Printable(QStringView text);

// "1 byte", "12 bytes".
QString ByteCount(std::int64_t count);
// The count with the word that goes with it: "1 variable", "3 variables", "0 entries".
QString Counted(std::int64_t count, const char* one, const char* many);

// A byte as "0x1C", a word (a checksum) as "0x012B".
QString Hex8(std::uint8_t value);
QString Hex16(std::uint16_t value);

}  // namespace vorin
