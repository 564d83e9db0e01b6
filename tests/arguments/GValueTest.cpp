// The runtime's GValue is the one value type of every operation that takes or
// gives a GValue: values made with toGValue go in, and what GTK fills or
// returns reads back with fromGValue, in each unit that exchanges them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
using Lumo::Base::fromGValue;
using Lumo::Base::IsGValue;
using Lumo::Base::newGValue;
using Lumo::Base::toGValue;

namespace {

// The refusal a read meets, as "operation: message", or "read".
std::string refused(const std::function<void()>& read) {
  try {
    read();
  } catch (const Lumo::Base::Error& e) {
    return e.operation() + ": " + e.message();
  }
  return "read";
}

}  // namespace

TEST(GValues, EveryUnitTakesAndGivesTheRuntimesValue) {
  struct Case {
    const char* unit;
    std::function<std::string()> roundTrip;  // stores a value, reads what GTK gives back
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ListStore",
       [] {
         const Gtk::ListStore store = Gtk::listStoreNew({IsGValue<std::string>::valueTypeLookup()});
         const Gtk::TreeIter row = Gtk::listStoreAppend(store);
         Gtk::listStoreSetValue(store, row, 0, toGValue(std::string("cell")));
         return fromGValue<std::string>(Gtk::treeModelGetValue(store, row, 0));
       },
       "cell"},
      {"TreeStore",
       [] {
         const Gtk::TreeStore store = Gtk::treeStoreNew({IsGValue<std::int32_t>::valueTypeLookup()});
         const Gtk::TreeIter parent = Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {0}, {toGValue(1)});
         const Gtk::TreeIter child = Gtk::treeStoreAppend(store, parent);
         Gtk::treeStoreSet(store, child, {0}, {toGValue(2)});
         Gtk::treeStoreSetValue(store, parent, 0, toGValue(3));
         return std::to_string(fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, parent, 0))) + "," +
                std::to_string(fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, child, 0)));
       },
       "3,2"},
      {"Container child properties",
       [] {
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         const Gtk::Button button = Gtk::buttonNew();
         Gtk::containerAdd(box, button);
         Gtk::containerChildSetProperty(box, button, "padding", toGValue(std::uint32_t{7}));
         const Lumo::Base::GValue padding = newGValue(IsGValue<std::uint32_t>::valueTypeLookup());
         Gtk::containerChildGetProperty(box, button, "padding", padding);
         return std::to_string(fromGValue<std::uint32_t>(padding));
       },
       "7"},
      {"CellArea cell properties",
       [] {
         const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
         const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
         Gtk::cellAreaAdd(area, renderer);
         Gtk::cellAreaCellSetProperty(area, renderer, "expand", toGValue(true));
         const Lumo::Base::GValue expand = newGValue(IsGValue<bool>::valueTypeLookup());
         Gtk::cellAreaCellGetProperty(area, renderer, "expand", expand);
         return std::string(fromGValue<bool>(expand) ? "true" : "false");
       },
       "true"},
      {"StyleContext",
       [] {
         const Gtk::Button button = Gtk::buttonNew();
         const Gtk::StyleContext style = Gtk::widgetGetStyleContext(button);
         return std::to_string(fromGValue<double>(Gtk::styleContextGetProperty(style, "opacity", {})));
       },
       "1.000000"},
      {"Builder",
       [] {
         const Gtk::Builder builder = Gtk::builderNew();
         return std::to_string(fromGValue<std::int32_t>(
             Gtk::builderValueFromStringType(builder, IsGValue<std::int32_t>::valueTypeLookup(), "42")));
       },
       "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(c.roundTrip(), c.expected);
  }
}

// A value of another type than the one GTK filled reads as the runtime's
// clear error, not as garbage, naming the read the program called with the
// type it asked for, as the program spells it.
TEST(GValues, AValueReadAsAnotherTypeFailsNamingTheRead) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_INT});
  const Gtk::TreeIter row = Gtk::listStoreAppend(store);
  EXPECT_FALSE(fromGValue<std::optional<std::string>>(Gtk::treeModelGetValue(store, row, 0)).has_value());
  const struct {
    std::function<void()> read;
    std::string refusal;
  } cases[] = {
      {[&] { (void)fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, row, 0)); },
       "fromGValue<std::int32_t>: the GValue holds gchararray, not gint"},
      {[&] { (void)fromGValue<std::string>(Gtk::treeModelGetValue(store, row, 1)); },
       "fromGValue<std::string>: the GValue holds gint, not gchararray"},
      {[] { (void)fromGValue<std::optional<std::string>>(Lumo::Base::GValue()); },
       "fromGValue<std::optional<std::string>>: the GValue holds nothing, not gchararray"},
      {[] { (void)fromGValue<std::vector<std::string>>(toGValue(true)); },
       "fromGValue<std::vector<std::string>>: the GValue holds gboolean, not GStrv"},
      {[] { (void)fromGValue<std::optional<Gtk::TreeIter>>(toGValue(std::int32_t{1})); },
       "fromGValue<std::optional<Lumo::Gtk::TreeIter>>: the GValue holds gint, not GtkTreeIter"},
      {[] { (void)fromGValue<Gtk::WindowType>(toGValue(std::int32_t{1})); },
       "fromGValue<Lumo::Gtk::WindowType>: the GValue holds gint, not GEnum"},
  };
  for (const auto& c : cases) EXPECT_EQ(refused(c.read), c.refusal);
}

// An object comes out of a GValue only as a class or interface its instance
// has, whatever class the value itself names (GLib stores any instance in a
// value of a wider class): a direct value and a model's cell alike.
TEST(GValues, AnObjectReadsOnlyAsAClassOrInterfaceItsInstanceHas) {
  const Lumo::Base::GValue label = toGValue(std::optional<Gtk::Label>(Gtk::labelNew("a")));
  EXPECT_TRUE(fromGValue<std::optional<Gtk::Label>>(label).has_value());
  EXPECT_TRUE(fromGValue<std::optional<Gtk::Widget>>(label).has_value());
  EXPECT_TRUE(fromGValue<std::optional<Gtk::Buildable>>(label).has_value());
  EXPECT_EQ(refused([&] { (void)fromGValue<std::optional<Gtk::Button>>(label); }),
            "fromGValue<std::optional<Lumo::Gtk::Button>>: the GValue holds an instance of GtkLabel, which is not a GtkButton");
  EXPECT_EQ(refused([&] { (void)fromGValue<std::optional<Gtk::Editable>>(label); }),
            "fromGValue<std::optional<Lumo::Gtk::Editable>>: the GValue holds an instance of GtkLabel, which is not a GtkEditable");

  const Gtk::ListStore store = Gtk::listStoreNew({Gtk::Widget::gtypeLookup()});
  const Gtk::TreeIter row = Gtk::listStoreAppend(store);
  EXPECT_FALSE(fromGValue<std::optional<Gtk::Button>>(Gtk::treeModelGetValue(store, row, 0)).has_value());
  Gtk::listStoreSetValue(store, row, 0, label);
  EXPECT_TRUE(fromGValue<std::optional<Gtk::Widget>>(Gtk::treeModelGetValue(store, row, 0)).has_value());
  EXPECT_EQ(refused([&] { (void)fromGValue<std::optional<Gtk::Button>>(Gtk::treeModelGetValue(store, row, 0)); }),
            "fromGValue<std::optional<Lumo::Gtk::Button>>: the GValue holds an instance of GtkLabel, which is not a GtkButton");
}

// A property read by name as a narrower class than it declares gives the
// object it holds when the object is of that class, as g_object_get does; an
// object of another class is refused naming both, and two classes neither of
// which is the other's are refused by their names alone.
TEST(GValues, AnObjectPropertyReadsByNameAsAnyClassItsObjectHas) {
  using Lumo::Base::getObjectPropertyObject;
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Label label = Gtk::labelNew("a");
  Gtk::containerAdd(box, label);

  const auto model = getObjectPropertyObject<Gtk::ListStore>(view, "model");
  ASSERT_TRUE(model.has_value());
  EXPECT_EQ(*model, store);
  EXPECT_TRUE(getObjectPropertyObject<Gtk::TreeSortable>(view, "model").has_value());
  const auto parent = getObjectPropertyObject<Gtk::Box>(label, "parent");
  ASSERT_TRUE(parent.has_value());
  EXPECT_EQ(*parent, box);
  EXPECT_TRUE(getObjectPropertyObject<Gtk::Orientable>(label, "parent").has_value());
  EXPECT_EQ(getObjectPropertyObject<Gtk::ListStore>(Gtk::treeViewNew(), "model"), std::nullopt);

  EXPECT_EQ(refused([&] { (void)getObjectPropertyObject<Gtk::TreeStore>(view, "model"); }),
            "getObjectPropertyObject: property 'model' of GtkTreeView: it holds an instance of GtkListStore, which is "
            "not a GtkTreeStore");
  EXPECT_EQ(refused([&] { (void)getObjectPropertyObject<Gtk::Grid>(label, "parent"); }),
            "getObjectPropertyObject: property 'parent' of GtkLabel: it holds an instance of GtkBox, which is not a "
            "GtkGrid");
  EXPECT_EQ(refused([&] { (void)getObjectPropertyObject<Gtk::Adjustment>(label, "parent"); }),
            "getObjectPropertyObject: property 'parent' of GtkLabel: it holds GtkContainer, not GtkAdjustment");
}

// An interface that does not require GObject (an editable, a drag source or
// destination) is read and checked by the instance's own type like any
// other, by name and from a GValue alike; GLib gives such an interface no
// GValue type of its own, so its values are GObject's.
TEST(GValues, AnInterfaceWithoutAnObjectPrerequisiteReadsByTheInstancesType) {
  using Lumo::Base::getObjectPropertyObject;
  const Gtk::Entry entry = Gtk::entryNew();
  const Gtk::Label label = Gtk::labelNew("_a");
  Gtk::labelSetMnemonicWidget(label, entry);
  const auto editable = getObjectPropertyObject<Gtk::Editable>(label, "mnemonic-widget");
  ASSERT_TRUE(editable.has_value());
  EXPECT_EQ(*editable, entry);
  const Gtk::Button button = Gtk::buttonNew();
  Gtk::labelSetMnemonicWidget(label, button);
  EXPECT_EQ(refused([&] { (void)getObjectPropertyObject<Gtk::Editable>(label, "mnemonic-widget"); }),
            "getObjectPropertyObject: property 'mnemonic-widget' of GtkLabel: it holds an instance of GtkButton, which "
            "is not a GtkEditable");

  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const auto source = getObjectPropertyObject<Gtk::TreeDragSource>(view, "model");
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(static_cast<void*>(Lumo::Base::unsafeManagedPtrGetPtr(*source)),
            static_cast<void*>(Lumo::Base::unsafeManagedPtrGetPtr(store)));
  EXPECT_TRUE(getObjectPropertyObject<Gtk::TreeDragDest>(view, "model").has_value());
  EXPECT_EQ(getObjectPropertyObject<Gtk::TreeDragSource>(Gtk::treeViewNew(), "model"), std::nullopt);
  const Gtk::TreeView filtered = Gtk::treeViewNewWithModel(Gtk::treeModelFilterNew(store, std::nullopt));
  EXPECT_EQ(refused([&] { (void)getObjectPropertyObject<Gtk::TreeDragDest>(filtered, "model"); }),
            "getObjectPropertyObject: property 'model' of GtkTreeView: it holds an instance of GtkTreeModelFilter, "
            "which is not a GtkTreeDragDest");

  // Through a GValue: stored and read back as the interface.
  const Lumo::Base::GValue held = toGValue(std::optional<Gtk::Editable>(entry));
  EXPECT_EQ(G_VALUE_TYPE(held.cValue()), G_TYPE_OBJECT);
  EXPECT_EQ(fromGValue<std::optional<Gtk::Editable>>(held), entry);
  const Lumo::Base::GValue dragged = toGValue(std::optional<Gtk::TreeDragSource>(Gtk::TreeDragSource(store)));
  const auto back = fromGValue<std::optional<Gtk::TreeDragSource>>(dragged);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(static_cast<void*>(Lumo::Base::unsafeManagedPtrGetPtr(*back)),
            static_cast<void*>(Lumo::Base::unsafeManagedPtrGetPtr(store)));
  EXPECT_EQ(refused([&] { (void)fromGValue<std::optional<Gtk::Editable>>(toGValue(std::optional<Gtk::Widget>(label))); }),
            "fromGValue<std::optional<Lumo::Gtk::Editable>>: the GValue holds an instance of GtkLabel, which is not a GtkEditable");
}

// Each C integer type goes into a store's column of either GLib type of its
// width and sign and comes back out of it, as C's setters and getters take
// it (gint64 and glong, guint64 and gulong are both 64 bits here); a char is
// GLib's gchar, and a character array a text. The extremes come through
// exactly.
TEST(GValues, EveryCIntegerTypeFillsAndReadsAColumnOfItsWidthAndSign) {
  enum Column { Int64, Long, UInt64, ULong, Char, UChar, Text };
  const Gtk::ListStore store =
      Gtk::listStoreNew({G_TYPE_INT64, G_TYPE_LONG, G_TYPE_UINT64, G_TYPE_ULONG, G_TYPE_CHAR, G_TYPE_UCHAR, G_TYPE_STRING});
  const Gtk::TreeIter row = Gtk::listStoreAppend(store);
  const auto cell = [&](Column column) { return Gtk::treeModelGetValue(store, row, column); };
  char name[32];
  g_snprintf(name, sizeof name, "size of %s", "a.txt");
  const struct {
    const char* what;
    Column column;
    Lumo::Base::GValue value;
    ::GType made;  // the value's own type, as toGValue makes it
    std::function<std::string()> read;
    std::string expected;
  } cases[] = {
      {"std::int64_t", Int64, toGValue(std::int64_t{INT64_MIN}), G_TYPE_INT64,
       [&] { return std::to_string(fromGValue<std::int64_t>(cell(Int64))); }, std::to_string(INT64_MIN)},
      {"std::int64_t into glong", Long, toGValue(std::int64_t{INT64_MAX}), G_TYPE_INT64,
       [&] { return std::to_string(fromGValue<std::int64_t>(cell(Long))); }, std::to_string(INT64_MAX)},
      {"long long from glong", Long, toGValue(-5LL), G_TYPE_INT64,
       [&] { return std::to_string(fromGValue<long long>(cell(Long))); }, "-5"},
      {"long", Int64, toGValue(-6L), G_TYPE_INT64, [&] { return std::to_string(fromGValue<long>(cell(Int64))); },
       "-6"},
      {"std::uint64_t", UInt64, toGValue(std::uint64_t{UINT64_MAX}), G_TYPE_UINT64,
       [&] { return std::to_string(fromGValue<std::uint64_t>(cell(UInt64))); }, std::to_string(UINT64_MAX)},
      {"unsigned long into gulong", ULong, toGValue(ULONG_MAX), G_TYPE_UINT64,
       [&] { return std::to_string(fromGValue<unsigned long>(cell(ULong))); }, std::to_string(ULONG_MAX)},
      {"unsigned long long", UInt64, toGValue(7ULL), G_TYPE_UINT64,
       [&] { return std::to_string(fromGValue<unsigned long long>(cell(UInt64))); }, "7"},
      {"char", Char, toGValue('x'), G_TYPE_CHAR, [&] { return std::string(1, fromGValue<char>(cell(Char))); }, "x"},
      {"signed char", Char, toGValue(static_cast<signed char>(-128)), G_TYPE_CHAR,
       [&] { return std::to_string(fromGValue<signed char>(cell(Char))); }, "-128"},
      {"unsigned char", UChar, toGValue(static_cast<unsigned char>(255)), G_TYPE_UCHAR,
       [&] { return std::to_string(fromGValue<unsigned char>(cell(UChar))); }, "255"},
      {"char array", Text, toGValue(name), G_TYPE_STRING, [&] { return fromGValue<std::string>(cell(Text)); },
       "size of a.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(G_VALUE_TYPE(c.value.cValue()), c.made);
    Gtk::listStoreSetValue(store, row, c.column, c.value);
    EXPECT_EQ(c.read(), c.expected);
  }
  // Several at once, as a row is filled.
  Gtk::listStoreSet(store, row, {Int64, ULong, Char}, {toGValue(std::int64_t{1} << 40), toGValue(9UL), toGValue('a')});
  EXPECT_EQ(fromGValue<std::int64_t>(cell(Int64)), std::int64_t{1} << 40);
  EXPECT_EQ(fromGValue<std::uint64_t>(cell(ULong)), 9u);
  EXPECT_EQ(fromGValue<char>(cell(Char)), 'a');
}

// An integer read from a value of another sign or width is refused naming
// the read as the program wrote it and every type it takes.
TEST(GValues, AnIntegerOfAnotherSignOrWidthIsRefusedNamingTheTypesItReads) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT64, G_TYPE_CHAR, G_TYPE_INT});
  const Gtk::TreeIter row = Gtk::listStoreAppend(store);
  const struct {
    std::function<void()> read;
    std::string refusal;
  } cases[] = {
      {[&] { (void)fromGValue<std::uint64_t>(Gtk::treeModelGetValue(store, row, 0)); },
       "fromGValue<std::uint64_t>: the GValue holds gint64, not guint64 or gulong"},
      {[&] { (void)fromGValue<std::int64_t>(Gtk::treeModelGetValue(store, row, 2)); },
       "fromGValue<std::int64_t>: the GValue holds gint, not gint64 or glong"},
      {[&] { (void)fromGValue<unsigned char>(Gtk::treeModelGetValue(store, row, 1)); },
       "fromGValue<unsigned char>: the GValue holds gchar, not guchar"},
      {[&] { (void)fromGValue<std::int32_t>(Gtk::treeModelGetValue(store, row, 0)); },
       "fromGValue<std::int32_t>: the GValue holds gint64, not gint"},
      {[] { (void)fromGValue<long long>(Lumo::Base::GValue()); },
       "fromGValue<long long>: the GValue holds nothing, not gint64 or glong"},
  };
  for (const auto& c : cases) EXPECT_EQ(refused(c.read), c.refusal);
}
