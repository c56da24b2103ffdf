/*
 * Implements the text operations on top of a std::string. The field constructor and the += for
 * texts stop at the first NUL, and += for a character ignores one. Comparison asks the virtual
 * caseSensitive() of the left operand, then works byte by byte.
 */
#include "foundation/string.hpp"

#include <cstring>

#include "foundation/number_text.hpp"

namespace lumpwright::foundation {

namespace {

unsigned char foldCase(unsigned char character) {
  return character >= 'a' && character <= 'z' ? static_cast<unsigned char>(character - 'a' + 'A') : character;
}

}  // namespace

String::String(const char* text) : text_(text != nullptr ? text : "") {}

String::String(const char* field, std::ptrdiff_t width) {
  if (field == nullptr || width <= 0) return;
  const auto limit = static_cast<std::size_t>(width);
  const void* nul = std::memchr(field, '\0', limit);
  text_.assign(field, nul != nullptr ? static_cast<const char*>(nul) - field : limit);
}

// Bytes compare as unsigned, so those from 0x80 on sort after ASCII. When one text begins the
// other, the first extra byte of the longer gives the size of the result: "ab" against "abc" gives
// -99.
int String::compare(std::string_view other) const {
  const bool withCase = caseSensitive();
  const std::size_t common = text_.size() < other.size() ? text_.size() : other.size();
  for (std::size_t i = 0; i < common; ++i) {
    auto left = static_cast<unsigned char>(text_[i]);
    auto right = static_cast<unsigned char>(other[i]);
    if (left == right) continue;
    if (!withCase) {
      left = foldCase(left);
      right = foldCase(right);
      if (left == right) continue;
    }
    // Without case these are the folded bytes, which can turn the order round: '_' against 'a'
    // gives 95 - 65 = 30, but 95 - 97 = -2 with case.
    return left - right;
  }
  if (text_.size() == other.size()) return 0;
  return text_.size() < other.size() ? -static_cast<unsigned char>(other[common])
                                     : static_cast<unsigned char>(text_[common]);
}

String& String::operator+=(std::string_view text) {
  // A NUL ends a text: nothing after it is appended.
  const std::size_t nul = text.find('\0');
  // With no NUL, find gives npos and substr keeps the whole text.
  text_.append(text.substr(0, nul));
  return *this;
}

String& String::operator+=(char character) {
  if (character != '\0') text_.push_back(character);
  return *this;
}

String& String::operator+=(std::int32_t number) {
  char digits[20];
  text_.append(digits, writeDecimal(digits, number, 0));
  return *this;
}

// The result is a plain String, so it compares with case even when the left operand is a
// CaselessString.
String String::operator+(std::string_view text) const {
  String result(*this);
  result += text;
  return result;
}

char String::operator[](std::ptrdiff_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < text_.size() ? text_[static_cast<std::size_t>(index)] : '\0';
}

void String::toUpper() {
  for (char& character : text_) character = static_cast<char>(foldCase(static_cast<unsigned char>(character)));
}

std::ostream& operator<<(std::ostream& stream, const String& string) { return stream << string.view(); }

}  // namespace lumpwright::foundation
