#pragma once

// Names of files from old archives, which are not UTF-8: "Пример" in CP1251,
// and two bytes of no text.
namespace testing_support {

inline constexpr const char* kCp1251 = "\xCF\xF0\xE8\xEC\xE5\xF0.bmp";
inline constexpr const char* kNotUtf8 = "\xFF\xFE.png";

}  // namespace testing_support
