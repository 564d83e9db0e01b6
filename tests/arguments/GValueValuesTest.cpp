// The runtime's GValue is a value: a copy holds a copy of its own, a move
// leaves an unset value behind, and what a value holds is released exactly
// once when it goes. Stores read the caller's values where they are and keep
// copies of their own; what a model gives back is released with its GValue.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "../support/ObjectRefCount.hpp"

namespace Gtk = Lumo::Gtk;
using Lumo::Base::fromGValue;
using Lumo::Base::toGValue;
using Lumo::Base::unsafeManagedPtrCastPtr;

namespace {

// A label the test holds one reference to, as the optional object a GValue takes.
struct HeldLabel {
  Gtk::Label label = Gtk::labelNew("held");
  GtkLabel* raw = unsafeManagedPtrCastPtr(label);
  std::optional<Gtk::Widget> asValue() const { return label; }
};

TEST(GValueValues, CopiesHoldTheirOwnAndEveryValueReleasesOnce) {
  const HeldLabel held;
  {
    Lumo::Base::GValue first = toGValue(held.asValue());
    EXPECT_EQ(refCount(held.raw), 2);
    Lumo::Base::GValue copy = first;
    EXPECT_EQ(refCount(held.raw), 3);
    EXPECT_NE(unsafeManagedPtrCastPtr(copy), unsafeManagedPtrCastPtr(first));

    Lumo::Base::GValue moved = std::move(first);
    EXPECT_EQ(refCount(held.raw), 3);
    EXPECT_EQ(first.valueType(), G_TYPE_INVALID);  // NOLINT(bugprone-use-after-move): moved-from is unset

    copy = toGValue(std::int32_t{4});  // the object the copy held is released
    EXPECT_EQ(refCount(held.raw), 2);
    EXPECT_EQ(fromGValue<std::int32_t>(copy), 4);
    const auto back = fromGValue<std::optional<Gtk::Widget>>(moved);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, held.label);
  }
  EXPECT_EQ(refCount(held.raw), 1);

  Lumo::Base::GValue text = toGValue(std::string("first"));
  const Lumo::Base::GValue textCopy = text;
  g_value_set_string(unsafeManagedPtrCastPtr(text), "second");
  EXPECT_EQ(fromGValue<std::string>(textCopy), "first");
  EXPECT_EQ(fromGValue<std::string>(text), "second");
  const Lumo::Base::GValue unset;
  EXPECT_EQ(Lumo::Base::GValue(unset).valueType(), G_TYPE_INVALID);  // an unset value copies as unset
}

TEST(GValueValues, AdoptedAndCopiedCValuesAreTheValuesOwn) {
  auto* block = g_new0(::GValue, 1);
  g_value_init(block, G_TYPE_STRING);
  g_value_set_string(block, "adopted");
  const Lumo::Base::GValue adopted = Lumo::Base::wrapGValuePtr(block);  // the block is freed, the text kept
  EXPECT_EQ(fromGValue<std::string>(adopted), "adopted");

  ::GValue onStack = G_VALUE_INIT;
  g_value_init(&onStack, G_TYPE_STRING);
  g_value_set_string(&onStack, "copied");
  const Lumo::Base::GValue copied = Lumo::Base::newGValueFromPtr(&onStack);
  g_value_unset(&onStack);
  EXPECT_EQ(fromGValue<std::string>(copied), "copied");
  EXPECT_THROW(Lumo::Base::newGValueFromPtr(nullptr), Lumo::Base::NullResultError);
}

TEST(GValueValues, AStoreReadsTheCallersValuesAndKeepsCopiesOfItsOwn) {
  const HeldLabel held;
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, GTK_TYPE_WIDGET, G_TYPE_INT});
  const Gtk::TreeIter row = Gtk::listStoreAppend(store);
  const std::vector<Lumo::Base::GValue> values = {toGValue(std::string("text")), toGValue(held.asValue()),
                                                  toGValue(7)};
  Gtk::listStoreSet(store, row, {0, 1, 2}, values);
  EXPECT_EQ(refCount(held.raw), 3);  // the test's, the caller's value's and the store's
  EXPECT_EQ(fromGValue<std::string>(values[0]), "text");  // the caller's values are still theirs
  EXPECT_EQ(fromGValue<std::int32_t>(values[2]), 7);

  EXPECT_EQ(fromGValue<std::string>(Gtk::treeModelGetValue(store, row, 0)), "text");
  EXPECT_EQ(fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, row, 2)), 7);
  {
    [[maybe_unused]] const Lumo::Base::GValue cell = Gtk::treeModelGetValue(store, row, 1);
    EXPECT_EQ(refCount(held.raw), 4);
  }
  EXPECT_EQ(refCount(held.raw), 3) << "the value a model gave back was not released";

  Gtk::listStoreSet(store, row, {}, {});  // no values: a valid empty block
  const Gtk::TreeIter second = Gtk::listStoreInsertWithValuesv(store, -1, {2}, {toGValue(8)});
  EXPECT_EQ(fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, second, 2)), 8);
  Gtk::listStoreClear(store);
  EXPECT_EQ(refCount(held.raw), 2);
}

}  // namespace
