#include "formats/tiled/TmxXml.h"

#include <algorithm>

#include "formats/tiled/TmxMap.h"

namespace vorin::tmx {
namespace {

// Qt counts columns from 0; editors, like lines, from 1. Qt's text ends with a full stop, and
// the message it goes into has its own.
QString XmlError(const QXmlStreamReader& xml) {
    QString reason = xml.errorString();
    while (reason.endsWith(u'.')) reason.chop(1);
    return QStringLiteral("malformed XML at line %1, column %2: %3")
        .arg(xml.lineNumber())
        .arg(xml.columnNumber() + 1)
        .arg(reason);
}

// The text of the current element, child elements skipped, as far as it is kept; gives the
// length of the whole text.
qsizetype ReadKeptText(QXmlStreamReader& xml, QString& kept) {
    qsizetype length = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            length += xml.text().size();
            if (kept.size() < kMaxKeptText) kept += xml.text().left(kMaxKeptText - kept.size());
        } else if (token == QXmlStreamReader::StartElement) {
            xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    return length;
}

}  // namespace

void Raise(QXmlStreamReader& xml, const QString& message) {
    if (!xml.hasError()) xml.raiseError(message);
}

QString ErrorText(const QXmlStreamReader& xml) {
    return xml.error() == QXmlStreamReader::CustomError ? xml.errorString() : XmlError(xml);
}

QString Line(const QXmlStreamReader& xml) {
    return QStringLiteral("line %1").arg(xml.lineNumber());
}

void ReadWithoutNamespaces(QXmlStreamReader& xml) {
    xml.setNamespaceProcessing(false);
}

void OpenDocument(QXmlStreamReader& xml, QStringView root) {
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument && !xml.documentEncoding().isEmpty() &&
            xml.documentEncoding().compare(u"UTF-8", Qt::CaseInsensitive) != 0)
            return Raise(xml, QStringLiteral("%1: the encoding %2 is not accepted, only UTF-8")
                                  .arg(Line(xml), Quoted(xml.documentEncoding())));
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() != root)
                Raise(xml, QStringLiteral("%1: the root element is <%2>, not <%3>")
                               .arg(Line(xml), xml.name(), root));
            return;
        }
    }
    Raise(xml, QStringLiteral("no <%1> element").arg(root));
}

void CloseDocument(QXmlStreamReader& xml) {
    while (!xml.atEnd()) xml.readNext();
}

std::optional<qint64> ParseDecimal(QStringView text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

qint64 NumberAttribute(QXmlStreamReader& xml, QLatin1String name, qint64 min, qint64 max,
                       std::optional<qint64> fallback) {
    const QXmlStreamAttributes attributes = xml.attributes();
    if (!attributes.hasAttribute(name)) {
        if (fallback) return *fallback;
        Raise(xml, QStringLiteral("%1: <%2> has no %3 attribute").arg(Line(xml), xml.name(), name));
        return 0;
    }
    const QStringView text = attributes.value(name);
    const std::optional<qint64> value = ParseDecimal(text);
    if (!value)
        Raise(xml, QStringLiteral("%1: <%2> %3 %4 is not a whole number")
                       .arg(Line(xml), xml.name(), name, Quoted(text)));
    else if (min == max && *value != min)
        Raise(xml, QStringLiteral("%1: <%2> %3 is %4, not %5")
                       .arg(Line(xml), xml.name(), name)
                       .arg(*value)
                       .arg(min));
    else if (*value < min || *value > max)
        Raise(xml, QStringLiteral("%1: <%2> %3 %4 is outside %5..%6")
                       .arg(Line(xml), xml.name(), name)
                       .arg(*value)
                       .arg(min)
                       .arg(max));
    else
        return *value;
    return 0;
}

QString Kept(QStringView text) {
    return text.left(kMaxKeptText).toString();
}

void ReadProperties(QXmlStreamReader& xml, const std::vector<QString>& wanted,
                    std::map<QString, Property>& found) {
    while (xml.readNextStartElement()) {
        if (xml.name() != u"property") {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const auto name =
            std::find(wanted.begin(), wanted.end(), attributes.value(QLatin1String("name")));
        if (name == wanted.end()) {
            xml.skipCurrentElement();
            continue;
        }
        Property property{.value = {}, .length = 0, .line = xml.lineNumber()};
        if (attributes.hasAttribute(QLatin1String("value"))) {
            const QStringView value = attributes.value(QLatin1String("value"));
            property.value = Kept(value);
            property.length = value.size();
            xml.skipCurrentElement();
        } else {
            property.length = ReadKeptText(xml, property.value);
        }
        if (xml.hasError()) return;
        found[*name] = std::move(property);
    }
}

}  // namespace vorin::tmx
