// Values the runtime wraps itself (GVariant, GClosure, GParamSpec, GError),
// untyped pointers, and arrays and lists of atoms, records and objects, each
// through a real GTK call, with the references and copies around it. The
// sanitized build of these tests fails on any reference or block released
// twice or never.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>

#include <string>
#include <vector>

#include "GtkFixture.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
using Lumo::Base::unsafeManagedPtrGetPtr;

// Sends values through real GTK calls and checks who holds them afterwards. For counted values a
// test compares pointers and reads the reference count before, during and after a wrapper's life;
// for copied ones it looks for a different address or reads the value once GTK's original is gone.
// The inner blocks are part of the measurement, because a wrapper gives its reference back only
// when its block ends. Helpers in the unnamed namespace borrow C pointers and build the closures
// and parameter specifications that several checks need.
class ValueKindsTest : public GtkTest {};

namespace {

// Lends the C pointer while the wrapper keeps ownership, so the result must not be used after the
// wrapper is gone. The pointer has the wrapper's own C type, which lets tests read fields such as
// ref_count directly.
template <class W>
auto* cOf(const W& wrapper) {
  return unsafeManagedPtrGetPtr(wrapper);
}

// Has the shape GTK calls for an accelerator, with the closure's data last. Returning TRUE tells
// GTK that the accelerator was handled, which the activating call then reports.
gboolean countActivation(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer activations) {
  ++*static_cast<int*>(activations);
  return TRUE;
}

// A new closure is floating, and the wrapper takes it over, so its count starts at 1. The closure
// stores the address of activations, which therefore has to outlive every activation.
Lumo::Base::GClosure countingClosure(int& activations) {
  return Lumo::Base::wrapGClosure(g_cclosure_new(G_CALLBACK(countActivation), &activations, nullptr));
}

// The class owns the specification it returns, so the wrapper needs a reference of its own. The
// name must be a child property of this container's class, as GTK returns NULL for others.
Lumo::Base::GParamSpec childProperty(const Gtk::Container& container, const char* name) {
  return Lumo::Base::newGParamSpecFromPtr(
      gtk_container_class_find_child_property(G_OBJECT_GET_CLASS(cOf(container)), name));
}

}  // namespace

TEST_F(ValueKindsTest, ActionTargetIsLentToGtkAndReadBackWithItsOwnReference) {
  Gtk::Button button = Gtk::buttonNew();
  try {
    Gtk::actionableGetActionTargetValue(button);
    FAIL() << "a missing target read as a value";
  } catch (const Lumo::Base::NullResultError& e) {
    EXPECT_EQ(e.operation(), "actionableGetActionTargetValue");
  }
  // The variant comes in floating and the test keeps no pointer to it, so there is nothing left
  // here to unref.
  Gtk::actionableSetActionTargetValue(button, Lumo::Base::newGVariantFromPtr(g_variant_new_int32(42)));
  const Lumo::Base::GVariant target = Gtk::actionableGetActionTargetValue(button);
  // GTK's own variant, not a copy, and it outlives the widget's hold on it.
  EXPECT_EQ(cOf(target), gtk_actionable_get_action_target_value(GTK_ACTIONABLE(cOf(button))));
  Gtk::actionableSetActionTargetValue(button, std::nullopt);
  EXPECT_EQ(gtk_actionable_get_action_target_value(GTK_ACTIONABLE(cOf(button))), nullptr);
  EXPECT_EQ(g_variant_get_int32(cOf(target)), 42);
}

TEST_F(ValueKindsTest, SerialisedSettingsComeBackAsOwnedVariants) {
  const Gtk::PaperSize a4 = Gtk::paperSizeNew("iso_a4");
  const Lumo::Base::GVariant paper = Gtk::paperSizeToGvariant(a4);
  // GTK returns this variant floating. Left so, the wrapper's reference would be taken over by the
  // next call that sinks it.
  EXPECT_FALSE(g_variant_is_floating(cOf(paper)));
  EXPECT_EQ(Gtk::paperSizeGetName(Gtk::paperSizeNewFromGvariant(paper)), "iso_a4");

  const Gtk::PrintSettings settings = Gtk::printSettingsNew();
  Gtk::printSettingsSet(settings, "lumo-key", "lumo-value");
  const Lumo::Base::GVariant printed = Gtk::printSettingsToGvariant(settings);
  EXPECT_FALSE(g_variant_is_floating(cOf(printed)));
  EXPECT_EQ(Gtk::printSettingsGet(Gtk::printSettingsNewFromGvariant(printed), "lumo-key"), "lumo-value");

  const Gtk::FileFilter filter = Gtk::fileFilterNew();
  Gtk::fileFilterSetName(filter, "Images");
  Gtk::fileFilterAddPattern(filter, "*.png");
  EXPECT_EQ(Gtk::fileFilterGetName(Gtk::fileFilterNewFromGvariant(Gtk::fileFilterToGvariant(filter))), "Images");
}

TEST_F(ValueKindsTest, AccelClosuresKeepTheirReferenceCounts) {
  int activations = 0;
  const Lumo::Base::GClosure closure = countingClosure(activations);
  ::GClosure* c = cOf(closure);
  // The baseline: only the wrapper holds the closure. Disconnecting has to bring the count back to
  // this.
  ASSERT_EQ(c->ref_count, 1u);

  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  Gtk::accelGroupConnect(group, GDK_KEY_q, {Gdk::ModifierTypeControlMask}, {Gtk::AccelFlagsVisible}, closure);
  // How many references GTK takes is its own affair, so the number is recorded rather than fixed.
  const unsigned connected = c->ref_count;  // GTK's own references
  EXPECT_GT(connected, 1u);
  EXPECT_EQ(Gtk::accelGroupFromAccelClosure(closure), group);
  const auto entries = Gtk::accelGroupQuery(group, GDK_KEY_q, {Gdk::ModifierTypeControlMask});
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(cOf((*entries)[0])->closure, c);

  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  // Activation searches the groups attached to the window. Without this the key would find no
  // closure and nothing would be counted.
  Gtk::windowAddAccelGroup(window, group);
  EXPECT_TRUE(Gtk::accelGroupsActivate(window, GDK_KEY_q, {Gdk::ModifierTypeControlMask}));
  EXPECT_EQ(activations, 1);

  const Gtk::AccelLabel label = Gtk::accelLabelNew("Quit");
  Gtk::accelLabelSetAccelClosure(label, closure);
  EXPECT_GT(c->ref_count, connected);
  Gtk::accelLabelSetAccelClosure(label, std::nullopt);
  // Back to the connected count and not to 1, because the group still holds the closure until the
  // disconnect below.
  EXPECT_EQ(c->ref_count, connected);
  EXPECT_TRUE(Gtk::accelGroupDisconnect(group, closure));
  EXPECT_EQ(c->ref_count, 1u);
  EXPECT_EQ(Gtk::accelGroupFromAccelClosure(closure), std::nullopt);
  Gtk::widgetDestroy(window);
}

TEST_F(ValueKindsTest, ListedAccelClosuresAreGtksOwnWithAReferenceEach) {
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  const Gtk::Button button = Gtk::buttonNew();
  Gtk::widgetAddAccelerator(button, "clicked", group, GDK_KEY_a, {Gdk::ModifierTypeControlMask}, {});
  Gtk::widgetAddAccelerator(button, "clicked", group, GDK_KEY_b, {Gdk::ModifierTypeControlMask}, {});
  // The caller owns the list but not the closures in it, hence the plain g_list_free at the end
  // without any unref.
  GList* own = gtk_widget_list_accel_closures(GTK_WIDGET(cOf(button)));
  ASSERT_EQ(g_list_length(own), 2u);
  auto* first = static_cast<::GClosure*>(own->data);
  const unsigned before = first->ref_count;
  {
    const std::vector<Lumo::Base::GClosure> closures = Gtk::widgetListAccelClosures(button);
    ASSERT_EQ(closures.size(), 2u);
    EXPECT_EQ(cOf(closures[0]), first);
    EXPECT_EQ(cOf(closures[1]), own->next->data);
    // The vector holds one reference for each closure, and only while this block lasts.
    EXPECT_EQ(first->ref_count, before + 1);
  }
  EXPECT_EQ(first->ref_count, before);
  g_list_free(own);
}

TEST_F(ValueKindsTest, ParameterSpecificationsAreLentForTheCall) {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  const Gtk::Label child = Gtk::labelNew("x");
  Gtk::containerAdd(box, child);
  const Lumo::Base::GParamSpec expand = childProperty(box, "expand");
  const unsigned before = cOf(expand)->ref_count;
  int notified = 0;
  // A swapped connection passes the data first, so a function taking nothing but the counter will
  // do.
  g_signal_connect_swapped(cOf(child), "child-notify::expand", G_CALLBACK(+[](int* n) { ++*n; }), &notified);
  Gtk::containerChildNotifyByPspec(box, child, expand);
  EXPECT_EQ(notified, 1);
  // The call borrowed the specification: it must neither keep a reference nor use up the
  // wrapper's.
  EXPECT_EQ(cOf(expand)->ref_count, before);

  const Gtk::Builder builder = Gtk::builderNew();
  const Lumo::Base::GParamSpec width =
      Lumo::Base::newGParamSpecFromPtr(g_object_class_find_property(G_OBJECT_GET_CLASS(cOf(child)), "width-request"));
  const Lumo::Base::GValue value = Gtk::builderValueFromString(builder, width, "42");
  EXPECT_EQ(g_value_get_int(cOf(value)), 42);
  // width-request is an integer property, so "42" parses and a word does not. GTK's error then
  // arrives as an exception rather than as a value.
  EXPECT_THROW(Gtk::builderValueFromString(builder, width, "forty-two"), Lumo::Base::GError);
}

TEST_F(ValueKindsTest, AreaErrorsAreCopiedOutAndLentIn) {
  // The area is never realized, so it holds no error except the one set below.
  const Gtk::GLArea area = Gtk::gLAreaNew();
  EXPECT_EQ(Gtk::gLAreaGetError(area), std::nullopt);
  const Lumo::Base::GError given = Lumo::Base::GError::make("lumo-test-error", 3, "no context");
  Gtk::gLAreaSetError(area, given);
  const std::optional<Lumo::Base::GError> read = Gtk::gLAreaGetError(area);
  ASSERT_TRUE(read);
  // Three separate errors exist now: the one given, the area's copy, and the one read. That is why
  // clearing the area cannot disturb the other two.
  EXPECT_NE(read->get(), given.get());
  EXPECT_NE(read->get(), gtk_gl_area_get_error(GTK_GL_AREA(cOf(area))));
  EXPECT_EQ(read->code(), 3);
  Gtk::gLAreaSetError(area, std::nullopt);
  EXPECT_EQ(Gtk::gLAreaGetError(area), std::nullopt);
  EXPECT_EQ(read->gerrorMessage(), "no context");  // the copy outlives the area's error
  EXPECT_EQ(given.gerrorMessage(), "no context");
}

TEST_F(ValueKindsTest, UntypedDataReachesEveryHandlerCallUnchanged) {
  // The accelerator map is shared by the whole process and may hold other entries, so the handler
  // counts only this path with this key.
  Gtk::accelMapAddEntry("<LumoTest>/Quit", GDK_KEY_q, {Gdk::ModifierTypeControlMask});
  int marker = 0;
  // The second round passes a null pointer, which must reach the handler as it is and not be taken
  // for missing data.
  for (gpointer data : {static_cast<gpointer>(&marker), static_cast<gpointer>(nullptr)}) {
    int seen = 0;
    Gtk::accelMapForeachUnfiltered(data, [&](gpointer given, const std::string& path, std::uint32_t key,
                                             const std::vector<Gdk::ModifierType>&, bool) {
      EXPECT_EQ(given, data);
      if (path == "<LumoTest>/Quit" && key == GDK_KEY_q) ++seen;
    });
    EXPECT_EQ(seen, 1);
  }
}

TEST_F(ValueKindsTest, AtomArraysAreValues) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  // A new buffer may already have formats of GTK's own, so the test counts them instead of
  // assuming none.
  const std::size_t builtIn = Gtk::textBufferGetSerializeFormats(buffer).size();
  const Gdk::Atom tagset = Gtk::textBufferRegisterSerializeTagset(buffer, "lumo");
  const std::vector<Gdk::Atom> formats = Gtk::textBufferGetSerializeFormats(buffer);
  ASSERT_EQ(formats.size(), builtIn + 1);
  EXPECT_EQ(formats.back(), tagset);
  EXPECT_EQ(cOf(formats.back()), cOf(tagset));

  // Atoms are interned and never freed, so the wrapper may view this one without owning it.
  const Gtk::Clipboard clipboard = Gtk::clipboardGet(Lumo::Base::viewPtr<Gdk::Atom>(GDK_SELECTION_CLIPBOARD));
  Gtk::clipboardSetText(clipboard, "offered", -1);
  const GdkAtom utf8 = gdk_atom_intern_static_string("UTF8_STRING");
  auto offers = [&](const std::vector<Gdk::Atom>& atoms) {
    for (const Gdk::Atom& atom : atoms) {
      // Equal names intern to the same atom, so comparing pointers is enough.
      if (cOf(atom) == utf8) return true;
    }
    return false;
  };
  const auto [known, targets] = Gtk::clipboardWaitForTargets(clipboard);
  EXPECT_TRUE(known);
  EXPECT_TRUE(offers(targets));

  // The caller owns the returned data. wrapBoxed takes it over below, so there is no separate
  // free.
  GtkSelectionData* data =
      gtk_clipboard_wait_for_contents(GTK_CLIPBOARD(cOf(clipboard)), gdk_atom_intern_static_string("TARGETS"));
  ASSERT_NE(data, nullptr);
  const auto [parsed, atoms] = Gtk::selectionDataGetTargets(Lumo::Base::wrapBoxed<Gtk::SelectionData>(data));
  EXPECT_TRUE(parsed);
  EXPECT_TRUE(offers(atoms));
}

TEST_F(ValueKindsTest, RecordArraysAreCopiedOutOfGtksBlock) {
  const Gtk::PrintSettings settings = Gtk::printSettingsNew();
  std::vector<Gtk::PageRange> ranges;
  for (auto [start, end] : {std::pair{0, 2}, std::pair{5, 5}}) {
    // Each range starts as a zeroed record of its own, and the setters then write into the record
    // in place.
    ranges.push_back(Gtk::newZeroPageRange());
    Gtk::setPageRangeStart(ranges.back(), start);
    Gtk::setPageRangeEnd(ranges.back(), end);
  }
  Gtk::printSettingsSetPageRanges(settings, ranges);
  const std::vector<Gtk::PageRange> read = Gtk::printSettingsGetPageRanges(settings);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(Gtk::getPageRangeStart(read[0]), 0);
  EXPECT_EQ(Gtk::getPageRangeEnd(read[0]), 2);
  // Both ends of a range are included, so {5, 5} is a single page and must not come back as empty
  // or widened.
  EXPECT_EQ(Gtk::getPageRangeStart(read[1]), 5);
  EXPECT_EQ(Gtk::getPageRangeEnd(read[1]), 5);

  const auto [ok, colors] = Gtk::colorSelectionPaletteFromString("#FF0000:#0000FF");
  EXPECT_TRUE(ok);
  ASSERT_EQ(colors.size(), 2u);
  // Channels have 16 bits, so the text's FF is scaled up: 255 * 257 is 65535, or 0xFFFF.
  EXPECT_EQ(cOf(colors[0])->red, 0xFFFF);
  EXPECT_EQ(cOf(colors[1])->blue, 0xFFFF);
  EXPECT_EQ(cOf(colors[1])->red, 0);
  // On failure the flag is false and the vector empty, so callers have no half-filled result to
  // deal with.
  const auto [bad, none] = Gtk::colorSelectionPaletteFromString("no colours");
  EXPECT_FALSE(bad);
  EXPECT_TRUE(none.empty());
}

TEST_F(ValueKindsTest, ListsOfRecordsAndObjectsCarryTheirOwnership) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  // The first -1 appends the row; the last one ends the list of column and value pairs.
  for (const char* row : {"a", "b", "c"}) gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, row, -1);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  // Has to come before the selecting: in the default mode the second path would replace the first,
  // and only one row would be left.
  Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
  Gtk::treeSelectionSelectPath(selection, Gtk::treePathNewFromString("0"));
  Gtk::treeSelectionSelectPath(selection, Gtk::treePathNewFromString("2"));
  const auto [paths, model] = Gtk::treeSelectionGetSelectedRows(selection);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(Gtk::treePathToString(paths[0]), "0");
  EXPECT_EQ(Gtk::treePathToString(paths[1]), "2");
  ASSERT_TRUE(model);
  // The model comes back as the interface type and the store as its class, so the two are compared
  // as plain addresses.
  EXPECT_EQ(cOf(*model), static_cast<void*>(cOf(store)));

  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Button a = Gtk::buttonNew();
  const Gtk::Button b = Gtk::buttonNew();
  Gtk::containerAdd(box, a);
  Gtk::containerAdd(box, b);
  EXPECT_EQ(Gtk::containerGetFocusChain(box), std::make_tuple(false, std::vector<Gtk::Widget>{}));
  // The reverse of the order in which the buttons were added, so a chain made up from the children
  // would not pass.
  Gtk::containerSetFocusChain(box, {b, a});
  const unsigned before = refCount(cOf(a));
  {
    const auto [set, chain] = Gtk::containerGetFocusChain(box);
    EXPECT_TRUE(set);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(cOf(chain[0]), static_cast<void*>(cOf(b)));
    EXPECT_EQ(cOf(chain[1]), static_cast<void*>(cOf(a)));
    // Each wrapper in the chain adds a reference while the block lasts. GTK hands over only the
    // list, so the widgets need their own.
    EXPECT_EQ(refCount(cOf(a)), before + 1);
  }
  EXPECT_EQ(refCount(cOf(a)), before);
}

TEST_F(ValueKindsTest, HeaderCellsPassTheirReferencesToTheWrappers) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, "row", -1);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "Title", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  // The accessible stays the widget's and is not unreferenced here, unlike the two children below,
  // which come with a reference for the caller.
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(cOf(view)));
  // The column headers come first among the children. With one column, index 0 is its header and
  // index 1 the cell of the only row.
  AtkObject* header = atk_object_ref_accessible_child(accessible, 0);
  AtkObject* cell = atk_object_ref_accessible_child(accessible, 1);
  ASSERT_TRUE(GTK_IS_CELL_ACCESSIBLE(cell));
  const unsigned before = refCount(header);
  {
    const std::vector<Lumo::Atk::Object> headers = Gtk::cellAccessibleParentGetColumnHeaderCells(
        Lumo::Base::viewPtr<Gtk::CellAccessibleParent>(GTK_CELL_ACCESSIBLE_PARENT(accessible)),
        Lumo::Base::newObject<Gtk::CellAccessible>(GTK_CELL_ACCESSIBLE(cell)));
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(cOf(headers[0]), static_cast<void*>(header));
    // GTK returns the header with a reference for the caller. The wrapper must take over that one:
    // adding another would show as before + 2 here and as a leak after the block.
    EXPECT_EQ(refCount(header), before + 1);
  }
  EXPECT_EQ(refCount(header), before);
  g_object_unref(cell);
  g_object_unref(header);
}

TEST_F(ValueKindsTest, ReorderTakesOnlyAPermutationOfTheRows) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* row : {"a", "b", "c"}) gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, row, -1);
  // Joins the first column's texts in row order, so the store's whole order fits in one string.
  // gtk_tree_model_get returns a copy of each text, which is freed once appended.
  auto rows = [&] {
    std::string out;
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(cOf(store)), &iter); more;
         more = gtk_tree_model_iter_next(GTK_TREE_MODEL(cOf(store)), &iter)) {
      gchar* text = nullptr;
      gtk_tree_model_get(GTK_TREE_MODEL(cOf(store)), &iter, 0, &text, -1);
      out += text;
      g_free(text);
    }
    return out;
  };
  // GTK takes the order as a bare array without a length and reads one entry per row, so a bad one
  // must be stopped before the call. For three rows these are too short, too long, with 1 twice,
  // with 3 above the last row, and with a negative entry.
  const std::vector<std::vector<std::int32_t>> refused = {{0, 1}, {0, 1, 2, 3}, {0, 1, 1}, {0, 1, 3}, {-1, 0, 1}};
  for (const auto& order : refused) {
    try {
      Gtk::listStoreReorder(store, order);
      ADD_FAILURE() << "an order of " << order.size() << " entries was passed to GTK";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "listStoreReorder");
    }
    // Checked after every refusal, so an order that was partly applied before the error would
    // show.
    EXPECT_EQ(rows(), "abc");
  }
  // Each entry names the old position of the row that moves there: place 0 gets old row 2, place 1
  // old row 0 and place 2 old row 1, which turns "abc" into "cab".
  Gtk::listStoreReorder(store, {2, 0, 1});
  EXPECT_EQ(rows(), "cab");
}
