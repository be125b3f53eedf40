#pragma once
// The program's texts are UTF-8; the window system takes and gives UTF-16.

#include <string>
#include <string_view>

namespace winforms {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace winforms
