// File names as bytes.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vorin
