// File names as bytes, and text from files as it may be shown.
#include <gtest/gtest.h>

#include "system/DisplayText.h"
#include "system/FileNames.h"

namespace vorin {
namespace {

TEST(FileNames, EveryNameComesBackAsItsBytes) {
    const QByteArray names[] = {
        "level.89y",
        "\xff\xfe.89y",              // no UTF-8 at all
        "caf\xe9.89y",               // Latin-1
        "Z\xc3\xbcrich.89y",         // UTF-8
        "\xf0\x9f\x98\x80\xff.png",  // a character beyond 16 bits, then a stray byte
        "\xed\xa0\x80.tmx",          // an encoded surrogate, which UTF-8 forbids
        "\xc3",                      // a sequence cut short
        "\xe2\x82",
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        EXPECT_EQ(NativeFileName(FileNameFromNative(name)), name);
    }
    EXPECT_EQ(FileNameFromNative("Z\xc3\xbcrich"), QString::fromUtf8("Z\xc3\xbcrich"));
    EXPECT_EQ(NativeFileName(QString::fromUtf8("\xf0\x9f\x98\x80")), "\xf0\x9f\x98\x80");
}

TEST(DisplayText, ControlCharactersAndStrayBytesAreShownAsEscapes) {
    const struct {
        QString text;
        const char* shown;
    } cases[] = {
        {QStringLiteral("plain Zürich"), "plain Zürich"},
        {QStringLiteral("\x1b[31mred\a"), "\\x1b[31mred\\x07"},
        {QString::fromUtf8("a\xc2\x9b"
                           "2Jb\r\n\t\x7f"),
         "a\\x9b2Jb\\x0d\\x0a\\x09\\x7f"},
        {QString::fromUtf8("abc\xe2\x80\xaetxt.exe"), "abc\\u202etxt.exe"},
        {FileNameFromNative("\xff\xfe.89y"), "\\xff\\xfe.89y"},
        {QString::fromUtf8("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80"},  // a pair stays a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Printable(c.text), QString::fromUtf8(c.shown));
        EXPECT_EQ(Printable(Printable(c.text)), Printable(c.text));
    }
    EXPECT_EQ(ByteCount(1), QStringLiteral("1 byte"));
    EXPECT_EQ(ByteCount(0), QStringLiteral("0 bytes"));
}

}  // namespace
}  // namespace vorin
