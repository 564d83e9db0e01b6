// Arrays of records handed to GTK and back: the real C strides, who owns the
// strings in them, and the caller's records left as they were.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "Lumo/Gtk.hpp"

namespace {

using Lumo::Gdk::ModifierType;

// Starts from a zeroed record and sets its id, label, modifier, key value and domain, so no field
// is left to chance. The const_casts are needed because the setters take a plain char*, as the C
// structure's fields do.
Lumo::Gtk::StockItem stockItem(const char* id, const char* label, const char* domain) {
  Lumo::Gtk::StockItem item = Lumo::Gtk::newZeroStockItem();
  Lumo::Gtk::setStockItemStockId(item, const_cast<char*>(id));
  Lumo::Gtk::setStockItemLabel(item, const_cast<char*>(label));
  Lumo::Gtk::setStockItemModifier(item, {Lumo::Gdk::ModifierTypeControlMask});
  Lumo::Gtk::setStockItemKeyval(item, 'h');
  Lumo::Gtk::setStockItemTranslationDomain(item, const_cast<char*>(domain));
  return item;
}

// Two items go in with one call so that the array's stride matters: with a wrong record size GTK
// would read the second item from the wrong offset, and "lumo-test-b" would be missing or garbled
// even though the first came through.
TEST(RecordArrays, StockItemsAddedCanBeLookedUp) {
  Lumo::Gtk::stockAdd({stockItem("lumo-test-a", "_Hello", "lumo-dom"), stockItem("lumo-test-b", "_Bye", "lumo-dom")});
  for (const auto& [id, label] : {std::pair{"lumo-test-a", "_Hello"}, std::pair{"lumo-test-b", "_Bye"}}) {
    const auto [known, item] = Lumo::Gtk::stockLookup(id);
    EXPECT_TRUE(known);
    EXPECT_EQ(Lumo::Gtk::getStockItemStockId(item), id);
    EXPECT_EQ(Lumo::Gtk::getStockItemLabel(item), label);
    EXPECT_EQ(Lumo::Gtk::getStockItemModifier(item), std::vector<ModifierType>{Lumo::Gdk::ModifierTypeControlMask});
    EXPECT_EQ(Lumo::Gtk::getStockItemKeyval(item), static_cast<std::uint32_t>('h'));
    EXPECT_EQ(Lumo::Gtk::getStockItemTranslationDomain(item), "lumo-dom");
  }
  // Searched rather than compared as a whole, because GTK's registry also holds its built-in ids
  // and whatever other tests in the same process have added.
  const auto ids = Lumo::Gtk::stockListIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "lumo-test-a"), ids.end());
}

// A miss is told by the flag and not by an exception. The item that comes with it is all zero, so
// its NULL strings read as nullopt and its key value as 0.
TEST(RecordArrays, AnUnknownStockIdGivesAnEmptyItem) {
  const auto [known, item] = Lumo::Gtk::stockLookup("lumo-nope");
  EXPECT_FALSE(known);
  EXPECT_EQ(Lumo::Gtk::getStockItemStockId(item), std::nullopt);
  EXPECT_EQ(Lumo::Gtk::getStockItemLabel(item), std::nullopt);
  EXPECT_EQ(Lumo::Gtk::getStockItemKeyval(item), 0u);
}

// gtk_stock_add_static keeps the caller's array instead of copying it, so the strings must have
// been copied somewhere before GTK sees them.
TEST(RecordArrays, StaticStockItemsOutliveTheirStrings) {
  std::string id = "lumo-static";
  std::string label = "_Static";
  Lumo::Gtk::stockAddStatic({stockItem(id.c_str(), label.c_str(), "lumo-dom")});
  // Assigning the same number of characters overwrites the existing buffers in place. A pointer
  // still aimed at them would now read "yyyyyyy" for the label, and the lookup by "lumo-static"
  // would no longer match its id.
  id.assign(id.size(), 'x');
  label.assign(label.size(), 'y');
  const auto [known, item] = Lumo::Gtk::stockLookup("lumo-static");
  EXPECT_TRUE(known);
  EXPECT_EQ(Lumo::Gtk::getStockItemLabel(item), "_Static");
}

// A target list with "text/plain" (info 1) and "image/png" (info 2).
GtkTargetList* twoTargets() {
  // The array may live on the stack: the list interns the names and keeps the flags and infos
  // itself. The caller owns the one reference returned and has to drop it.
  const GtkTargetEntry entries[] = {{const_cast<char*>("text/plain"), 0, 1},
                                    {const_cast<char*>("image/png"), GTK_TARGET_SAME_APP, 2}};
  return gtk_target_list_new(entries, 2);
}

TEST(RecordArrays, TargetTablesAreCopiesOfTheList) {
  GtkTargetList* list = twoTargets();
  std::vector<Lumo::Gtk::TargetEntry> entries =
      Lumo::Gtk::targetTableNewFromList(Lumo::Base::viewPtr<Lumo::Gtk::TargetList>(list));
  // Dropped before the entries are read, so the checks below hold only if the table does not lean
  // on the list.
  gtk_target_list_unref(list);
  ASSERT_EQ(entries.size(), 2u);
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> seen;
  for (const auto& e : entries) {
    seen.emplace_back(Lumo::Gtk::getTargetEntryTarget(e).value_or(""), Lumo::Gtk::getTargetEntryFlags(e),
                      Lumo::Gtk::getTargetEntryInfo(e));
  }
  // Sorted so that the order GTK lists the targets in does not matter; tuples compare by name
  // first, which puts "image/png" ahead of "text/plain".
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (decltype(seen){{"image/png", GTK_TARGET_SAME_APP, 2}, {"text/plain", 0, 1}}));

  // GTK frees a table handed to it with its strings: the entries stay whole.
  Lumo::Gtk::targetTableFree(entries);
  EXPECT_TRUE(Lumo::Gtk::getTargetEntryTarget(entries[0]).has_value());
}

// For a list without entries GTK's table is NULL, and that surfaces as NullResultError instead of
// an empty vector. The list still belongs to the test after the throw, hence the unref at the end.
TEST(RecordArrays, AnEmptyTargetListHasNoTable) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  EXPECT_THROW(Lumo::Gtk::targetTableNewFromList(Lumo::Base::viewPtr<Lumo::Gtk::TargetList>(list)),
               Lumo::Base::NullResultError);
  gtk_target_list_unref(list);
}

TEST(RecordArrays, DistributingSpaceGivesNewRecords) {
  std::vector<Lumo::Gtk::RequestedSize> sizes;
  for (auto [minimum, natural] : {std::pair{10, 30}, std::pair{10, 20}}) {
    // Made anew in each pass, so the two entries never stand for the same record.
    auto size = Lumo::Gtk::newZeroRequestedSize();
    Lumo::Gtk::setRequestedSizeMinimumSize(size, minimum);
    Lumo::Gtk::setRequestedSizeNaturalSize(size, natural);
    sizes.push_back(size);
  }
  struct Case {
    std::int32_t extra;
    std::int32_t remainder;
    std::vector<std::int32_t> minimums;
  };
  // The gaps between minimum and natural size are 20 and 10, and GTK serves the smaller first. Of
  // 25, an even share would be 13, capped at 10 for the second (20); the remaining 15 go to the
  // first (25), leaving 0. Of 100, both reach their natural sizes, 30 and 20, which uses 30 and
  // leaves 70.
  for (const Case& c : {Case{25, 0, {25, 20}}, Case{100, 70, {30, 20}}}) {
    SCOPED_TRACE(c.extra);
    const auto [remainder, distributed] = Lumo::Gtk::distributeNaturalAllocation(c.extra, sizes);
    EXPECT_EQ(remainder, c.remainder);
    ASSERT_EQ(distributed.size(), 2u);
    EXPECT_EQ(Lumo::Gtk::getRequestedSizeMinimumSize(distributed[0]), c.minimums[0]);
    EXPECT_EQ(Lumo::Gtk::getRequestedSizeMinimumSize(distributed[1]), c.minimums[1]);
    EXPECT_EQ(Lumo::Gtk::getRequestedSizeNaturalSize(distributed[1]), 20);
    // Both cases start from the same input, so it must still hold the minimums of 10. Had the
    // first call written 25 and 20 into it, the second would hand out only 5 and leave 95.
    EXPECT_EQ(Lumo::Gtk::getRequestedSizeMinimumSize(sizes[0]), 10);
    EXPECT_EQ(Lumo::Gtk::getRequestedSizeMinimumSize(sizes[1]), 10);
  }
}

}  // namespace
