#pragma once
// What the map reader and the tileset reader ask of Qt's XML parser. An error of ours is
// raised through the parser (QXmlStreamReader::raiseError), as Tiled's own reader raises its
// errors: the parser then stops, every loop over it ends, and the caller reads the one error
// once, with its own or with Qt's words.

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <map>
#include <optional>
#include <vector>

namespace vorin::tmx {

// Raises message as the parser's error, unless it has one already: the first error stands.
void Raise(QXmlStreamReader& xml, const QString& message);
// The parser's error as a message: ours as it was raised, Qt's with its line and column.
QString ErrorText(const QXmlStreamReader& xml);
// "line 12", where the parser stands.
QString Line(const QXmlStreamReader& xml);

// Namespaces are not looked up: Tiled writes none, and the parser looks a prefix up through
// every declaration in scope, so that thousands of nested scopes would cost it seconds.
void ReadWithoutNamespaces(QXmlStreamReader& xml);
// Moves to the root element and checks its name and the declared encoding. A DTD
// reaches the parser without declarations: CheckMarkup refuses every other.
void OpenDocument(QXmlStreamReader& xml, QStringView root);
// Reads past the root element, so that malformed XML after it is refused too.
void CloseDocument(QXmlStreamReader& xml);

// A whole decimal number, as Tiled writes numbers.
std::optional<qint64> ParseDecimal(QStringView text);
// The named attribute of the current element as a number in min..max, or the
// fallback when it is absent (no fallback: it is required). 0 once it raised why not.
qint64 NumberAttribute(QXmlStreamReader& xml, QLatin1String name, qint64 min, qint64 max,
                       std::optional<qint64> fallback = std::nullopt);

// Names and values the reader keeps are cut after this many characters: Tiled's hold a few
// dozen, and each copy of a name of 100 MB would cost its size twice over. A number the
// level takes must fit whole.
inline constexpr qsizetype kMaxKeptText = 4096;
QString Kept(QStringView text);

struct Property {
    QString value;         // cut after kMaxKeptText characters
    qsizetype length = 0;  // of the whole value
    qint64 line = 0;
};
// Collects the properties with the wanted names from a <properties> element.
// Tiled writes a string with line breaks as the element's text.
void ReadProperties(QXmlStreamReader& xml, const std::vector<QString>& wanted,
                    std::map<QString, Property>& found);

}  // namespace vorin::tmx
