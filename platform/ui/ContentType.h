// ContentType: what an input field accepts, and the check of one typed character against it.
#pragma once

#include <string>

namespace Lumo::UI {

// Standard and Password take any character (Password shows each as an asterisk);
// Alphanumeric takes ASCII letters and digits; IntegerNumber digits and one leading minus;
// EmailAddress letters, digits, the special characters an address may hold, one "@" and dots
// that do not follow or precede another dot.
enum class ContentType { Standard, Alphanumeric, IntegerNumber, EmailAddress, Password };

// Whether ch may go into text at character index caret. Control characters never may.
bool AcceptsCharacter(ContentType type, const std::u32string& text, size_t caret, char32_t ch);

}  // namespace Lumo::UI
