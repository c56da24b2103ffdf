#include "driver/diff_wads.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver/dump_wad.hpp"
#include "driver/memory_rendering.hpp"
#include "driver/reached.hpp"
#include "driver/rendering_diff.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/output.hpp"
#include "foundation/sequence_diff.hpp"
#include "identify/context.hpp"
#include "identify/formats.hpp"
#include "identify/identify.hpp"
#include "map/reject/reject.hpp"
#include "map/reject/reject_changes.hpp"
#include "wad/directory.hpp"
#include "wad/hex_line.hpp"

namespace lumpwright::driver {

namespace {

using foundation::LineWriter;
using foundation::out;
using identify::Comparison;

constexpr std::uint32_t none = UINT32_MAX;

// Up to 8 bytes of a name, the first in the highest byte, and nothing after a
// NUL: equal numbers for equal names.
std::uint64_t packedName(std::string_view name) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const auto byte = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
    packed = packed << 8 | byte;
  }
  return packed;
}

// One entry of a directory as the comparison knows it, in a few bytes, since
// every entry of both files is held.
struct Listed {
  std::uint32_t diskStart = 0;
  std::uint32_t diskLength = 0;
  std::array<char, 8> nameField{};
  // The map that the entry is a lump of, among its file's maps, or none.
  std::uint32_t map = none;
  identify::Rendering rendering;

  std::string_view name() const {
    return {nameField.data(),
            static_cast<std::size_t>(std::find(nameField.begin(), nameField.end(), '\0') - nameField.begin())};
  }
  // The directory entry again, for the readers and renderers.
  wad::DirEntry entry() const {
    wad::DirEntry entry;
    entry.diskStart = diskStart;
    entry.diskLength = diskLength;
    entry.nameField = nameField;
    entry.name = foundation::String(nameField.data(), static_cast<std::ptrdiff_t>(nameField.size()));
    return entry;
  }
};

// One of the two files: its header, its entries and the dump's notices about
// where it was cut.
struct Side {
  explicit Side(wad::WadFile& wad) : file(wad) {}

  wad::WadFile& file;
  wad::WadHeader header;
  bool headerWhole = false;
  std::vector<Listed> entries;
  // The names of the maps whose lumps the entries are.
  std::vector<std::string> maps;
  std::string notices;
};

// Reads the header and the directory, and identifies every entry in
// directory order, as the dump with identification does.
void readSide(Side& side) {
  side.file.open();
  foundation::Output notices([&side](std::string_view block) { side.notices.append(block); });
  side.headerWhole = side.header.read(side.file);
  if (!side.headerWhole) {
    noteHeaderCut(notices, side.file);
    notices.flush();
    return;
  }
  identify::DirectoryContext context = identify::DirectoryContext::read(side.file);
  walkDirectory(notices, side.file, side.header, [&](std::uint32_t index, std::uint64_t, const wad::DirEntry& entry) {
    Listed listed;
    listed.diskStart = entry.diskStart;
    listed.diskLength = entry.diskLength;
    listed.nameField = entry.nameField;
    const identify::MapPart part = context.entry(index).mapPart;
    if (part != identify::MapPart::None && part != identify::MapPart::Marker) {
      if (const identify::MapContext* map = context.mapOf(index)) {
        if (side.maps.empty() || side.maps.back() != map->name.view()) side.maps.emplace_back(map->name.view());
        listed.map = static_cast<std::uint32_t>(side.maps.size() - 1);
      }
    }
    listed.rendering = identify::identifyEntry(side.file, entry, index, context);
    side.entries.push_back(listed);
  });
  notices.flush();
}

// A name as the comparison writes it: one word, each byte outside "!".."~"
// and each "/" (which parts a map's name from its lump's) escaped.
void writeNamePart(LineWriter& line, std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte > ' ' && byte <= '~' && c != '/') {
      line.character(c);
    } else {
      char escape[4];
      foundation::writeEscape(escape, byte);
      line.text(std::string_view(escape, 4));
    }
  }
}

void writeName(LineWriter& line, const Side& side, const Listed& listed) {
  if (listed.map != none) {
    writeNamePart(line, side.maps[listed.map]);
    line.character('/');
  }
  writeNamePart(line, listed.name());
}

// What entries match by: the map's name and the entry's, packed, and the
// entry's index, so that entries of one name sort in the order they come.
struct MatchKey {
  // 1 for a map lump: a number, as the comparison orders it.
  std::uint8_t inMap = 0;
  std::uint64_t map = 0;
  std::uint64_t name = 0;
  std::uint32_t index = 0;

  auto operator<=>(const MatchKey&) const = default;
  bool sameName(const MatchKey& other) const { return inMap == other.inMap && map == other.map && name == other.name; }
};

std::vector<MatchKey> matchKeys(const Side& side) {
  std::vector<MatchKey> keys;
  keys.reserve(side.entries.size());
  for (std::uint32_t i = 0; i < side.entries.size(); ++i) {
    const Listed& listed = side.entries[i];
    const bool inMap = listed.map != none;
    keys.push_back({static_cast<std::uint8_t>(inMap ? 1 : 0), inMap ? packedName(side.maps[listed.map]) : 0,
                    packedName(listed.name()), i});
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Reads lumps in pieces to compare or hash them, so that no lump is held
// whole.
class LumpBytes {
 public:
  // Whether the two entries have the same length and the files hold the same
  // bytes of them.
  bool same(wad::WadFile& firstFile, const wad::DirEntry& first, wad::WadFile& secondFile,
            const wad::DirEntry& second) {
    if (first.diskLength != second.diskLength) return false;
    const std::uint64_t held = firstFile.bytesInside(first.diskStart, first.diskLength);
    if (held != secondFile.bytesInside(second.diskStart, second.diskLength)) return false;
    for (std::uint64_t at = 0; at < held;) {
      const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(held - at, pieceSize));
      const std::size_t got = firstFile.readAt(first.diskStart + at, first_.data(), part);
      if (got != secondFile.readAt(second.diskStart + at, second_.data(), part)) return false;
      if (std::memcmp(first_.data(), second_.data(), got) != 0) return false;
      if (got < part) return true;
      at += part;
    }
    return true;
  }

  // A hash of the bytes of the entry that the file holds, eight at a time.
  std::uint64_t hash(wad::WadFile& file, const wad::DirEntry& entry) {
    const std::uint64_t held = file.bytesInside(entry.diskStart, entry.diskLength);
    std::uint64_t hash = 0x9e3779b97f4a7c15u ^ held;
    for (std::uint64_t at = 0; at < held;) {
      const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(held - at, pieceSize));
      const std::size_t got = file.readAt(entry.diskStart + at, first_.data(), part);
      std::fill(first_.begin() + static_cast<std::ptrdiff_t>(got),
                first_.begin() + static_cast<std::ptrdiff_t>((got + 7) / 8 * 8), 0);
      for (std::size_t word = 0; word < got; word += 8) {
        std::uint64_t value = 0;
        std::memcpy(&value, first_.data() + word, 8);
        hash = (hash ^ value) * 0xff51afd7ed558ccdu;
        hash ^= hash >> 32;
      }
      if (got < part) break;
      at += part;
    }
    return hash;
  }

 private:
  static constexpr std::size_t pieceSize = std::size_t{1} << 18;
  std::vector<char> first_ = std::vector<char>(pieceSize + 8);
  std::vector<char> second_ = std::vector<char>(pieceSize + 8);
};

// The hex lines of the bytes of an entry that its file holds.
std::string hexLinesOf(wad::WadFile& file, const wad::DirEntry& entry) {
  const std::string bytes = lumpBytes(file, entry);
  std::string text;
  {
    foundation::Output memory([&text](std::string_view block) { text.append(block); });
    {
      LineWriter writer(memory);
      wad::writeHexLines(writer, 0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    memory.flush();
  }
  return text;
}

// The pairs of two REJECT lumps that differ, under the sector count and any
// notice about a lump's length. Returns false, writing nothing, when a file
// ends inside either lump or their bytes differ past the square of pairs,
// which no pair shows.
bool writeRejectChanges(wad::WadFile& beforeFile, const wad::DirEntry& before, wad::WadFile& afterFile,
                        const wad::DirEntry& after) {
  std::array<map::RejectTable, 2> tables;
  std::array<std::string, 2> notices;
  const std::array<std::pair<wad::WadFile*, const wad::DirEntry*>, 2> lumps = {
      {{&beforeFile, &before}, {&afterFile, &after}}};
  for (std::size_t side = 0; side < 2; ++side) {
    foundation::Output memory([&notices, side](std::string_view block) { notices[side].append(block); });
    try {
      tables[side].read(memory, *lumps[side].first, *lumps[side].second);
    } catch (const wad::ReadFailed&) {
      return false;
    }
    memory.flush();
  }
  if (map::tailsDiffer(tables[0], tables[1])) return false;
  writeRenderingChanges(out(), Comparison::Rows, notices[0], notices[1]);
  LineWriter line(out());
  const std::uint32_t sectors[2] = {tables[0].numberOfSectors(), tables[1].numberOfSectors()};
  if (sectors[0] == sectors[1]) {
    map::writeSectorCount(line.character(sharedMark), sectors[0]);
    line.endLine();
  } else {
    map::writeSectorCount(line.character(removedMark), sectors[0]);
    map::writeSectorCount(line.endLine().character(addedMark), sectors[1]);
    line.endLine();
  }
  std::vector<map::SectorRun> monster(1);
  map::forEachChangedMonster(tables[0], tables[1], [&](const map::MonsterChanges& changes) {
    monster[0] = {changes.monster, changes.monster};
    for (const auto& [mark, players] : {std::pair{removedMark, &changes.cleared}, std::pair{addedMark, &changes.set}}) {
      if (players->empty()) continue;
      line.character(mark);
      map::writeSectorSet(line, monster);
      line.text(" : ");
      map::writeSectorSet(line, *players);
      line.endLine();
    }
  });
  return true;
}

// The comparison of two files: the entries matched, then the lines written.
class Comparer {
 public:
  Comparer(Side& before, Side& after, const DiffOptions& options) : before_(before), after_(after), options_(options) {}

  bool run() {
    for (const Side* side : {&before_, &after_}) writeNotices(*side);
    if (before_.header.identification != after_.header.identification) {
      LineWriter line(out());
      line.text("type ");
      writeNamePart(line, before_.header.name.view());
      line.character(' ');
      writeNamePart(line, after_.header.name.view());
      line.endLine();
      different_ = true;
    }
    match();
    writeEntries();
    if (options_.layout) writeLayout();
    if (!different_) return false;
    LineWriter line(out());
    line.text("// ").decimal(changed_).text(" changed, ").decimal(added_).text(" added, ");
    line.decimal(removed_).text(" removed, ").decimal(moved_).text(" moved, ").decimal(renamed_).text(" renamed");
    if (options_.layout) line.text(", ").decimal(layout_).text(" layout");
    line.endLine();
    return true;
  }

 private:
  // The dump's notices of a file, each naming the file.
  static void writeNotices(const Side& side) {
    LineWriter line(out());
    for (std::string_view notice : linesOf(side.notices)) {
      if (notice.starts_with("// ")) notice.remove_prefix(3);
      line.text("// ");
      foundation::writeEscapedWord(line, side.file.path().view());
      line.text(": ").text(notice).endLine();
    }
  }

  // Matches NEW's entries with OLD's by name and occurrence; those that keep
  // their order among the matched anchor the rest.
  void match() {
    const std::size_t afterCount = after_.entries.size();
    const std::size_t beforeCount = before_.entries.size();
    afterMatch_.assign(afterCount, none);
    beforeMatch_.assign(beforeCount, none);
    {
      // Both sorted by name then index: the k-th entry of a name in one file
      // meets the k-th of the same name in the other.
      const std::vector<MatchKey> beforeKeys = matchKeys(before_);
      const std::vector<MatchKey> afterKeys = matchKeys(after_);
      std::size_t b = 0;
      std::size_t a = 0;
      while (b < beforeKeys.size() && a < afterKeys.size()) {
        if (beforeKeys[b].sameName(afterKeys[a])) {
          beforeMatch_[beforeKeys[b].index] = afterKeys[a].index;
          afterMatch_[afterKeys[a].index] = beforeKeys[b].index;
          ++b;
          ++a;
        } else if (beforeKeys[b] < afterKeys[a]) {
          ++b;
        } else {
          ++a;
        }
      }
    }
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> matched;
    for (std::uint32_t j = 0; j < afterCount; ++j) {
      if (afterMatch_[j] == none) continue;
      order.push_back(afterMatch_[j]);
      matched.push_back(j);
    }
    const std::vector<bool> rising = foundation::longestRising(order);
    anchors_.clear();
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (rising[k]) anchors_.push_back({order[k], matched[k]});
    }
    renamedFrom_.assign(afterCount, none);
    renamedTo_.assign(beforeCount, none);
  }

  // Pairs the entries of a gap between two anchors that OLD alone and NEW
  // alone hold, when they have the same bytes: the same entry renamed. Each
  // NEW entry takes the first such OLD entry after the one the NEW entry
  // before it took, found by its length and hash, so that the pairs keep
  // their order.
  void pairRenames(std::uint32_t beforeStart, std::uint32_t beforeEnd, std::uint32_t afterStart,
                   std::uint32_t afterEnd) {
    std::vector<std::uint32_t> beforeAlone;
    for (std::uint32_t i = beforeStart; i < beforeEnd; ++i) {
      if (beforeMatch_[i] == none) beforeAlone.push_back(i);
    }
    if (beforeAlone.empty()) return;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> byLength;
    for (const std::uint32_t i : beforeAlone) byLength[before_.entries[i].diskLength].push_back(i);
    std::unordered_map<std::uint32_t, std::uint64_t> beforeHashes;
    std::uint32_t taken = beforeStart;
    for (std::uint32_t j = afterStart; j < afterEnd; ++j) {
      if (afterMatch_[j] != none) continue;
      const wad::DirEntry entry = after_.entries[j].entry();
      const auto candidates = byLength.find(entry.diskLength);
      if (candidates == byLength.end()) continue;
      const std::uint64_t hash = bytes_.hash(after_.file, entry);
      for (const std::uint32_t i : candidates->second) {
        if (i < taken) continue;
        const wad::DirEntry candidate = before_.entries[i].entry();
        const auto known = beforeHashes.try_emplace(i, 0);
        if (known.second) known.first->second = bytes_.hash(before_.file, candidate);
        if (known.first->second != hash || !bytes_.same(before_.file, candidate, after_.file, entry)) continue;
        renamedTo_[i] = j;
        renamedFrom_[j] = i;
        taken = i + 1;
        break;
      }
    }
  }

  // One line for each entry that differs: each gap between two anchors with
  // OLD's entries first, then NEW's, then the anchor after it.
  void writeEntries() {
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    const auto gapUpTo = [&](std::uint32_t beforeEnd, std::uint32_t afterEnd) {
      pairRenames(i, beforeEnd, j, afterEnd);
      for (; i < beforeEnd; ++i) {
        if (beforeMatch_[i] == none && renamedTo_[i] == none)
          writeLine("removed ", before_, before_.entries[i], removed_);
      }
      for (; j < afterEnd; ++j) {
        if (options_.progress) options_.progress(j, after_.entries.size(), after_.file.path().view());
        if (afterMatch_[j] != none) {
          compare(afterMatch_[j], j, true);
        } else if (renamedFrom_[j] != none) {
          LineWriter line(out());
          line.text("renamed ");
          writeName(line, before_, before_.entries[renamedFrom_[j]]);
          line.character(' ');
          writeName(line, after_, after_.entries[j]);
          line.endLine();
          ++renamed_;
          different_ = true;
        } else {
          writeLine("added ", after_, after_.entries[j], added_);
        }
      }
    };
    for (const foundation::SharedItem anchor : anchors_) {
      gapUpTo(anchor.before, anchor.after);
      compare(anchor.before, anchor.after, false);
      i = anchor.before + 1;
      j = anchor.after + 1;
    }
    gapUpTo(static_cast<std::uint32_t>(before_.entries.size()), static_cast<std::uint32_t>(after_.entries.size()));
  }

  // "WORDS NAME", counted.
  void writeLine(std::string_view words, const Side& side, const Listed& listed, std::int64_t& count) {
    LineWriter line(out());
    line.text(words);
    writeName(line, side, listed);
    line.endLine();
    ++count;
    different_ = true;
  }

  // A matched pair: changed, with the lines that differ, when the bytes
  // differ; else moved when it is out of order, and nothing in order.
  void compare(std::uint32_t i, std::uint32_t j, bool outOfOrder) {
    const Listed& before = before_.entries[i];
    const Listed& after = after_.entries[j];
    const wad::DirEntry beforeEntry = before.entry();
    const wad::DirEntry afterEntry = after.entry();
    if (bytes_.same(before_.file, beforeEntry, after_.file, afterEntry)) {
      if (outOfOrder) writeLine("moved ", after_, after, moved_);
      return;
    }
    writeLine("changed ", after_, after, changed_);
    const identify::Format& beforeFormat = identify::formatOf(before.rendering.kind);
    const identify::Format& afterFormat = identify::formatOf(after.rendering.kind);
    Comparison comparison = afterFormat.compared;
    if (comparison == Comparison::Pairs && beforeFormat.compared == Comparison::Pairs &&
        writeRejectChanges(before_.file, beforeEntry, after_.file, afterEntry))
      return;
    if (comparison == Comparison::Pairs || beforeFormat.compared != comparison) comparison = Comparison::Rows;
    const std::string& beforeText = beforeRendering_.of(before.rendering, before_.file, beforeEntry);
    const std::string& afterText = afterRendering_.of(after.rendering, after_.file, afterEntry);
    // A rendering that does not show every byte may be the same for other
    // bytes: then their hex lines show the difference.
    if (beforeText == afterText) {
      return writeRenderingChanges(out(), Comparison::Rows, hexLinesOf(before_.file, beforeEntry),
                                   hexLinesOf(after_.file, afterEntry));
    }
    writeRenderingChanges(out(), comparison, beforeText, afterText, before.rendering == after.rendering);
  }

  // The directory's position, the positions of the entries of both files, and
  // the gaps that one file has and the other has not at the same place with
  // the same bytes.
  void writeLayout() {
    LineWriter line(out());
    const auto counted = [this, &line]() {
      line.endLine();
      ++layout_;
      different_ = true;
    };
    if (before_.header.directoryStart != after_.header.directoryStart) {
      line.text("layout directory ").hex(before_.header.directoryStart, 0).character(' ');
      line.hex(after_.header.directoryStart, 0);
      counted();
    }
    for (std::uint32_t j = 0; j < after_.entries.size(); ++j) {
      const std::uint32_t i = afterMatch_[j] != none ? afterMatch_[j] : renamedFrom_[j];
      if (i == none) continue;
      const std::uint32_t from = before_.entries[i].diskStart;
      const std::uint32_t to = after_.entries[j].diskStart;
      if (from == to) continue;
      line.text("layout position ");
      writeName(line, after_, after_.entries[j]);
      line.character(' ').hex(from, 0).character(' ').hex(to, 0);
      counted();
    }
    const auto beforeGaps = gapsOf(before_);
    const auto afterGaps = gapsOf(after_);
    std::size_t b = 0;
    std::size_t a = 0;
    const auto gapLine = [&](std::string_view which, std::pair<std::uint64_t, std::uint64_t> gap) {
      line.text("layout gap ").text(which).character(' ');
      writeHex64(line, gap.first);
      line.character(' ');
      writeHex64(line, gap.second - gap.first);
      counted();
    };
    while (b < beforeGaps.size() || a < afterGaps.size()) {
      if (a == afterGaps.size() || (b < beforeGaps.size() && beforeGaps[b] < afterGaps[a])) {
        gapLine("old", beforeGaps[b++]);
      } else if (b == beforeGaps.size() || afterGaps[a] < beforeGaps[b]) {
        gapLine("new", afterGaps[a++]);
      } else {
        if (!sameGap(beforeGaps[b])) {
          gapLine("old", beforeGaps[b]);
          gapLine("new", afterGaps[a]);
        }
        ++b;
        ++a;
      }
    }
  }

  static std::vector<std::pair<std::uint64_t, std::uint64_t>> gapsOf(const Side& side) {
    Reached reached;
    if (side.headerWhole) {
      reached.add(0, wad::WadHeader::diskSize);
      reached.add(side.header.directoryStart, std::uint64_t{wad::DirEntry::diskSize} * side.entries.size());
    }
    for (const Listed& listed : side.entries)
      reached.add(listed.diskStart, side.file.bytesInside(listed.diskStart, listed.diskLength));
    return reached.gaps(side.file.size());
  }

  // Whether both files hold the same bytes in a gap that both have.
  bool sameGap(std::pair<std::uint64_t, std::uint64_t> gap) {
    wad::DirEntry stretch;
    stretch.diskStart = static_cast<std::uint32_t>(gap.first);
    stretch.diskLength = static_cast<std::uint32_t>(gap.second - gap.first);
    if (stretch.diskStart != gap.first || stretch.diskLength != gap.second - gap.first) return false;
    return bytes_.same(before_.file, stretch, after_.file, stretch);
  }

  Side& before_;
  Side& after_;
  const DiffOptions& options_;
  LumpBytes bytes_;
  MemoryRendering beforeRendering_;
  MemoryRendering afterRendering_;
  // For each entry of one file, the matched entry of the other, or none.
  std::vector<std::uint32_t> afterMatch_;
  std::vector<std::uint32_t> beforeMatch_;
  // The matched pairs that keep their order.
  std::vector<foundation::SharedItem> anchors_;
  // For each entry, the entry of the other file it is a renaming of, or none.
  std::vector<std::uint32_t> renamedFrom_;
  std::vector<std::uint32_t> renamedTo_;
  bool different_ = false;
  std::int64_t changed_ = 0;
  std::int64_t added_ = 0;
  std::int64_t removed_ = 0;
  std::int64_t moved_ = 0;
  std::int64_t renamed_ = 0;
  std::int64_t layout_ = 0;
};

}  // namespace

bool diffWads(wad::WadFile& before, wad::WadFile& after, const DiffOptions& options) {
  Side beforeSide(before);
  Side afterSide(after);
  before.open();
  after.open();
  readSide(beforeSide);
  readSide(afterSide);
  Comparer comparer(beforeSide, afterSide, options);
  const bool different = comparer.run();
  before.close();
  after.close();
  return different;
}

bool diffWads(const foundation::String& before, const foundation::String& after, const DiffOptions& options) {
  wad::WadFile beforeFile{before};
  wad::WadFile afterFile{after};
  return diffWads(beforeFile, afterFile, options);
}

}  // namespace lumpwright::driver
