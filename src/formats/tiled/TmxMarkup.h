#pragma once
// What a map's or a tileset's text must be before Qt's parser reads a byte of it: UTF-8, and
// markup whose cost to the parser grows with its size, not with its square.

#include <QByteArrayView>
#include <QString>
#include <expected>

namespace vorin::tmx {

// Tiled writes UTF-8. Text in another encoding can read into characters that neither a level
// nor a map can hold again, so it is refused before the parser decodes a byte of it.
std::expected<void, QString> CheckUtf8(QByteArrayView bytes);

// Tiled writes at most about twenty attributes on an element. Qt's parser compares each
// attribute of an element with every one before it, and each attribute-list declaration of
// a DTD with those before it: a tag of a million attributes (a 10 MB map) would keep it
// busy for half an hour. So a tag of more attributes, and a DOCTYPE that declares anything
// (Tiled writes none; entity declarations are how XML bombs get in), are refused.
inline constexpr int kMaxAttributes = 64;
std::expected<void, QString> CheckMarkup(QByteArrayView bytes);

// Both checks, in that order.
std::expected<void, QString> CheckText(QByteArrayView bytes);

}  // namespace vorin::tmx
