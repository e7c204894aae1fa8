// Text from files as it may be shown.
#include <gtest/gtest.h>

#include "system/DisplayText.h"
#include "system/FileNames.h"

namespace vorin {
namespace {

// Feeds names and texts through Printable and compares each with the UTF-8 text expected, then
// checks the wording of ByteCount for one and for none. One row comes through FileNameFromNative,
// so bytes that are no UTF-8 must survive there for Printable to name them.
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
        // A second pass must change nothing, so the backslash of an escape such as \x07 is not
        // escaped again.
        EXPECT_EQ(Printable(Printable(c.text)), Printable(c.text));
    }
    EXPECT_EQ(ByteCount(1), QStringLiteral("1 byte"));
    EXPECT_EQ(ByteCount(0), QStringLiteral("0 bytes"));
}

}  // namespace
}  // namespace vorin
