#pragma once
// The button and modifier-key bits of a pointer event, as the editing rules
// test them: a press or release carries one button, a move the set held.

#include <cstdint>

namespace vorin {

inline constexpr std::int16_t kButtonLeft = 1;
inline constexpr std::int16_t kButtonRight = 2;
inline constexpr std::int16_t kButtonMiddle = 4;
inline constexpr std::int16_t kShiftKey = 1;
inline constexpr std::int16_t kCtrlKey = 2;
inline constexpr std::int16_t kAltKey = 4;

}  // namespace vorin
