/*
 * Checks a doubly linked list that can also be reached by index. expectChain compares a whole list
 * with the expected values, following the links in both directions and looking up each index. An
 * index out of range gives no node from nodeAt but a spare element from at, which lists of the
 * same value type share, so a test that writes to it must clear it again. Tracked values log their
 * destruction through the global pointer, which is set just while a test needs it.
 */
#include "foundation/ordered_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumpwright::foundation {
namespace {

// Records the order in which values are destroyed.
std::vector<std::string>* destroyed = nullptr;

// Logs its name when destroyed, but an empty name is left out, so default-made values leave no
// trace. Because the copy operations are declared, there is no implicit move: a temporary given to
// append keeps its name and logs it too.
struct Tracked {
  std::string name;
  Tracked() = default;
  explicit Tracked(std::string text) : name(std::move(text)) {}
  Tracked(const Tracked&) = default;
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() {
    if (destroyed != nullptr && !name.empty()) destroyed->push_back(name);
  }
};

OrderedList<std::string> abc() {
  OrderedList<std::string> list;
  for (const char* value : {"a", "b", "c"}) list.append(value);
  return list;
}

std::vector<std::string> values(const OrderedList<std::string>& list) {
  std::vector<std::string> result;
  for (const std::string& value : list) result.push_back(value);
  return result;
}

// Checks the links both ways and the count.
void expectChain(OrderedList<std::string>& list, const std::vector<std::string>& expected) {
  // A failed ASSERT leaves this function but not the test that called it.
  ASSERT_EQ(list.count(), expected.size());
  ASSERT_EQ(list.first() == nullptr, expected.empty());
  ASSERT_EQ(list.last() == nullptr, expected.empty());
  if (expected.empty()) return;
  EXPECT_EQ(list.first()->prev, nullptr);
  EXPECT_EQ(list.last()->next, nullptr);
  std::size_t index = 0;
  for (auto* node = list.first(); node != nullptr; node = node->next, ++index) {
    // Guards the access below and ends the walk if the chain is longer than its count or runs in a
    // circle.
    ASSERT_LT(index, expected.size());
    EXPECT_EQ(node->value, expected[index]);
    if (node->next != nullptr) {
      EXPECT_EQ(node->next->prev, node);
    }
    EXPECT_EQ(list.nodeAt(static_cast<std::int64_t>(index)), node);
  }
  EXPECT_EQ(index, expected.size());
}

TEST(OrderedList, NewListIsEmptyAndGivesTheSpareElement) {
  OrderedList<std::string> list;
  expectChain(list, {});
  EXPECT_EQ(list.nodeAt(0), nullptr);
  // The addresses are compared, since an equal value alone would not show that it is the spare
  // element.
  EXPECT_EQ(&list.at(0), &OrderedList<std::string>::spare());
  ListIterator<std::string> iterator(list);
  EXPECT_FALSE(iterator.hasCurrent());
}

TEST(OrderedList, AppendKeepsOrderAndOutOfRangeGivesTheSpare) {
  OrderedList<std::string> list = abc();
  expectChain(list, {"a", "b", "c"});
  EXPECT_EQ(list.at(0), "a");
  EXPECT_EQ(list.at(2), "c");
  EXPECT_EQ(&list.at(3), &OrderedList<std::string>::spare());
  EXPECT_EQ(&list.at(-1), &OrderedList<std::string>::spare());
  EXPECT_EQ(list.nodeAt(3), nullptr);
  EXPECT_EQ(list.nodeAt(-1), nullptr);
}

TEST(OrderedList, WritesThroughAtChangeTheValueOrTheSpare) {
  OrderedList<std::string> list = abc();
  list.at(1) = "B";
  EXPECT_EQ(values(list), (std::vector<std::string>{"a", "B", "c"}));
  OrderedList<std::string> other;
  // The list is empty, so this writes to the spare element, and the next line sees it through a
  // different list.
  other.at(7) = "spare";
  EXPECT_EQ(list.at(5), "spare");
  // The spare element outlives this test, so it is emptied for the ones that follow.
  OrderedList<std::string>::spare().clear();
}

TEST(OrderedList, RemoveNodeRelinksTheNeighbours) {
  struct Case {
    const char* name;
    std::int64_t index;
    std::vector<std::string> expected;
  };
  // Index 3 is past the end, so nodeAt gives null and removeNode must leave the list as it was.
  const Case cases[] = {
      {"middle", 1, {"a", "c"}},
      {"first", 0, {"b", "c"}},
      {"last", 2, {"a", "b"}},
      {"none", 3, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedList<std::string> list = abc();
    list.removeNode(list.nodeAt(c.index));
    expectChain(list, c.expected);
  }
  OrderedList<std::string> single;
  single.append("x");
  // Removing the sole node has to reset both ends of the list.
  single.removeNode(single.nodeAt(0));
  expectChain(single, {});
}

// Access by index after removals and in any order must see the chain as it is,
// whatever the list remembers of earlier accesses.
TEST(OrderedList, IndexAccessFollowsRemovalsInAnyOrder) {
  OrderedList<std::string> list;
  std::vector<std::string> model;
  for (int i = 0; i < 50; ++i) {
    list.append(std::to_string(i));
    model.push_back(std::to_string(i));
  }
  // A fixed seed and unsigned arithmetic, which wraps, give the same sequence on each run.
  unsigned seed = 7;
  while (!model.empty()) {
    seed = seed * 1103515245 + 12345;
    // The shift drops the low bits, which repeat after short periods in a generator of this kind.
    const auto probe = static_cast<std::int64_t>((seed >> 8) % model.size());
    // Reading at one index just before removing at another leaves any remembered position before,
    // at or after the removed node.
    ASSERT_EQ(list.at(probe), model[static_cast<std::size_t>(probe)]);
    seed = seed * 1103515245 + 12345;
    const auto victim = static_cast<std::int64_t>((seed >> 8) % model.size());
    list.removeNode(list.nodeAt(victim));
    model.erase(model.begin() + victim);
    ASSERT_EQ(list.count(), model.size());
    // Ascending steps of seven then check that positions behind the removed node have moved down
    // by one.
    for (std::size_t i = 0; i < model.size(); i += 7) ASSERT_EQ(list.at(static_cast<std::int64_t>(i)), model[i]);
  }
  expectChain(list, {});
}

TEST(OrderedList, ClearDestroysFirstToLastAndTheListStaysUsable) {
  std::vector<std::string> order;
  destroyed = &order;
  {
    OrderedList<Tracked> list;
    for (const char* name : {"a", "b", "c"}) list.append(Tracked(name));
    order.clear();  // the temporaries of append
    list.clear();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.first(), nullptr);
    // A cleared list must accept new values and count them from index 0 again.
    list.append(Tracked("d"));
    EXPECT_EQ(list.at(0).name, "d");
  }
  // The inner block has already destroyed the list, whose "d" was still logged to order; the
  // pointer is reset before order itself goes away.
  destroyed = nullptr;
}

TEST(OrderedList, CopiesAreIndependent) {
  OrderedList<std::string> source = abc();
  OrderedList<std::string> copy = source;
  copy.at(0) = "z";
  copy.append("d");
  EXPECT_EQ(values(source), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(values(copy), (std::vector<std::string>{"z", "b", "c", "d"}));
  // The target already holds values, so assignment must replace them and not append.
  source = copy;
  expectChain(source, {"z", "b", "c", "d"});
}

TEST(OrderedList, IteratorTakesEachValueInTurn) {
  OrderedList<std::string> list = abc();
  // take() returns the current value and steps on, so hasCurrent() has to be asked before each
  // call.
  ListIterator<std::string> iterator(list);
  std::vector<std::string> taken;
  while (iterator.hasCurrent()) taken.push_back(iterator.take());
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace lumpwright::foundation
