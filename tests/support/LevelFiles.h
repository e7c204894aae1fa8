#pragma once
// Level files written out as bytes for the tests of the editor and of vorin-level
// (Qt Core only): the files are checked against these, not against the encoder.

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vorin::testing {

// The hex text of a byte repeated: RepeatHex("00", 3) is "00 00 00 ".
inline std::string RepeatHex(const char* byte, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) (s += byte) += ' ';
    return s;
}

// The header of a level file up to the variable's name: "**TI89**", the mark 1, an
// empty folder and comment, one entry, the data at offset 82.
inline std::string LevelHeaderStartHex() {
    return "2A 2A 54 49 38 39 2A 2A 01 00" + RepeatHex("00", 48) + "01 00 52 00 00 00";
}

// The level lvl1: rows and columns 0..1, third tile set, a foreground of 5 in
// every cell, a background of 0 at (0, 0) and 1 elsewhere; 118 bytes with the
// checksum 2B 01 and the file size 0x76 at byte 76.
inline std::string WorkedExampleHex() {
    return LevelHeaderStartHex() +
           "6C 76 6C 31 00 00 00 00"
           "1C 00 00 00"
           "76 00 00 00"
           "A5 5A 00 00 00 00"
           "00 1C"
           "22 7B 1F 02" +
           RepeatHex("00", 10) +
           "03"
           "00 01 00 01"
           "00 01 04 05"
           "00 02 3C 03 01"
           "2B 01";
}

// A level file as editors before the checksum saved it: the last two bytes gone and
// the size field counting without them.
inline std::vector<std::uint8_t> WithoutChecksum(std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() - 2);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[76 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return bytes;
}

}  // namespace vorin::testing
