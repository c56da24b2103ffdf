#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumpwright::foundation {

// An owned array whose element count is fixed when it is made or resized, filled
// by one bulk read. Access out of range gives the instance's spare element.
template <typename T>
class SizedArray {
 public:
  SizedArray() = default;
  explicit SizedArray(std::uint32_t count) : elements_(count) {}

  std::uint32_t count() const { return static_cast<std::uint32_t>(elements_.size()); }
  T* data() { return elements_.empty() ? nullptr : elements_.data(); }
  const T* data() const { return elements_.empty() ? nullptr : elements_.data(); }
  std::size_t byteSize() const { return elements_.size() * sizeof(T); }

  // Element `index`, or the shared spare element when it is out of range.
  T& at(std::int64_t index) {
    return index >= 0 && static_cast<std::uint64_t>(index) < elements_.size()
               ? elements_[static_cast<std::size_t>(index)]
               : spare();
  }
  const T& at(std::int64_t index) const { return const_cast<SizedArray*>(this)->at(index); }

  // Drops every element and makes `count` new ones.
  void resize(std::uint32_t count) {
    std::vector<T>().swap(elements_);
    elements_.resize(count);
  }

  T* begin() { return elements_.data(); }
  T* end() { return elements_.data() + elements_.size(); }
  const T* begin() const { return elements_.data(); }
  const T* end() const { return elements_.data() + elements_.size(); }

  static T& spare() {
    static T element{};
    return element;
  }

 private:
  std::vector<T> elements_;
};

using ByteBuffer = SizedArray<std::uint8_t>;

}  // namespace lumpwright::foundation
