// check --strict against the calculator's link software: each fault of the
// header, DataLength and the checksum has its own reason, and libtifiles2's
// verdict on the same file stands in the same row.
#include <sys/wait.h>
#include <unistd.h>

#include "CommandTestSupport.h"

namespace vorin::testing {
namespace {

enum class TiFiles {
    Whole,       // reads one variable of type 0x1C, the level data, with a matching checksum
    ReadsWrong,  // reads it, but not as the level: another type, size or checksum
    Refuses,     // an error (or a crash of the library on the file)
};

// libtifiles2 in a child of its own, which ends as soon as the file is read: on some of
// these files the library frees twice when its content is deleted after a refusal.
TiFiles TiFilesVerdict(const QString& file) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
        tifiles_library_init();
        FileContent* content = tifiles_content_create_regular(CALC_TI89);
        if (tifiles_file_read_regular(QFile::encodeName(file).constData(), content) != 0) _exit(2);
        if (content->num_entries != 1) _exit(1);
        const VarEntry* ve = content->entries[0];
        const bool data = bytes.size() >= 88 &&
                          std::vector<std::uint8_t>(ve->data, ve->data + ve->size) ==
                              std::vector<std::uint8_t>(bytes.begin() + 86, bytes.end() - 2);
        const bool sum = content->checksum == content->stored_checksum;
        _exit(ve->type == 0x1C && data && sum ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return TiFiles::Whole;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return TiFiles::ReadsWrong;
    return TiFiles::Refuses;
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST_F(CommandTest, StrictCheckRefusesWhatTheLinkSoftwareRefusesOrMisreads) {
    using Spoil = void (*)(std::vector<std::uint8_t>&);
    const struct {
        const char* file;
        Spoil spoil;
        const char* reason;
        TiFiles tifiles;
    } cases[] = {
        {"sound.89y", [](auto&) {}, nullptr, TiFiles::Whole},
        {"signature.89y", [](auto& b) { std::copy_n("GARBAGE!", 8, b.begin()); },
         "the signature is \"GARBAGE!\", not \"**TI89**\"", TiFiles::Refuses},
        {"entries.89y", [](auto& b) { Put16(b, 58, 5); }, "the header counts 5 entries, not 1",
         TiFiles::Refuses},
        {"offset.89y", [](auto& b) { Put16(b, 60, 90); }, "the data offset is 90, not 82",
         TiFiles::ReadsWrong},
        {"type.89y", [](auto& b) { b[72] = 0x0C; }, "the type is 0x0C, not 0x1C (a level)",
         TiFiles::ReadsWrong},
        {"datalength.89y", [](auto& b) { b[87] += 4; },
         "DataLength says 32 bytes, but the level data take 28 bytes; the checksum is 0x012B, "
         "but the data sums to 0x012F",  // the checksum sums DataLength too
         TiFiles::ReadsWrong},
        {"checksum.89y", [](auto& b) { Put16(b, b.size() - 2, 0); },
         "the checksum is 0x0000, but the data sums to 0x012B", TiFiles::ReadsWrong},
        {"size-over.89y", [](auto& b) { b[76] += 10; },
         "the size field says 128 bytes, but the file with its checksum has 118", TiFiles::Refuses},
        {"size-under.89y", [](auto& b) { b[76] -= 10; },
         "the size field says 108 bytes, but the file with its checksum has 118",
         TiFiles::ReadsWrong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = Hex(WorkedExampleHex());
        c.spoil(bytes);
        write(c.file, bytes);
        EXPECT_EQ(TiFilesVerdict(path(c.file)), c.tifiles);

        const Ran strict = run({"check", "--strict", c.file});
        const Ran plain = run({"check", c.file});
        EXPECT_EQ(plain.status, 0) << plain;  // the editor loads every one of them
        if (!c.reason) {
            EXPECT_EQ(strict.status, 0) << strict;
            EXPECT_EQ(plain.out, QString::fromLatin1(c.file) + QStringLiteral(": OK\n"));
            continue;
        }
        EXPECT_EQ(strict.status, 1) << strict;
        EXPECT_EQ(strict.out, QStringLiteral("%1: %2\n").arg(c.file, c.reason)) << strict;
        EXPECT_EQ(plain.out, QStringLiteral("%1: OK (%2)\n").arg(c.file, c.reason)) << plain;
    }
}

// fix mends what it can mend without guessing, says what it changed, and names the rest.
TEST_F(CommandTest, FixMendsTheLengthsAndTheChecksumAndSaysSo) {
    auto lying = Hex(WorkedExampleHex());
    lying[87] += 4;   // DataLength 32 for 28 bytes of data
    lying[76] -= 10;  // size field 108
    write("lying.89y", lying);
    const Ran r = run({"fix", "lying.89y"});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, QStringLiteral("lying.89y: fixed (DataLength 32 -> 28; size field 108 -> "
                                    "118)\n"));
    EXPECT_EQ(bytes("lying.89y"), Hex(WorkedExampleHex()));
    EXPECT_TRUE(TiFilesReadsWhole(path("lying.89y")));

    auto retyped = Hex(WorkedExampleHex());
    retyped[72] = 0x0C;
    write("retyped.89y", retyped);
    const Ran t = run({"fix", "retyped.89y"});
    EXPECT_EQ(t.status, 0) << t;
    EXPECT_EQ(t.out, QStringLiteral("retyped.89y: already whole, left unchanged\n"));
    EXPECT_TRUE(t.err.contains(QStringLiteral(
        "retyped.89y: the type is 0x0C, not 0x1C (a level); fix leaves that as it is")))
        << t;
    EXPECT_EQ(bytes("retyped.89y"), retyped);
}

}  // namespace
}  // namespace vorin::testing
