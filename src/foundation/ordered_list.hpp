#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace lumpwright::foundation {

// A doubly linked list that keeps its values in the order they were appended,
// read by index or by iterator. Out-of-range access gives the instance's spare
// element. A cursor beside the chain remembers the last node reached by index,
// so reading the elements in turn, or near the last one read, walks few nodes.
template <typename T>
class OrderedList {
 public:
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    T value;
  };

  OrderedList() = default;
  OrderedList(const OrderedList& other) {
    for (const Node* node = other.first_; node != nullptr; node = node->next) append(node->value);
  }
  OrderedList(OrderedList&& other) noexcept { swap(other); }
  OrderedList& operator=(const OrderedList& other) {
    if (this != &other) {
      OrderedList copy(other);
      swap(copy);
    }
    return *this;
  }
  OrderedList& operator=(OrderedList&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  ~OrderedList() { clear(); }

  std::uint32_t count() const { return count_; }
  Node* first() const { return first_; }
  Node* last() const { return last_; }

  void append(T value) {
    Node* node = new Node{nullptr, last_, std::move(value)};
    if (last_ != nullptr) last_->next = node;
    last_ = node;
    if (first_ == nullptr) first_ = node;
    ++count_;
  }

  // The value at `index` (0 is the first), or the spare element out of range.
  T& at(std::int64_t index) {
    Node* node = nodeAt(index);
    return node != nullptr ? node->value : spare();
  }
  const T& at(std::int64_t index) const { return const_cast<OrderedList*>(this)->at(index); }

  // The node at `index`, or none.
  Node* nodeAt(std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= count_) return nullptr;
    const auto target = static_cast<std::uint32_t>(index);
    // Start from whichever of first, last and the cursor is nearest.
    Node* node = first_;
    std::uint32_t position = 0;
    std::uint32_t distance = target;
    if (count_ - 1 - target < distance) {
      node = last_;
      position = count_ - 1;
      distance = count_ - 1 - target;
    }
    if (cursor_ != nullptr) {
      const std::uint32_t fromCursor = cursorIndex_ > target ? cursorIndex_ - target : target - cursorIndex_;
      if (fromCursor < distance) {
        node = cursor_;
        position = cursorIndex_;
      }
    }
    while (position < target) {
      node = node->next;
      ++position;
    }
    while (position > target) {
      node = node->prev;
      --position;
    }
    cursor_ = node;
    cursorIndex_ = target;
    return node;
  }

  // Takes the node out of the chain and destroys it with its value; the nodes
  // behind it move down by one index.
  void removeNode(Node* node) {
    if (node == nullptr) return;
    if (node == cursor_) {
      // The cursor's index now belongs to the node that moved down into it.
      cursor_ = node->next;
    } else {
      cursor_ = nullptr;
    }
    if (node == first_) first_ = node->next;
    if (node == last_) last_ = node->prev;
    if (node->prev != nullptr) node->prev->next = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    delete node;
    --count_;
  }

  // Removes the nodes from the first to the last.
  void clear() {
    while (first_ != nullptr) removeNode(first_);
  }

  static T& spare() {
    static T element{};
    return element;
  }

  // Range-for over the values, first to last.
  class Iterator {
   public:
    explicit Iterator(Node* node) : node_(node) {}
    T& operator*() const { return node_->value; }
    T* operator->() const { return &node_->value; }
    Iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    Node* node_;
  };
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  void swap(OrderedList& other) noexcept {
    std::swap(first_, other.first_);
    std::swap(last_, other.last_);
    std::swap(count_, other.count_);
    std::swap(cursor_, other.cursor_);
    std::swap(cursorIndex_, other.cursorIndex_);
  }

  Node* first_ = nullptr;
  Node* last_ = nullptr;
  std::uint32_t count_ = 0;
  Node* cursor_ = nullptr;
  std::uint32_t cursorIndex_ = 0;
};

// Walks a list from its first value to its last.
template <typename T>
class ListIterator {
 public:
  explicit ListIterator(const OrderedList<T>& list) : current_(list.first()) {}
  bool hasCurrent() const { return current_ != nullptr; }
  // A copy of the current value; then moves on to the next.
  T take() {
    T value = current_->value;
    current_ = current_->next;
    return value;
  }

 private:
  typename OrderedList<T>::Node* current_;
};

}  // namespace lumpwright::foundation
