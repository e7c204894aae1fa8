#include "formats/tiled/TmxMarkup.h"

#include <QByteArray>
#include <algorithm>

#include "formats/tiled/TmxMap.h"

namespace vorin::tmx {
namespace {

qsizetype LineAt(QByteArrayView bytes, qsizetype offset) {
    return 1 + std::count(bytes.begin(), bytes.begin() + offset, '\n');
}

// Reads a tag or a declaration from just after its '<' to its first '>' outside quotes;
// gives where it ends, or what is refused in it.
std::expected<qsizetype, QString> SkipTag(QByteArrayView bytes, qsizetype start, qsizetype i) {
    const bool declaration = bytes.sliced(i).startsWith("!");
    int attributes = 0;
    char quote = 0;
    for (; i < bytes.size() && (quote || bytes[i] != '>'); ++i) {
        const char c = bytes[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (declaration && c == '[') {
            return Fail(QStringLiteral("line %1: the DOCTYPE declares something; entity "
                                       "declarations are not accepted, and Tiled "
                                       "writes no others")
                            .arg(LineAt(bytes, start)));
        } else if (c == '=' && ++attributes > kMaxAttributes) {
            return Fail(QStringLiteral("line %1: a tag with more than %2 attributes")
                            .arg(LineAt(bytes, start))
                            .arg(kMaxAttributes));
        }
    }
    return i;
}

}  // namespace

std::expected<void, QString> CheckUtf8(QByteArrayView bytes) {
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return Fail(QStringLiteral("the file is UTF-16 text, not UTF-8 as Tiled writes it"));
    if (bytes.contains('\0'))
        return Fail(
            QStringLiteral("byte %1 is 0, which XML text never holds").arg(bytes.indexOf('\0')));
    if (!QByteArray::fromRawData(bytes.data(), bytes.size()).isValidUtf8())
        return Fail(QStringLiteral("the file is not UTF-8 text, as Tiled writes it"));
    return {};
}

// The markup the way XML ends it, in one pass over the bytes: comments, CDATA sections and
// processing instructions at their first closing mark, tags and declarations at their
// first '>' outside quotes. Where the bytes are not well formed, the parser stops before
// anything this pass could miss.
std::expected<void, QString> CheckMarkup(QByteArrayView bytes) {
    auto find = [&bytes](qsizetype from, QByteArrayView what) {
        return from > bytes.size() ? qsizetype{-1} : bytes.indexOf(what, from);
    };
    qsizetype i = 0;
    while ((i = find(i, "<")) >= 0) {
        const qsizetype start = i++;
        const QByteArrayView rest = bytes.sliced(i);
        qsizetype close = -1;
        if (rest.startsWith("!--")) {
            close = find(i + 3, "-->");
        } else if (rest.startsWith("![CDATA[")) {
            close = find(i + 8, "]]>");
        } else if (rest.startsWith("?")) {
            close = find(i + 1, "?>");
        } else {
            const auto end = SkipTag(bytes, start, i);
            if (!end) return std::unexpected(end.error());
            i = *end;
            continue;
        }
        if (close < 0) break;
        i = close;
    }
    return {};
}

std::expected<void, QString> CheckText(QByteArrayView bytes) {
    if (auto utf8 = CheckUtf8(bytes); !utf8) return utf8;
    return CheckMarkup(bytes);
}

}  // namespace vorin::tmx
