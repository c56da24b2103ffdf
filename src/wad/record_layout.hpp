#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::wad {

// A lump of fixed-size records has its binary layout and its table stated once,
// as data: each field with where it lies in the record, how it is read, how it
// is written in a row and the title of its column. Decoding, the row and the
// heading all follow from that statement, and so can reading a row back and
// encoding it.

// How a field's value is written in a row.
enum class Shown : std::uint8_t {
  Hex,       // lowercase hexadecimal of the field's bytes, "%4x"
  HexZeros,  // the same with leading zeros, "%06x"
  Decimal,   // signed or unsigned decimal, "%3d"
  Name,      // the bytes before the first NUL, escaped, "%8s" or "%-8s"
};

enum class Align : std::uint8_t { Right, Left };

// One field of a record and its column.
struct Field {
  std::string_view name = "";
  // Where the field lies in the record, and how many bytes it takes: 1 to 4
  // for a little-endian number, the field's width for a name.
  std::uint8_t offset = 0;
  std::uint8_t size = 2;
  // A signed number is read with its sign; an unsigned one, and every Hex
  // field, as the bit pattern of its bytes.
  bool isSigned = false;
  Shown shown = Shown::Hex;
  // The least number of characters the value takes; it may take more.
  std::uint8_t width = 4;
  Align align = Align::Right;
  // The row text around the value: `before` "   " and `after` "" make "   %4x".
  std::string_view before = " ";
  std::string_view after = "";
  // The column's heading lines, top to bottom, separated by '\n', aligned like
  // the value and to the heading's last line. A title may run on to the left
  // over blank titles before it, and keeps blanks written after it.
  std::string_view title = "";

  constexpr std::size_t columnWidth() const { return before.size() + width + after.size(); }
  // The most bytes the row writes for this field, counting what whole-word
  // stores write past its end and a name whose every byte is escaped.
  constexpr std::size_t room() const {
    const std::size_t value = shown == Shown::Name ? 4 * std::size_t{size} : shown == Shown::Decimal ? 20 : 8;
    return before.size() + (value > width ? value : width) + after.size();
  }
};

// The column that counts the records: "   (%4x)" with before "   (". A table
// without one gives it no width.
struct IndexColumn {
  std::string_view before = "";
  std::uint8_t width = 4;
  std::string_view after = ")";
  // Its heading lines as they begin the heading's lines, "//" included.
  std::string_view title = "";

  constexpr bool shown() const { return width != 0; }
  constexpr std::size_t columnWidth() const { return shown() ? before.size() + width + after.size() : 0; }
};

template <std::size_t fieldCount>
struct RecordLayout {
  // Bytes of one record.
  std::size_t size;
  IndexColumn index;
  std::array<Field, fieldCount> fields;
  // The heading lines whole, for a table whose titles do not sit over their
  // columns; when empty, the heading is made from the titles.
  std::string_view heading = "";

  // Whether the fields lie in disk order, back to back, and fill the record
  // exactly; each format module asserts it at compile time.
  constexpr bool fillsRecord() const {
    std::size_t next = 0;
    for (const Field& field : fields) {
      if (field.offset != next) return false;
      if (field.shown != Shown::Name && (field.size < 1 || field.size > 4)) return false;
      next += field.size;
    }
    return next == size;
  }
  constexpr std::size_t rowRoom() const {
    std::size_t room = index.before.size() + 8 + index.after.size() + 1;
    for (const Field& field : fields) room += field.room();
    return room;
  }
};

// The field of `layout` named `name`, for a reader that takes single fields;
// a name the layout lacks fails the build where it is looked up as a constant.
template <std::size_t fieldCount>
constexpr const Field& fieldNamed(const RecordLayout<fieldCount>& layout, std::string_view name) {
  for (const Field& field : layout.fields) {
    if (field.name == name) return field;
  }
  throw "no field of that name";
}

// The value of a number field of a record whose bytes the caller holds.
constexpr std::int64_t decodeNumber(const Field& field, std::span<const std::uint8_t> record) {
  std::uint32_t value = 0;
  for (std::size_t i = field.size; i-- > 0;) value = value << 8 | record[field.offset + i];
  if (!field.isSigned || field.size == 4) {
    return field.isSigned ? static_cast<std::int32_t>(value) : static_cast<std::int64_t>(value);
  }
  const std::uint32_t sign = std::uint32_t{1} << (8 * field.size - 1);
  return static_cast<std::int64_t>(value ^ sign) - static_cast<std::int64_t>(sign);
}

// The text of a name field: its bytes before the first NUL, all of them when it
// has none.
inline std::string_view decodeName(const Field& field, std::span<const std::uint8_t> record) {
  const char* const start = reinterpret_cast<const char*>(record.data() + field.offset);
  const void* const nul = std::memchr(start, '\0', field.size);
  return {start, nul == nullptr ? field.size : static_cast<std::size_t>(static_cast<const char*>(nul) - start)};
}

// The heading lines of a table whose columns are `index` (when given) and then
// the fields of each row kind, the rows of all kinds lying under the same
// lines. Each line begins with "//", which an index column's titles write
// themselves, and has no blanks at its end.
std::string composeHeading(const IndexColumn* index, std::span<const std::span<const Field>> rows);

template <std::size_t fieldCount>
std::string composeHeading(const RecordLayout<fieldCount>& layout) {
  if (!layout.heading.empty()) return std::string(layout.heading);
  const std::span<const Field> fields = layout.fields;
  return composeHeading(layout.index.shown() ? &layout.index : nullptr, std::span(&fields, 1));
}

namespace layout_detail {

inline char* putText(char* place, std::string_view text) {
  std::memcpy(place, text.data(), text.size());
  return place + text.size();
}

inline char* putAligned(char* place, std::string_view text, std::size_t width, Align align) {
  const std::size_t fill = text.size() < width ? width - text.size() : 0;
  if (align == Align::Right) {
    std::memset(place, ' ', fill);
    place += fill;
  }
  place = putText(place, text);
  if (align == Align::Left) {
    std::memset(place, ' ', fill);
    place += fill;
  }
  return place;
}

template <const auto& layout, std::size_t at>
char* putField(char* place, std::span<const std::uint8_t> record) {
  constexpr const Field& field = layout.fields[at];
  place = putText(place, field.before);
  if constexpr (field.shown == Shown::Hex) {
    place = foundation::writeHex(place, static_cast<std::uint32_t>(decodeNumber(field, record)), field.width);
  } else if constexpr (field.shown == Shown::HexZeros) {
    place = foundation::writeHexWithZeros(place, static_cast<std::uint32_t>(decodeNumber(field, record)), field.width);
  } else if constexpr (field.shown == Shown::Decimal) {
    place = foundation::writeDecimal(place, decodeNumber(field, record), field.width);
  } else {
    const foundation::EscapedName name(decodeName(field, record));
    place = putAligned(place, name.view(), field.width, field.align);
  }
  return putText(place, field.after);
}

}  // namespace layout_detail

// Writes the row of record `index` with `line`: the index column, if any, then every
// field as its layout says, then the line end. One check of the room for the
// whole row; the fields are unrolled, as the map tables are most of a dump.
template <const auto& layout>
void writeRow(foundation::LineWriter& line, std::uint32_t index, std::span<const std::uint8_t> record) {
  constexpr std::size_t room = layout.rowRoom();
  line.field(room, [&](char* place) {
    if constexpr (layout.index.shown()) {
      place = layout_detail::putText(place, layout.index.before);
      place = foundation::writeHex(place, index, layout.index.width);
      place = layout_detail::putText(place, layout.index.after);
    }
    [&]<std::size_t... at>(std::index_sequence<at...>) {
      ((place = layout_detail::putField<layout, at>(place, record)), ...);
    }
    (std::make_index_sequence<layout.fields.size()>());
    *place++ = '\n';
    return place;
  });
  line.lineEnded();
}

// A record layout without its field count in its type, for code that handles
// every table alike: reading rows back into records.
struct LayoutView {
  std::size_t size = 0;
  IndexColumn index;
  std::span<const Field> fields;
};

template <std::size_t fieldCount>
LayoutView viewOf(const RecordLayout<fieldCount>& layout) {
  return {layout.size, layout.index, layout.fields};
}

// The heading of the table that a layout view states.
std::string composeHeading(const LayoutView& layout);

// Reads one row of the table back into the bytes of its record, appended to
// `record`: the index column (a layout hint, not checked), then each field's
// value in its column's form. Returns an empty text, or what is wrong with the
// row: a malformed number, a value out of its field's range, a name longer
// than its field, too few or too many fields.
std::string readRow(const LayoutView& layout, std::string_view line, std::string& record);

// What a table's rendering stands for: whether it begins with the table's
// heading, and then the bytes of its rows and of the hex lines after them (the
// bytes after the last whole record), or the first line (from 0) that is wrong
// and why.
using TableReading = LumpReading;
TableReading readTable(const LayoutView& layout, std::string_view heading, std::span<const std::string_view> lines);

// A table of equal values written a number of them to a line, each line begun
// with the index of its first value: palettes and colour maps.
struct ValueGrid {
  // Bytes of the whole table, a multiple of the value's size.
  std::size_t size;
  // Values on one line; the table holds whole lines.
  std::size_t perLine;
  // The value at offset 0; the others follow it back to back.
  Field value;
  IndexColumn index;

  constexpr std::size_t valueCount() const { return size / value.size; }
  constexpr bool fillsTable() const { return size % (value.size * perLine) == 0 && value.offset == 0; }
  constexpr std::size_t lineRoom() const {
    return index.before.size() + 8 + index.after.size() + perLine * value.room() + 1;
  }
};

// Writes the line of the grid's values from value `first` on, taken from
// `table`, the grid's whole table.
template <const ValueGrid& grid>
void writeGridLine(foundation::LineWriter& line, std::uint32_t first, std::span<const std::uint8_t> table) {
  static_assert(grid.fillsTable(), "a grid's table holds whole lines of values");
  line.field(grid.lineRoom(), [&](char* place) {
    place = layout_detail::putText(place, grid.index.before);
    place = foundation::writeHex(place, first, grid.index.width);
    place = layout_detail::putText(place, grid.index.after);
    for (std::size_t i = 0; i < grid.perLine; ++i) {
      const auto value = table.subspan((first + i) * grid.value.size, grid.value.size);
      place = layout_detail::putText(place, grid.value.before);
      if constexpr (grid.value.shown == Shown::HexZeros) {
        place = foundation::writeHexWithZeros(place, static_cast<std::uint32_t>(decodeNumber(grid.value, value)),
                                              grid.value.width);
      } else {
        place =
            foundation::writeHex(place, static_cast<std::uint32_t>(decodeNumber(grid.value, value)), grid.value.width);
      }
      place = layout_detail::putText(place, grid.value.after);
    }
    *place++ = '\n';
    return place;
  });
  line.lineEnded();
}

// Reads tables of a grid back into their bytes: each a title line beginning
// with `title`, the grid's lines of values, an empty line; then the hex lines
// of the bytes after the last whole table. Matched when the first line begins
// with `title`.
LumpReading readGrids(const ValueGrid& grid, std::string_view title, std::span<const std::string_view> lines);

}  // namespace lumpwright::wad
