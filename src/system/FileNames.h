#pragma once
// File names as the system holds them: bytes, which need not be UTF-8. A name from
// the command line or a folder listing is kept as text in which every byte that is
// not UTF-8 stands as a code point of its own (U+DC80 + byte, a lone surrogate no
// real text holds), so the exact bytes come back when the file is opened or
// created. QFile::encodeName would turn those bytes into U+FFFD and name another
// file.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace vorin {

// The text of a name given as bytes (a command-line argument, a path the system
// returned): UTF-8 decoded, every other byte kept as its stand-in.
QString FileNameFromNative(const QByteArray& native);

// The bytes of the name: the inverse of FileNameFromNative, and UTF-8 for any
// other text. Every file function opens and creates names through this.
QByteArray NativeFileName(const QString& name);

// Why the text cannot name a file, or nothing: it is empty, or it holds a NUL, which would
// end the name early and so name another file ("a.png\0/etc/passwd" is "a.png" to the
// system). Every file function refuses such a name before it looks at the disk.
std::optional<QString> FileNameProblem(const QString& name);

// The byte that text[i] stands in for, or nothing for a character of real text (the low
// half of a surrogate pair included).
std::optional<std::uint8_t> RawFileNameByte(QStringView text, qsizetype i);

}  // namespace vorin
