#pragma once

#include <cstddef>
#include <vector>

namespace lumpwright::map {

// A hash table of small entries in one array whose size is a power of two,
// probed linearly from the place the caller's hash gives. The entry type says
// whether a place is free (`empty()`) and whether it holds an entry (`live()`);
// a place that is neither holds the mark an erased entry leaves, which lookups
// pass over and insertions reuse. The caller chooses when the table grows.
template <typename Entry>
class ProbeTable {
 public:
  // `size` free places.
  void assign(std::size_t size) {
    places_.assign(size, Entry{});
    used_ = 0;
  }
  std::size_t size() const { return places_.size(); }
  // The places that hold an entry or a mark.
  std::size_t used() const { return used_; }

  // The first entry from place `hash` on, up to a free place, for which
  // `match` holds (it sees the marks too); null if there is none.
  template <typename Match>
  Entry* find(std::size_t hash, Match&& match) {
    const std::size_t mask = places_.size() - 1;
    for (std::size_t place = hash & mask; !places_[place].empty(); place = (place + 1) & mask) {
      if (match(places_[place])) return &places_[place];
    }
    return nullptr;
  }

  // Puts `entry` at the first place from `hash` on that holds no entry.
  void insert(std::size_t hash, const Entry& entry) {
    const std::size_t mask = places_.size() - 1;
    std::size_t place = hash & mask;
    while (places_[place].live()) place = (place + 1) & mask;
    if (places_[place].empty()) ++used_;
    places_[place] = entry;
  }

  // The same entries, in the order of their places, in a table of `size`
  // places without marks; `hashOf(entry)` gives an entry's hash.
  template <typename HashOf>
  void rehash(std::size_t size, HashOf&& hashOf) {
    std::vector<Entry> old(size, Entry{});
    old.swap(places_);
    used_ = 0;
    for (const Entry& entry : old) {
      if (entry.live()) insert(hashOf(entry), entry);
    }
  }

 private:
  std::vector<Entry> places_;
  std::size_t used_ = 0;
};

}  // namespace lumpwright::map
