#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace lumpwright::foundation {

// The system's own counted 8-bit string: owns its text, never hands out a null
// pointer, compares case-sensitively. CaselessString folds a to z when it is the
// left operand of a comparison.
class String {
 public:
  String() = default;
  String(const char* text);                       // NOLINT(google-explicit-constructor): texts convert freely
  String(std::string_view text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  // The characters of a fixed-width field before its first NUL, at most `width`.
  String(const char* field, std::ptrdiff_t width);
  String(const String&) = default;
  String(String&&) noexcept = default;
  String& operator=(const String&) = default;
  String& operator=(String&&) noexcept = default;
  virtual ~String() = default;

  const char* text() const { return text_.c_str(); }
  std::size_t length() const { return text_.size(); }
  std::string_view view() const { return text_; }
  virtual bool caseSensitive() const { return true; }

  // Negative, zero or positive; the left operand decides whether case counts.
  int compare(std::string_view other) const;
  int compare(const String& other) const { return compare(other.view()); }
  int compare(const char* other) const { return compare(std::string_view(other != nullptr ? other : "")); }
  bool operator==(std::string_view other) const { return compare(other) == 0; }
  bool operator==(const String& other) const { return compare(other) == 0; }
  bool operator==(const char* other) const { return compare(std::string_view(other != nullptr ? other : "")) == 0; }

  String& operator+=(std::string_view text);
  String& operator+=(const String& other) { return *this += other.view(); }
  String& operator+=(const char* text) { return *this += std::string_view(text != nullptr ? text : ""); }
  String& operator+=(char character);
  String& operator+=(std::int32_t number);
  String operator+(std::string_view text) const;

  // The character at `index`, NUL outside 0..length-1.
  char operator[](std::ptrdiff_t index) const;
  void toUpper();
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

class CaselessString : public String {
 public:
  explicit CaselessString(const String& other) : String(other) {}
  bool caseSensitive() const override { return false; }
};

std::ostream& operator<<(std::ostream& stream, const String& string);

}  // namespace lumpwright::foundation
