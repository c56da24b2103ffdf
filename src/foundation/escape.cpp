#include "foundation/escape.hpp"

#include "foundation/number_text.hpp"

namespace lumpwright::foundation {

namespace {

constexpr bool printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7e; }

}  // namespace

char* writeEscape(char* place, std::uint8_t byte) {
  place[0] = '\\';
  place[1] = 'x';
  place[2] = hexPairs.of(byte)[0];
  place[3] = hexPairs.of(byte)[1];
  return place + 4;
}

namespace {

// The bytes that some file system forbids in a name: "/" and the backslash
// separate folders, "%" begins an escape, and the rest Windows refuses.
constexpr bool safeInFileName(std::uint8_t byte) {
  return printable(byte) && std::string_view(R"(%/\*?:<>|")").find(static_cast<char>(byte)) == std::string_view::npos;
}

// Whether the name, up to its first dot and without the blanks before it, is a
// device that Windows reserves in every folder (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, in any case), so that NUL.png there is no file.
bool namesDevice(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (base.size() != 3 && base.size() != 4) return false;
  std::string upper(base);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (upper.size() == 3) return upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL";
  return (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

std::string fileNameOf(std::string_view name) {
  std::string escaped;
  escaped.reserve(name.size());
  const bool device = namesDevice(name);
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(name[at]);
    if (safeInFileName(byte) && !(device && at == 0)) {
      escaped += name[at];
    } else {
      escaped += '%';
      escaped += upperHexDigits[byte >> 4];
      escaped += upperHexDigits[byte & 15];
    }
  }
  return escaped;
}

void EscapedName::escape(std::string_view name) {
  escaped_.reserve(4 * name.size());
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (printable(byte)) {
      escaped_ += c;
    } else {
      char text[4];
      escaped_.append(text, writeEscape(text, byte));
    }
  }
  view_ = escaped_;
}

// A byte written as it is on its own: printable ASCII, and tab and line feed
// where line ends are kept. A carriage return waits for the byte after it.
bool EscapedTextWriter::plain(std::uint8_t byte) const {
  return printable(byte) || (lineEnds_ == LineEnds::Kept && (byte == '\t' || byte == '\n'));
}

void EscapedTextWriter::write(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (pendingCount_ == 0 && !pendingReturn_) {
      // The common case: a run of plain text goes out in one piece.
      std::size_t end = at;
      while (end < bytes.size() && plain(bytes[end])) ++end;
      if (end != at) {
        kept(std::string_view(reinterpret_cast<const char*>(bytes.data() + at), end - at));
        at = end;
        continue;
      }
    }
    take(bytes[at++]);
  }
}

void EscapedTextWriter::finish() {
  escapePending();
  if (pendingReturn_) escaped('\r');
  pendingReturn_ = false;
}

void EscapedTextWriter::escaped(std::uint8_t byte) {
  if (text_ != nullptr) {
    char escape[4];
    text_->append(escape, writeEscape(escape, byte));
    return;
  }
  line_->field(4, [byte](char* place) { return writeEscape(place, byte); });
}

// Bytes written as they are. On a terminal a line goes out as soon as its end
// is written, as the lines of the other renderings do.
void EscapedTextWriter::kept(std::string_view text) {
  if (text_ != nullptr) {
    text_->append(text);
    return;
  }
  line_->text(text).lineEnded();
}

void EscapedTextWriter::escapePending() {
  for (std::size_t i = 0; i < pendingCount_; ++i) escaped(pending_[i]);
  pendingCount_ = 0;
  stillNeeded_ = 0;
}

// One byte that is not plain text, or the next byte of a character begun, or
// the byte after a carriage return.
void EscapedTextWriter::take(std::uint8_t byte) {
  if (pendingReturn_) {
    pendingReturn_ = false;
    if (byte == '\n') return kept("\r\n");
    escaped('\r');
  }
  if (pendingCount_ != 0) {
    if (byte >= nextLow_ && byte <= nextHigh_) {
      pending_[pendingCount_++] = byte;
      nextLow_ = 0x80;
      nextHigh_ = 0xbf;
      if (--stillNeeded_ != 0) return;
      // U+0080 to U+009F, the C1 controls, are escaped like the others.
      if (pending_[0] == 0xc2 && pending_[1] <= 0x9f) return escapePending();
      kept(std::string_view(reinterpret_cast<const char*>(pending_), pendingCount_));
      pendingCount_ = 0;
      return;
    }
    // The character breaks off: its bytes so far are not valid UTF-8, and this
    // byte starts afresh.
    escapePending();
  }
  if (plain(byte)) {
    if (text_ != nullptr) {
      text_->push_back(static_cast<char>(byte));
    } else {
      line_->character(static_cast<char>(byte)).lineEnded();
    }
    return;
  }
  if (byte == '\r' && lineEnds_ == LineEnds::Kept) {
    pendingReturn_ = true;
    return;
  }
  const Utf8Lead lead = utf8Lead(byte);
  if (lead.continuations == 0) return escaped(byte);
  stillNeeded_ = lead.continuations;
  nextLow_ = lead.low;
  nextHigh_ = lead.high;
  pending_[0] = byte;
  pendingCount_ = 1;
}

void writeEscapedWord(LineWriter& line, std::string_view word) {
  EscapedTextWriter writer(line, LineEnds::Escaped);
  writer.write(std::span(reinterpret_cast<const std::uint8_t*>(word.data()), word.size()));
  writer.finish();
}

std::string escapedWord(std::string_view word) {
  std::string text;
  EscapedTextWriter writer(text, LineEnds::Escaped);
  writer.write(std::span(reinterpret_cast<const std::uint8_t*>(word.data()), word.size()));
  writer.finish();
  return text;
}

std::string unescape(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x') {
      const int high = hexDigitValue(text[at + 2]);
      const int low = hexDigitValue(text[at + 3]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        at += 3;
        continue;
      }
    }
    bytes += text[at];
  }
  return bytes;
}

}  // namespace lumpwright::foundation
