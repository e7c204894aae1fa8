#pragma once
// Tiled maps written out as text for the tests: our two tilesets inline, the
// layers' data and whatever else a case needs.

#include <QByteArray>

namespace vorin::testing {

struct MapText {
    int width = 1;
    int height = 1;
    QByteArray properties = R"(<property name="tile-set" type="int" value="0"/>)";
    QByteArray tilesets;  // after our two (firstgid 1 and 197)
    QByteArray foreground = "1";
    QByteArray background = "197";
    QByteArray encoding = "csv";

    QByteArray text() const {
        const QByteArray w = QByteArray::number(width), h = QByteArray::number(height);
        const auto layer = [&](const char* name, const QByteArray& data) {
            return " <layer name=\"" + QByteArray(name) + "\" width=\"" + w + "\" height=\"" + h +
                   "\"><data encoding=\"" + encoding + "\">" + data + "</data></layer>\n";
        };
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" width=\"" + w +
               "\" height=\"" + h +
               "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n <properties>" + properties +
               "</properties>\n"
               " <tileset firstgid=\"1\" name=\"Forest\" tilewidth=\"16\" tileheight=\"16\">"
               "<properties><property name=\"vorin-tileset\" value=\"foreground\"/></properties>"
               "</tileset>\n"
               " <tileset firstgid=\"197\" name=\"pieces\" tilewidth=\"16\" tileheight=\"16\">"
               "<properties><property name=\"vorin-tileset\" value=\"background\"/></properties>"
               "</tileset>\n" +
               tilesets + layer("foreground", foreground) + layer("background", background) +
               "</map>\n";
    }
};

}  // namespace vorin::testing
