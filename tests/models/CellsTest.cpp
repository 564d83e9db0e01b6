// Cell renderers, cell areas and cell views: construction and ownership,
// the properties and signals of the renderers, attribute mappings applied
// from a model row, focus and editing state, and the data functions that
// layouts run for each row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Models;

// The tests build renderers, areas, contexts and views through the Lumo::Gtk functions, then read
// the outcome back through the same functions or through the C object that cOf gives. No main loop
// runs here: signals are emitted by name and sizes are allocated straight on a context. Reference
// checks compare refCount around a step, so a baseline has to be taken after the setup that itself
// adds references. Where rows matter, textStore supplies them with their text in column 0,
// treeModelIterNthChild picks one, and the area or column applies it to the renderers, whose text
// property then shows what arrived. Steps inside a test build on the ones before, while no state
// passes from one test to another.
TEST(CellRenderer, ConstructorsOwnTheirRenderer) {
  const std::vector<std::pair<const char*, std::function<Gtk::CellRenderer()>>> constructors = {
      {"text", [] { return Gtk::cellRendererTextNew(); }},
      {"toggle", [] { return Gtk::cellRendererToggleNew(); }},
      {"pixbuf", [] { return Gtk::cellRendererPixbufNew(); }},
      {"progress", [] { return Gtk::cellRendererProgressNew(); }},
      {"spin", [] { return Gtk::cellRendererSpinNew(); }},
      {"spinner", [] { return Gtk::cellRendererSpinnerNew(); }},
      {"accel", [] { return Gtk::cellRendererAccelNew(); }},
      {"combo", [] { return Gtk::cellRendererComboNew(); }},
  };
  // Each maker returns the base type, so its specific wrapper is converted on the way out. The
  // count below also shows that this conversion leaves no extra reference behind.
  for (const auto& [what, make] : constructors) {
    SCOPED_TRACE(what);
    const Gtk::CellRenderer renderer = make();
    EXPECT_EQ(refCount(cOf(renderer)), 1u);
    // A new renderer starts with a floating reference, which also counts as 1. The count alone
    // could not tell an owned renderer from a floating one, so both checks are needed.
    EXPECT_FALSE(g_object_is_floating(cOf(renderer)));
  }
}

TEST(CellRenderer, GeometryAndStateOfTheBaseRenderer) {
  const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
  // A size of -1 means not fixed: the width is pinned to 40 while the height is still measured.
  // The size requests at the end of the test depend on this.
  Gtk::cellRendererSetFixedSize(renderer, 40, -1);
  EXPECT_EQ(Gtk::cellRendererGetFixedSize(renderer), std::make_tuple(40, -1));
  Gtk::cellRendererSetPadding(renderer, 3, 4);
  EXPECT_EQ(Gtk::cellRendererGetPadding(renderer), std::make_tuple(3, 4));
  // The property is unsigned where the method gives signed integers, hence 3u here and 3 above.
  EXPECT_EQ(getCellRendererXpad(renderer), 3u);
  Gtk::cellRendererSetAlignment(renderer, 0.25f, 1.0f);
  EXPECT_EQ(Gtk::cellRendererGetAlignment(renderer), std::make_tuple(0.25f, 1.0f));
  Gtk::cellRendererSetVisible(renderer, false);
  EXPECT_FALSE(Gtk::cellRendererGetVisible(renderer));
  Gtk::cellRendererSetSensitive(renderer, false);
  EXPECT_FALSE(Gtk::cellRendererGetSensitive(renderer));
  // A text renderer is inert by default, and only the activatable mode counts as activatable.
  EXPECT_FALSE(Gtk::cellRendererIsActivatable(renderer));

  // Measuring takes its font and style from a widget, so even an empty label will do.
  const Gtk::Label widget = Gtk::labelNew("");
  Gtk::cellRendererSetVisible(renderer, true);
  setCellRendererTextText(renderer, "some text");
  const auto [minimum, natural] = Gtk::cellRendererGetPreferredWidth(renderer, widget);
  EXPECT_EQ(minimum, 40);  // the fixed width
  EXPECT_EQ(natural, 40);
  // The height was left at -1, so it comes from the text and the padding. It varies with the font,
  // which is why only its sign and order are checked.
  const auto [minHeight, natHeight] = Gtk::cellRendererGetPreferredHeight(renderer, widget);
  EXPECT_GT(minHeight, 0);
  EXPECT_GE(natHeight, minHeight);
}

TEST(CellRenderer, TextAndToggleProperties) {
  const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
  // Null, the empty string and a text are three distinct values of this property, and each has to
  // survive the trip through the wrapper. Clearing goes back to null, not to the empty string.
  EXPECT_EQ(getCellRendererTextText(text), std::nullopt);
  setCellRendererTextText(text, "");
  EXPECT_EQ(getCellRendererTextText(text), "");  // empty, not absent
  setCellRendererTextText(text, "grün");
  EXPECT_EQ(getCellRendererTextText(text), "grün");
  clearCellRendererTextText(text);
  EXPECT_EQ(getCellRendererTextText(text), std::nullopt);
  setCellRendererTextEditable(text, true);
  EXPECT_TRUE(getCellRendererTextEditable(text));
  // Nothing here sets the mode: the renderer switches it itself when its text becomes editable.
  EXPECT_EQ(getCellRendererMode(text), Gtk::CellRendererModeEditable);

  const Gtk::CellRendererToggle toggle = Gtk::cellRendererToggleNew();
  Gtk::cellRendererToggleSetActive(toggle, true);
  EXPECT_TRUE(Gtk::cellRendererToggleGetActive(toggle));
  EXPECT_TRUE(getCellRendererToggleActive(toggle));
  Gtk::cellRendererToggleSetRadio(toggle, true);
  EXPECT_TRUE(Gtk::cellRendererToggleGetRadio(toggle));
  // A toggle renderer starts out activatable, so these two hold without any setter having been
  // called.
  EXPECT_TRUE(Gtk::cellRendererToggleGetActivatable(toggle));
  EXPECT_TRUE(Gtk::cellRendererIsActivatable(toggle));
}

TEST(CellRenderer, EditingSignalsCarryThePathAndText) {
  const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
  std::vector<std::string> edits;
  // The handler receives both C string arguments as std::string, and joining them shows that
  // neither is lost nor swapped: path 2:1 and text neu give "2:1=neu".
  Gtk::onCellRendererTextEdited(text, [&](const std::string& path, const std::string& newText) {
    edits.push_back(path + "=" + newText);
  });
  g_signal_emit_by_name(cOf(text), "edited", "2:1", "neu");
  EXPECT_EQ(edits, (std::vector<std::string>{"2:1=neu"}));

  const Gtk::CellRendererToggle toggle = Gtk::cellRendererToggleNew();
  std::vector<std::string> toggled;
  Gtk::onCellRendererToggleToggled(toggle, [&](const std::string& path) { toggled.push_back(path); });
  g_signal_emit_by_name(cOf(toggle), "toggled", "0");
  EXPECT_EQ(toggled, (std::vector<std::string>{"0"}));

  int canceled = 0;
  Gtk::onCellRendererEditingCanceled(text, [&] { ++canceled; });
  g_signal_emit_by_name(cOf(text), "editing-canceled");
  Gtk::cellRendererStopEditing(text, true);  // not editing: GTK emits nothing
  // The one count comes from the emission by name; the stop request adds none.
  EXPECT_EQ(canceled, 1);
}

TEST(CellRenderer, ComboRendererKeepsItsModel) {
  const Gtk::CellRendererCombo combo = Gtk::cellRendererComboNew();
  EXPECT_EQ(getCellRendererComboModel(combo), std::nullopt);
  const Gtk::ListStore store = textStore({"x"});
  // The test's own wrapper is already counted here, so the later before + 1 is exactly the
  // reference the renderer takes.
  const unsigned before = refCount(cOf(store));
  setCellRendererComboModel(combo, store);
  EXPECT_EQ(refCount(cOf(store)), before + 1);
  const auto model = getCellRendererComboModel(combo);
  ASSERT_TRUE(model);
  // The property gives a tree model and the test holds a list store, so their C pointer types
  // differ. Comparing them as void pointers checks that both are the same object.
  EXPECT_EQ(cOf(*model), static_cast<void*>(cOf(store)));
  clearCellRendererComboModel(combo);
  EXPECT_EQ(getCellRendererComboModel(combo), std::nullopt);
}

TEST(CellArea, AttributesAreAppliedFromTheModelRow) {
  const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
  const Gtk::CellRendererText first = Gtk::cellRendererTextNew();
  const Gtk::CellRendererText second = Gtk::cellRendererTextNew();
  Gtk::cellAreaBoxPackStart(area, first, true, true, false);
  Gtk::cellAreaBoxPackEnd(area, second, false, false, true);
  Gtk::cellAreaBoxSetSpacing(area, 6);
  EXPECT_EQ(Gtk::cellAreaBoxGetSpacing(area), 6);
  EXPECT_TRUE(Gtk::cellAreaHasRenderer(area, second));
  // Taken after packing, because the area holds a reference of its own to each packed renderer.
  const unsigned rendererRefs = refCount(cOf(first));
  {
    // The inner scope bounds the life of the list. Each wrapper in it adds one reference, and all
    // are released at the closing brace, which the check after it confirms.
    const std::vector<Gtk::CellRenderer> cells = Gtk::cellLayoutGetCells(area);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(refCount(cOf(first)), rendererRefs + 1);
  }
  EXPECT_EQ(refCount(cOf(first)), rendererRefs);

  // Maps the text property of the first renderer to model column 0. The second gets no mapping,
  // reads back as -1, and so keeps its null text when the row is applied.
  Gtk::cellAreaAttributeConnect(area, first, "text", 0);
  EXPECT_EQ(Gtk::cellAreaAttributeGetColumn(area, first, "text"), 0);
  EXPECT_EQ(Gtk::cellAreaAttributeGetColumn(area, second, "text"), -1);

  // No row applied yet: GTK has no current path.
  EXPECT_EQ(Gtk::cellAreaGetCurrentPathString(area), std::nullopt);
  const Gtk::ListStore store = textStore({"zero", "one"});
  // With no parent the index counts top-level rows, so 1 is the second row, "one". The tuple holds
  // the success flag first and the iterator second.
  const Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 1));
  // The two flags say that the row is neither an expander nor expanded; a list has no child rows.
  Gtk::cellAreaApplyAttributes(area, store, row, false, false);
  EXPECT_EQ(getCellRendererTextText(first), "one");
  EXPECT_EQ(getCellRendererTextText(second), std::nullopt);
  EXPECT_EQ(Gtk::cellAreaGetCurrentPathString(area), "1");

  Gtk::cellAreaAttributeDisconnect(area, first, "text");
  EXPECT_EQ(Gtk::cellAreaAttributeGetColumn(area, first, "text"), -1);

  std::vector<void*> visited;
  // Returning true would end the walk after the current renderer, so false is what lets it reach
  // the second one.
  Gtk::cellAreaForeach(area, [&](const Gtk::CellRenderer& renderer) {
    visited.push_back(cOf(renderer));
    return false;  // go on
  });
  // The renderer packed at the end is still listed, after the one packed at the start.
  EXPECT_EQ(visited, (std::vector<void*>{cOf(first), cOf(second)}));
  // Drops the area's hold only. The test's wrapper keeps the renderer alive, so it can still be
  // asked about afterwards.
  Gtk::cellAreaRemove(area, second);
  EXPECT_FALSE(Gtk::cellAreaHasRenderer(area, second));
}

TEST(CellArea, FocusAndEditingStateAreReportedAsTheyAre) {
  const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
  const Gtk::CellRendererToggle toggle = Gtk::cellRendererToggleNew();
  const Gtk::CellRendererText label = Gtk::cellRendererTextNew();
  Gtk::cellAreaAdd(area, toggle);
  Gtk::cellAreaAdd(area, label);

  // Nothing focused or edited: the methods and the properties' getters
  // give absent.
  EXPECT_EQ(Gtk::cellAreaGetFocusCell(area), std::nullopt);
  EXPECT_EQ(Gtk::cellAreaGetEditedCell(area), std::nullopt);
  EXPECT_EQ(Gtk::cellAreaGetEditWidget(area), std::nullopt);
  EXPECT_EQ(getCellAreaFocusCell(area), std::nullopt);
  EXPECT_EQ(getCellAreaEditedCell(area), std::nullopt);
  EXPECT_EQ(getCellAreaEditWidget(area), std::nullopt);

  Gtk::cellAreaSetFocusCell(area, toggle);
  EXPECT_EQ(cOf(*Gtk::cellAreaGetFocusCell(area)), static_cast<void*>(cOf(toggle)));
  // The relation has a direction: toggle is the focus cell and label its sibling. Looking up from
  // label therefore finds toggle, while the same lookup from toggle finds nothing.
  Gtk::cellAreaAddFocusSibling(area, toggle, label);
  EXPECT_TRUE(Gtk::cellAreaIsFocusSibling(area, toggle, label));
  const std::vector<Gtk::CellRenderer> siblings = Gtk::cellAreaGetFocusSiblings(area, toggle);
  ASSERT_EQ(siblings.size(), 1u);
  EXPECT_EQ(cOf(siblings[0]), static_cast<void*>(cOf(label)));
  const auto from = Gtk::cellAreaGetFocusFromSibling(area, label);
  ASSERT_TRUE(from);
  EXPECT_EQ(cOf(*from), static_cast<void*>(cOf(toggle)));
  EXPECT_EQ(Gtk::cellAreaGetFocusFromSibling(area, toggle), std::nullopt);
  Gtk::cellAreaRemoveFocusSibling(area, toggle, label);
  EXPECT_TRUE(Gtk::cellAreaGetFocusSiblings(area, toggle).empty());
  // One activatable renderer is enough for the area: the toggle is one by default, the text
  // renderer is not.
  EXPECT_TRUE(Gtk::cellAreaIsActivatable(area));
}

// A hit test finds the renderer at a point of the row, and none at a point
// between two renderers (the box's spacing): absent, which no other
// operation could have told first.
TEST(CellArea, AHitTestBetweenTheCellsFindsNone) {
  const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
  const Gtk::CellRendererText first = Gtk::cellRendererTextNew();
  const Gtk::CellRendererText second = Gtk::cellRendererTextNew();
  // Without expansion both cells keep their natural width, so the spare width of the row falls
  // after the second cell and does not stretch the first across the gap.
  Gtk::cellAreaBoxPackStart(area, first, false, false, false);
  Gtk::cellAreaBoxPackStart(area, second, false, false, false);
  Gtk::cellAreaBoxSetSpacing(area, 20);
  g_object_set(cOf(first), "text", "abc", nullptr);
  g_object_set(cOf(second), "text", "def", nullptr);
  const Gtk::CellAreaContext context = Gtk::cellAreaCreateContext(area);
  const Gtk::Label widget = Gtk::labelNew("x");
  (void)Gtk::cellAreaGetPreferredWidth(area, context, widget);
  // The context shares out the widths gathered by the request before it, so the request has to
  // come first.
  Gtk::cellAreaContextAllocate(context, 300, 30);
  // The row area uses the same origin and size as the allocation, so the x and y of the hit tests
  // are measured from 0, 0.
  GdkRectangle row{0, 0, 300, 30};
  const auto cell = Lumo::Base::newBoxed<Lumo::Gdk::Rectangle>(&row);

  const auto [at, allocation] = Gtk::cellAreaGetCellAtPosition(area, context, widget, cell, 1, 5);
  ASSERT_NE(at, std::nullopt);
  EXPECT_EQ(cOf(*at), static_cast<void*>(cOf(first)));
  // The returned allocation is the first cell's own area, which gives its right edge whatever the
  // font. If that cell began at 0 and were 25 wide, the gap would run from 25 to 45, this point
  // would be 35, in its middle, and the next probe at 55 would be 10 pixels into the second cell.
  const int between = cOf(allocation)->x + cOf(allocation)->width + 10;
  EXPECT_EQ(std::get<0>(Gtk::cellAreaGetCellAtPosition(area, context, widget, cell, between, 5)), std::nullopt);
  const auto next = std::get<0>(Gtk::cellAreaGetCellAtPosition(area, context, widget, cell, between + 20, 5));
  ASSERT_NE(next, std::nullopt);
  EXPECT_EQ(cOf(*next), static_cast<void*>(cOf(second)));
}

TEST(CellAreaContext, BelongsToItsAreaAndKeepsItsSizes) {
  const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
  const Gtk::CellAreaContext context = Gtk::cellAreaCreateContext(area);
  EXPECT_EQ(refCount(cOf(context)), 1u);
  EXPECT_EQ(cOf(Gtk::cellAreaContextGetArea(context)), static_cast<void*>(cOf(area)));
  EXPECT_EQ(cOf(getCellAreaContextArea(context)), static_cast<void*>(cOf(area)));
  // A push only raises the stored sizes, keeping the larger value. They start at 0, so 10 and 20
  // are kept as given.
  Gtk::cellAreaContextPushPreferredWidth(context, 10, 20);
  EXPECT_EQ(Gtk::cellAreaContextGetPreferredWidth(context), std::make_tuple(10, 20));
  Gtk::cellAreaContextPushPreferredHeight(context, 5, 7);
  EXPECT_EQ(Gtk::cellAreaContextGetPreferredHeight(context), std::make_tuple(5, 7));
  // Only a width is given; -1 leaves the height unallocated and reads back as such.
  Gtk::cellAreaContextAllocate(context, 30, -1);
  EXPECT_EQ(Gtk::cellAreaContextGetAllocation(context), std::make_tuple(30, -1));
  // Because pushes never lower a size, a reset is what brings the widths back to 0.
  Gtk::cellAreaContextReset(context);
  EXPECT_EQ(Gtk::cellAreaContextGetPreferredWidth(context), std::make_tuple(0, 0));

  const Gtk::CellAreaContext copy = Gtk::cellAreaCopyContext(area, context);
  EXPECT_NE(cOf(copy), cOf(context));
  // The copy is a new object with a single owner, the wrapper, just like the created context.
  EXPECT_EQ(refCount(cOf(copy)), 1u);
}

TEST(CellView, ShowsTheDisplayedRowOfItsModel) {
  const Gtk::CellView view = Gtk::cellViewNewWithText("plain");
  EXPECT_EQ(refCount(cOf(view)), 1u);
  // The text constructor fills the view with a renderer and sets no model, so model and displayed
  // row are both absent.
  EXPECT_EQ(Gtk::cellViewGetModel(view), std::nullopt);
  EXPECT_EQ(Gtk::cellViewGetDisplayedRow(view), std::nullopt);

  const Gtk::ListStore store = textStore({"a", "b"});
  const unsigned before = refCount(cOf(store));
  Gtk::cellViewSetModel(view, store);
  EXPECT_EQ(refCount(cOf(store)), before + 1);
  const Gtk::TreePath path = Gtk::treePathNewFromString("1");
  Gtk::cellViewSetDisplayedRow(view, path);
  // Advances this path in place from 1 to 2. If the view shared it, the row read back below would
  // be 2.
  Gtk::treePathNext(path);  // the view keeps a row of its own
  const auto shown = Gtk::cellViewGetDisplayedRow(view);
  ASSERT_TRUE(shown);
  EXPECT_EQ(Gtk::treePathToString(*shown), "1");
  Gtk::cellViewSetDisplayedRow(view, std::nullopt);
  EXPECT_EQ(Gtk::cellViewGetDisplayedRow(view), std::nullopt);
  Gtk::cellViewSetFitModel(view, true);
  EXPECT_TRUE(Gtk::cellViewGetFitModel(view));
  // Setting no model has to release the view's reference at once, while the view itself is still
  // alive.
  Gtk::cellViewSetModel(view, std::nullopt);
  EXPECT_EQ(refCount(cOf(store)), before);

  const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
  const Gtk::CellView overArea = Gtk::cellViewNewWithContext(area, Gtk::cellAreaCreateContext(area));
  const auto ownArea = getCellViewCellArea(overArea);
  ASSERT_TRUE(ownArea);
  // The view lays out with the very area it was handed, not with a copy or one of its own.
  EXPECT_EQ(cOf(*ownArea), static_cast<void*>(cOf(area)));
}

TEST(CellLayout, ADataFunctionRunsForEachRowUntilRemoved) {
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
  Gtk::cellLayoutPackStart(column, renderer, true);
  const Gtk::ListStore store = textStore({"a", "b"});
  int runs = 0;
  // The function captures the counter by reference, so the counter has to outlive every run of it.
  Gtk::cellLayoutSetCellDataFunc(column, renderer,
                                 [&](const Gtk::CellLayout&, const Gtk::CellRenderer& cell, const Gtk::TreeModel& model,
                                     const Gtk::TreeIter& iter) {
                                   ++runs;
                                   const std::string text = "<" + textAt(GTK_TREE_MODEL(cOf(model)), cOf(iter)) + ">";
                                   // The function sets the property itself, since no attribute is
                                   // mapped yet: row text "b" becomes "<b>".
                                   g_object_set(cOf(cell), "text", text.c_str(), nullptr);
                                 });
  const Gtk::TreeIter second = std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 1));
  // One row applied to a column with one renderer makes exactly one run.
  Gtk::treeViewColumnCellSetCellData(column, store, second, false, false);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(getCellRendererTextText(renderer), "<b>");

  // The function has to go before the attribute can show: it runs after the attributes are applied
  // and would overwrite "b" with "<b>" again.
  Gtk::cellLayoutSetCellDataFunc(column, renderer, std::nullopt);
  Gtk::cellLayoutAddAttribute(column, renderer, "text", 0);
  Gtk::treeViewColumnCellSetCellData(column, store, second, false, false);
  // An unchanged count shows that the text below came from the attribute and not from another run.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(getCellRendererTextText(renderer), "b");
  // The column packs its renderers into a cell area, which is where the renderer added through the
  // layout is found.
  const auto area = Gtk::cellLayoutGetArea(column);
  ASSERT_TRUE(area);
  EXPECT_TRUE(Gtk::cellAreaHasRenderer(*area, renderer));
}

}  // namespace
