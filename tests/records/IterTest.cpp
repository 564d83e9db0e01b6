// Tree and text iterators as GTK's models fill and move them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Labels/TextIter.hpp"
#include "Lumo/Gtk/Structs/TextIter.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace {

using namespace Lumo::Gtk;

// Borrows the C pointer inside a wrapper for direct use in a GTK call. The wrapper still owns the
// structure, so it has to outlive the use of the pointer.
template <class W>
auto* raw(const W& w) {
  return Lumo::Base::unsafeManagedPtrGetPtr(w);
}

TEST(TreeIter, IsFilledByARealModel) {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_INT);
  const TreeIter first = newZeroTreeIter();
  gtk_list_store_append(store, raw(first));
  // The -1 ends GTK's list of column and value pairs; without it the call would read past its
  // arguments.
  gtk_list_store_set(store, raw(first), 0, 41, -1);
  const TreeIter second = newZeroTreeIter();
  gtk_list_store_append(store, raw(second));
  gtk_list_store_set(store, raw(second), 0, 42, -1);

  // The stamp and user data GTK wrote are seen through the fields.
  EXPECT_NE(getTreeIterStamp(first), 0);
  // Rows of one store share its stamp, so the user data is what tells the two rows apart.
  EXPECT_EQ(getTreeIterStamp(first), getTreeIterStamp(second));
  EXPECT_NE(getTreeIterUserData(first), getTreeIterUserData(second));

  // A copy, through GTK or a GValue, still names the same row.
  const TreeIter copy = treeIterCopy(second);
  GValue value = G_VALUE_INIT;
  g_value_init(&value, TreeIter::valueTypeLookup());
  TreeIter::storeInValue(&value, first);
  // The optional is dereferenced while the GValue is set, and the wrapper it yields stays usable
  // after the unset below.
  const TreeIter fromValue = *TreeIter::readFromValue(&value);
  g_value_unset(&value);
  gint a = 0, b = 0;
  gtk_tree_model_get(GTK_TREE_MODEL(store), raw(fromValue), 0, &a, -1);
  gtk_tree_model_get(GTK_TREE_MODEL(store), raw(copy), 0, &b, -1);
  EXPECT_EQ(a, 41);
  EXPECT_EQ(b, 42);

  // Moving the copy leaves the original where it was.
  EXPECT_TRUE(gtk_tree_model_iter_previous(GTK_TREE_MODEL(store), raw(copy)));
  // The step back rewrote copy in place, from the row holding 42 to the row holding 41, so its
  // user data now equals that of first.
  EXPECT_EQ(getTreeIterUserData(copy), getTreeIterUserData(first));
  EXPECT_NE(getTreeIterUserData(second), getTreeIterUserData(first));
  treeIterFree(copy);
  g_object_unref(store);
}

TEST(TextIter, IsFilledAndMovedByARealBuffer) {
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(buffer, "hello, world", -1);
  const TextIter iter = newZeroTextIter();
  gtk_text_buffer_get_start_iter(buffer, raw(iter));
  // Counting from 0, offset 7 in "hello, world" is the 'w', after five letters, the comma and the
  // space.
  gtk_text_iter_forward_chars(raw(iter), 7);

  GValue value = G_VALUE_INIT;
  g_value_init(&value, TextIter::valueTypeLookup());
  TextIter::storeInValue(&value, iter);
  const TextIter stored = *TextIter::readFromValue(&value);
  g_value_unset(&value);
  // The iterator moves only after it was stored. The value read back therefore stays at 7 while
  // iter goes on to 8, which a shared structure could not show.
  gtk_text_iter_forward_char(raw(iter));
  EXPECT_EQ(gtk_text_iter_get_offset(raw(stored)), 7);
  EXPECT_EQ(gtk_text_iter_get_offset(raw(iter)), 8);
  EXPECT_EQ(gtk_text_iter_get_char(raw(stored)), gunichar{'w'});

  const TextIter copy = textIterCopy(stored);
  EXPECT_TRUE(gtk_text_iter_equal(raw(copy), raw(stored)));
  // Text iterators point into their buffer, so it is released only after the last comparison.
  g_object_unref(buffer);
}

}  // namespace

namespace {

using namespace Lumo::Gtk;

// The record methods, bound through the common marshalling.
TEST(RecordMethods, MoveAndCompareTextIters) {
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(buffer, "abc", -1);
  const TextIter start = newZeroTextIter();
  gtk_text_buffer_get_start_iter(buffer, Lumo::Base::unsafeManagedPtrGetPtr(start));
  const TextIter moved = textIterCopy(start);
  // Offset 2 in "abc" is still a character, so the move answers true. A move by 3 would land on
  // the end and answer false.
  EXPECT_TRUE(textIterForwardChars(moved, 2));
  EXPECT_EQ(textIterGetOffset(moved), 2);
  EXPECT_EQ(textIterGetChar(moved), U'c');
  EXPECT_LT(textIterCompare(start, moved), 0);
  EXPECT_FALSE(textIterEqual(start, moved));
  // The method found by label changes the same structure: moved goes from 2 back to 0 and equals
  // start again.
  EXPECT_TRUE(Lumo::Base::callMethod<"backwardChars">(moved, 2));
  EXPECT_TRUE(textIterEqual(start, moved));
  g_object_unref(buffer);
}

TEST(RecordMethods, TreePathsFromTextAndBack) {
  const TreePath path = treePathNewFromString("1:2");
  EXPECT_EQ(treePathGetDepth(path), 2);
  // Going down appends index 0 to the path in place, so "1:2" of depth 2 becomes "1:2:0".
  treePathDown(path);
  EXPECT_EQ(treePathToString(path), "1:2:0");
  EXPECT_EQ(treePathGetIndices(path), (std::vector<std::int32_t>{1, 2, 0}));
  // The first path is "0"; the leading 1 against 0 already decides the order.
  EXPECT_GT(treePathCompare(path, treePathNewFirst()), 0);
  treePathFree(path);
  // The free took the structure away from the wrapper, so a later use throws instead of reading
  // freed memory.
  EXPECT_THROW(treePathGetDepth(path), Lumo::Base::ManagedPtrError);
  treePathFree(std::nullopt);  // GTK accepts NULL
}

}  // namespace
