// Combo boxes over a model and text combo boxes: the active item by index,
// iterator and id, the items of a text combo box, and the failures GTK's
// absent model and title give, with the references kept on the model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Models;

// The tests choose items in a combo box, read the choice back by each route, and watch the
// references on the model behind it. This helper reads a combo's rows through its model and joins
// their texts into one string, so it needs a combo that has a model: comboBoxGetModel throws
// NullResultError otherwise. Within a test each choice starts from the state the last one left, so
// moving a step changes the indices and signal counts expected later. Entries are checked through
// GTK's C calls on the combo's child.
std::string itemsOf(const Gtk::ComboBox& combo) { return rowsOf(Gtk::comboBoxGetModel(combo)); }

TEST(ComboBox, TheActiveItemByIndexIteratorAndId) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING});
  for (auto [text, id] : {std::pair{"Apple", "a"}, {"Banana", "b"}, {"Cherry", "c"}}) {
    // Position -1 appends. Column and value pairs follow, text in column 0 and id in column 1, and
    // the final -1 ends the list.
    gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, text, 1, id, -1);
  }
  // The baseline before any combo exists; the last check of the test returns to it once the combo
  // is gone.
  const unsigned before = refCount(cOf(store));
  {
    const Gtk::ComboBox combo = Gtk::comboBoxNewWithModel(store);
    EXPECT_EQ(refCount(cOf(combo)), 1u);
    const unsigned held = refCount(cOf(store));  // GTK's own, through the popup and cell view
    {
      // The returned wrapper holds one reference of its own, released when this scope ends.
      const Gtk::TreeModel model = Gtk::comboBoxGetModel(combo);
      EXPECT_EQ(cOf(model), static_cast<void*>(cOf(store)));
      EXPECT_EQ(refCount(cOf(store)), held + 1);
    }
    EXPECT_EQ(refCount(cOf(store)), held);
    int changes = 0;
    Gtk::onComboBoxChanged(combo, [&] { ++changes; });

    EXPECT_EQ(Gtk::comboBoxGetActive(combo), -1);
    EXPECT_FALSE(std::get<0>(Gtk::comboBoxGetActiveIter(combo)));
    Gtk::comboBoxSetActive(combo, 1);
    const auto [active, iter] = Gtk::comboBoxGetActiveIter(combo);
    ASSERT_TRUE(active);
    EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(iter)), "Banana");

    // Ids are looked up in this column, so it has to be set before any id is used. Row 1 is active
    // and its column 1 holds "b".
    Gtk::comboBoxSetIdColumn(combo, 1);
    EXPECT_EQ(Gtk::comboBoxGetIdColumn(combo), 1);
    EXPECT_EQ(Gtk::comboBoxGetActiveId(combo), "b");
    EXPECT_TRUE(Gtk::comboBoxSetActiveId(combo, "c"));
    EXPECT_EQ(Gtk::comboBoxGetActive(combo), 2);
    EXPECT_FALSE(Gtk::comboBoxSetActiveId(combo, "zz"));  // no such row: the active item stays
    EXPECT_EQ(Gtk::comboBoxGetActive(combo), 2);
    EXPECT_EQ(getComboBoxActiveId(combo), "c");

    // The first iterator moves the choice from row 2 to row 0; passing none afterwards clears it.
    Gtk::comboBoxSetActiveIter(combo, std::get<1>(Gtk::treeModelGetIterFirst(store)));
    EXPECT_EQ(Gtk::comboBoxGetActive(combo), 0);
    Gtk::comboBoxSetActiveIter(combo, std::nullopt);
    EXPECT_EQ(Gtk::comboBoxGetActive(combo), -1);
    // The four changes are index 1, id "c", the first iterator and the cleared iterator. The
    // unknown id "zz" and setting the id column emit nothing.
    EXPECT_EQ(changes, 4);
    Gtk::comboBoxSetActive(combo, 99);  // beyond the rows: no active item, and no failure
    EXPECT_EQ(Gtk::comboBoxGetActive(combo), -1);

    Gtk::comboBoxSetModel(combo, std::nullopt);
    EXPECT_THROW(Gtk::comboBoxGetModel(combo), Lumo::Base::NullResultError);
  }
  // With the combo destroyed and its model already unset, only the references from before it
  // remain.
  EXPECT_EQ(refCount(cOf(store)), before);
}

TEST(ComboBox, AbsentModelAndTitleAreReportedByName) {
  const Gtk::ComboBox combo = Gtk::comboBoxNew();
  expectEachFails<Lumo::Base::NullResultError>({
      {"comboBoxGetModel", [&] { Gtk::comboBoxGetModel(combo); }},
      {"getComboBoxModel", [&] { getComboBoxModel(combo); }},
      {"comboBoxGetTitle", [&] { Gtk::comboBoxGetTitle(combo); }},
  });
  // The property reads a null title as absent, where the method above fails on the same state.
  EXPECT_EQ(getComboBoxTearoffTitle(combo), std::nullopt);
  Gtk::comboBoxSetTitle(combo, "Früchte");
  EXPECT_EQ(Gtk::comboBoxGetTitle(combo), "Früchte");
  clearComboBoxTearoffTitle(combo);
  EXPECT_EQ(getComboBoxTearoffTitle(combo), std::nullopt);

  // The store's wrapper is a temporary that dies with this statement, so it is the combo's
  // reference that keeps the rows readable.
  setComboBoxModel(combo, textStore({"x"}));
  EXPECT_EQ(itemsOf(combo), "x");
  clearComboBoxModel(combo);
  EXPECT_THROW(getComboBoxModel(combo), Lumo::Base::NullResultError);
}

TEST(ComboBox, WithAnEntryOverAModel) {
  const Gtk::ComboBox combo = Gtk::comboBoxNewWithModelAndEntry(textStore({"one", "two"}));
  EXPECT_TRUE(Gtk::comboBoxGetHasEntry(combo));
  Gtk::comboBoxSetEntryTextColumn(combo, 0);
  EXPECT_EQ(Gtk::comboBoxGetEntryTextColumn(combo), 0);
  Gtk::comboBoxSetActive(combo, 1);
  // The entry is the combo's child and is only borrowed here, so the pointer is good for as long
  // as the combo lives.
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(cOf(combo)));
  ASSERT_TRUE(GTK_IS_ENTRY(entry));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "two");

  // A handler may give the entry a text of its own for the chosen row.
  Gtk::onComboBoxFormatEntryText(combo, [](const std::string& path) { return "row " + path; });
  // The choice moves from row 1 to row 0, which makes the combo ask the handler for the text, with
  // "0" as the path.
  Gtk::comboBoxSetActive(combo, 0);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "row 0");
  EXPECT_FALSE(Gtk::comboBoxGetHasEntry(Gtk::comboBoxNew()));
}

TEST(ComboBoxText, ItemsAreAddedWhereAskedAndRemoved) {
  const Gtk::ComboBoxText combo = Gtk::comboBoxTextNew();
  EXPECT_EQ(refCount(cOf(combo)), 1u);
  Gtk::comboBoxTextAppend(combo, "b-id", "b");
  Gtk::comboBoxTextAppendText(combo, "d");
  Gtk::comboBoxTextPrepend(combo, std::nullopt, "a");
  // The rows are a, b, d at this point, so index 2 puts c before d. Then -1 appends e, and the
  // last prepend puts the empty item at index 0.
  Gtk::comboBoxTextInsert(combo, 2, "c-id", "c");
  Gtk::comboBoxTextInsertText(combo, -1, "e");
  Gtk::comboBoxTextPrependText(combo, "");
  EXPECT_EQ(itemsOf(combo), "abcde");  // the empty item reads as nothing
  // The count tells what the joined text can't: five letters and one empty row.
  EXPECT_EQ(Gtk::treeModelIterNChildren(Gtk::comboBoxGetModel(combo), std::nullopt), 6);

  EXPECT_EQ(Gtk::comboBoxTextGetActiveText(combo), std::nullopt);
  EXPECT_TRUE(Gtk::comboBoxSetActiveId(combo, "c-id"));
  EXPECT_EQ(Gtk::comboBoxTextGetActiveText(combo), "c");
  EXPECT_EQ(Gtk::comboBoxGetActiveId(combo), "c-id");
  // Index 1 is "a", since the empty item holds index 0.
  Gtk::comboBoxSetActive(combo, 1);
  EXPECT_EQ(Gtk::comboBoxGetActiveId(combo), std::nullopt);  // "a" was given no id

  // Removes the empty item, leaving the five lettered rows.
  Gtk::comboBoxTextRemove(combo, 0);
  EXPECT_EQ(Gtk::treeModelIterNChildren(Gtk::comboBoxGetModel(combo), std::nullopt), 5);
  Gtk::comboBoxTextRemoveAll(combo);
  EXPECT_EQ(itemsOf(combo), "");
  EXPECT_EQ(Gtk::comboBoxTextGetActiveText(combo), std::nullopt);
}

TEST(ComboBoxText, WithAnEntryTheActiveTextIsTheEntrysText) {
  const Gtk::ComboBoxText combo = Gtk::comboBoxTextNewWithEntry();
  EXPECT_TRUE(Gtk::comboBoxGetHasEntry(combo));
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(cOf(combo)));
  gtk_entry_set_text(GTK_ENTRY(entry), "typed");
  // The combo has no rows at all, so this text can only come from the entry.
  EXPECT_EQ(Gtk::comboBoxTextGetActiveText(combo), "typed");
}

}  // namespace
