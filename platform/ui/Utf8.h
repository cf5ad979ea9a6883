// UTF-8 to code points and back, for text edited character by character (input fields count,
// limit and delete whole characters, never single bytes of one).
#pragma once

#include <string>
#include <string_view>

namespace Lumo::UI {

// The characters of the text; malformed bytes (stray continuation bytes, overlong forms,
// surrogates, values past U+10FFFF, cut-off sequences) are dropped.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace Lumo::UI
