// Paned containers and bars: the two panes and their packing flags, the
// position, the keyboard signals with their scroll types and results, the
// action bar's and the header bar's children and texts, and the handle box.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LayoutFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Layouts;

// Asks GTK itself for a boolean child property, so the packing flags are checked against what the
// container stored and not against a getter of the binding. GTK keeps these properties for a child
// inside its container, so the child must be packed in this paned before the call.
template <class W>
bool childFlag(const Gtk::Paned& paned, const W& child, const char* property) {
  // A gboolean, not a bool: GTK writes through the untyped pointer in the argument list and needs
  // room for its int-sized type. The nullptr in the call ends the list of names and pointers.
  gboolean value = FALSE;
  gtk_container_child_get(GTK_CONTAINER(cOf(paned)), widgetOf(child), property, &value, nullptr);
  return value;
}

TEST(Paned, PanesPackingAndPosition) {
  const Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationVertical);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(cOf(paned))), GTK_ORIENTATION_VERTICAL);
  EXPECT_EQ(Gtk::panedGetChild1(paned), std::nullopt);
  EXPECT_EQ(Gtk::panedGetChild2(paned), std::nullopt);

  const Gtk::Label first = Gtk::labelNew("first");
  const Gtk::Label second = Gtk::labelNew("second");
  // The two packs take opposite flags, false and true against true and false, so swapped arguments
  // or swapped panes would fail one of the four flag checks below.
  Gtk::panedPack1(paned, first, false, true);
  Gtk::panedPack2(paned, second, true, false);
  EXPECT_EQ(Gtk::panedGetChild1(paned), std::optional<Gtk::Widget>(first));
  EXPECT_EQ(Gtk::panedGetChild2(paned), std::optional<Gtk::Widget>(second));
  // One reference is the wrapper's, the other the pane's. The optionals the getters returned above
  // went at the end of their statements and hold none by now.
  EXPECT_EQ(refCount(cOf(first)), 2u);
  EXPECT_FALSE(childFlag(paned, first, "resize"));
  EXPECT_TRUE(childFlag(paned, first, "shrink"));
  EXPECT_TRUE(childFlag(paned, second, "resize"));
  EXPECT_FALSE(childFlag(paned, second, "shrink"));

  const Gtk::Paned added = Gtk::panedNew(Gtk::OrientationHorizontal);
  const Gtk::Label left = Gtk::labelNew("left");
  Gtk::panedAdd1(added, left);  // the defaults of add: no resize, shrink
  EXPECT_FALSE(childFlag(added, left, "resize"));
  EXPECT_TRUE(childFlag(added, left, "shrink"));
  // The label's wrapper goes with this statement, so the child found on the next line lives by the
  // pane's reference alone.
  Gtk::panedAdd2(added, Gtk::labelNew("right"));
  EXPECT_TRUE(Gtk::panedGetChild2(added));

  // Giving a position also turns on "position-set", which the next lines read and then turn off
  // again through the property.
  Gtk::panedSetPosition(paned, 40);
  EXPECT_EQ(Gtk::panedGetPosition(paned), 40);
  EXPECT_TRUE(getPanedPositionSet(paned));
  setPanedPositionSet(paned, false);
  EXPECT_FALSE(getPanedPositionSet(paned));
  Gtk::panedSetWideHandle(paned, true);
  EXPECT_TRUE(Gtk::panedGetWideHandle(paned));
  EXPECT_TRUE(getPanedWideHandle(paned));
  EXPECT_EQ(getPanedMinPosition(paned), 0);
  EXPECT_GE(getPanedMaxPosition(paned), getPanedMinPosition(paned));

  // The handle's window exists only while the paned is realized. This check therefore has to come
  // before Shown below, after which the same call must return the window GTK reports.
  expectEachFails<Lumo::Base::NullResultError>({{"panedGetHandleWindow", [&] { Gtk::panedGetHandleWindow(paned); }}});
  const Shown shown(paned);
  EXPECT_EQ(cOf(Gtk::panedGetHandleWindow(paned)), gtk_paned_get_handle_window(cOf(paned)));
}

// The subclasses have constructors of their own but use the functions of Paned, as the pack and
// the read of the first pane at the end show.
TEST(Paned, TheOrientedSubclassesAreTheirOwnTypes) {
  const Gtk::HPaned horizontal = Gtk::hPanedNew();
  const Gtk::VPaned vertical = Gtk::vPanedNew();
  EXPECT_TRUE(GTK_IS_HPANED(cOf(horizontal)));
  EXPECT_TRUE(GTK_IS_VPANED(cOf(vertical)));
  // A new widget starts with a floating reference. The count of 1 shows that the wrapper took it
  // over and added no second one.
  EXPECT_EQ(refCount(cOf(horizontal)), 1u);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(cOf(vertical))), GTK_ORIENTATION_VERTICAL);
  Gtk::panedPack1(vertical, Gtk::labelNew("top"), true, true);
  EXPECT_TRUE(Gtk::panedGetChild1(vertical));
}

// The keyboard signals: their values arrive converted, catch-alls included,
// and a handler's answer reaches GTK as its boolean result (these signals
// have no accumulator: the last handler run answers, so ours run after GTK's).
TEST(Paned, KeyboardSignalsCarryTheirValuesAndResults) {
  const Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationHorizontal);
  std::vector<Gtk::ScrollType> moves;
  Gtk::afterPanedMoveHandle(paned, [&](Gtk::ScrollType scroll) {
    moves.push_back(scroll);
    return true;
  });
  std::vector<bool> cycles;
  Gtk::onPanedCycleChildFocus(paned, [&](bool reversed) {
    cycles.push_back(reversed);
    return false;
  });
  int toggles = 0;
  int accepted = 0;
  // Counting and answering in one expression: the first run raises the count to 1, and 1 > 0 gives
  // the true that the emission returns.
  Gtk::afterPanedToggleHandleFocus(paned, [&] { return ++toggles > 0; });
  Gtk::onPanedAcceptPosition(paned, [&] { return ++accepted > 0; });
  bool handleFocusCycled = false;
  Gtk::onPanedCycleHandleFocus(paned, [&](bool) { return handleFocusCycled = true; });

  // Starts as FALSE, so the TRUE expected after the first emission can only have been written by
  // it. The address goes last in each emission, after the signal's own arguments, as the place for
  // the result.
  gboolean answer = FALSE;
  g_signal_emit_by_name(cOf(paned), "move-handle", GTK_SCROLL_END, &answer);
  EXPECT_TRUE(answer);
  // GTK_SCROLL_END is 15, the last named scroll type, so 16 has no name. It must reach the handler
  // with its number kept, as AnotherScrollType(16), and not be dropped or turned into a known
  // value.
  g_signal_emit_by_name(cOf(paned), "move-handle", 16, &answer);
  EXPECT_EQ(moves, (std::vector<Gtk::ScrollType>{Gtk::ScrollTypeEnd, Gtk::AnotherScrollType(16)}));

  answer = TRUE;
  // 2 is neither TRUE nor FALSE in C, but it is not zero, so the handler must receive true. The
  // pair of emissions is recorded as true, false.
  g_signal_emit_by_name(cOf(paned), "cycle-child-focus", 2, &answer);
  g_signal_emit_by_name(cOf(paned), "cycle-child-focus", FALSE, &answer);
  EXPECT_EQ(cycles, (std::vector<bool>{true, false}));
  g_signal_emit_by_name(cOf(paned), "toggle-handle-focus", &answer);
  EXPECT_TRUE(answer);
  g_signal_emit_by_name(cOf(paned), "accept-position", &answer);
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(handleFocusCycled);  // a signal of its own, not emitted
}

TEST(ActionBar, PackingAndCentreWidget) {
  const Gtk::ActionBar bar = Gtk::actionBarNew();
  EXPECT_EQ(refCount(cOf(bar)), 1u);
  EXPECT_EQ(Gtk::actionBarGetCenterWidget(bar), std::nullopt);
  const Gtk::Button start = Gtk::buttonNewWithLabel("start");
  const Gtk::Button end = Gtk::buttonNewWithLabel("end");
  Gtk::actionBarPackStart(bar, start);
  Gtk::actionBarPackEnd(bar, end);
  // Asks for an ancestor and not the parent, because an action bar keeps its children in a box
  // inside itself. The header bar's test below can compare the parent directly.
  EXPECT_TRUE(gtk_widget_is_ancestor(widgetOf(start), widgetOf(bar)));
  EXPECT_TRUE(gtk_widget_is_ancestor(widgetOf(end), widgetOf(bar)));

  const Gtk::Button centre = Gtk::buttonNewWithLabel("centre");
  Gtk::actionBarSetCenterWidget(bar, centre);
  const std::optional<Gtk::Widget> found = Gtk::actionBarGetCenterWidget(bar);
  EXPECT_EQ(found, std::optional<Gtk::Widget>(centre));  // a Widget over the button
  // Giving no widget empties the centre, and the getter must then report absence just as it did on
  // the new bar.
  Gtk::actionBarSetCenterWidget(bar, std::nullopt);
  EXPECT_EQ(Gtk::actionBarGetCenterWidget(bar), std::nullopt);
  const Shown shown(bar);
}

TEST(HeaderBar, TextsMayBeAbsentOrEmpty) {
  const Gtk::HeaderBar bar = Gtk::headerBarNew();
  EXPECT_EQ(Gtk::headerBarGetTitle(bar), std::nullopt);
  EXPECT_EQ(Gtk::headerBarGetSubtitle(bar), std::nullopt);
  Gtk::headerBarSetTitle(bar, "");
  EXPECT_EQ(Gtk::headerBarGetTitle(bar), "");  // empty, not absent
  Gtk::headerBarSetTitle(bar, "Titel");
  Gtk::headerBarSetSubtitle(bar, "Untertitel – zweite Zeile");
  // Texts set by GTK's function are read back through the property here, and the clearing below is
  // checked crosswise too, so both ways must reach the same value.
  EXPECT_EQ(getHeaderBarTitle(bar), "Titel");
  EXPECT_EQ(Gtk::headerBarGetSubtitle(bar), "Untertitel – zweite Zeile");
  clearHeaderBarTitle(bar);
  Gtk::headerBarSetSubtitle(bar, std::nullopt);
  EXPECT_EQ(Gtk::headerBarGetTitle(bar), std::nullopt);
  EXPECT_EQ(getHeaderBarSubtitle(bar), std::nullopt);

  // A decoration layout GTK holds as NULL is a failure naming the operation.
  expectEachFails<Lumo::Base::NullResultError>({
      {"headerBarGetDecorationLayout", [&] { Gtk::headerBarGetDecorationLayout(bar); }},
      {"getHeaderBarDecorationLayout", [&] { getHeaderBarDecorationLayout(bar); }},
  });
  // Once a layout is given, the getter that failed above returns it and "decoration-layout-set"
  // reads true. Clearing the property makes the getter fail again.
  Gtk::headerBarSetDecorationLayout(bar, "menu:close");
  EXPECT_EQ(Gtk::headerBarGetDecorationLayout(bar), "menu:close");
  EXPECT_TRUE(getHeaderBarDecorationLayoutSet(bar));
  clearHeaderBarDecorationLayout(bar);
  EXPECT_THROW(getHeaderBarDecorationLayout(bar), Lumo::Base::NullResultError);
}

TEST(HeaderBar, ChildrenCustomTitleAndFlags) {
  const Gtk::HeaderBar bar = Gtk::headerBarNew();
  EXPECT_EQ(Gtk::headerBarGetCustomTitle(bar), std::nullopt);
  const Gtk::Label title = Gtk::labelNew("custom");
  setHeaderBarCustomTitle(bar, title);
  EXPECT_EQ(Gtk::headerBarGetCustomTitle(bar), std::optional<Gtk::Widget>(title));
  // The bar's reference and ours. Clearing the custom title must drop the bar's, which is why the
  // count is back at 1 below.
  EXPECT_EQ(refCount(cOf(title)), 2u);
  clearHeaderBarCustomTitle(bar);
  EXPECT_EQ(getHeaderBarCustomTitle(bar), std::nullopt);
  EXPECT_EQ(refCount(cOf(title)), 1u);

  const Gtk::Button start = Gtk::buttonNewWithLabel("start");
  Gtk::headerBarPackStart(bar, start);
  Gtk::headerBarPackEnd(bar, Gtk::buttonNewWithLabel("end"));
  EXPECT_EQ(gtk_widget_get_parent(widgetOf(start)), widgetOf(bar));

  Gtk::headerBarSetShowCloseButton(bar, true);
  EXPECT_TRUE(Gtk::headerBarGetShowCloseButton(bar));
  Gtk::headerBarSetHasSubtitle(bar, false);
  EXPECT_FALSE(Gtk::headerBarGetHasSubtitle(bar));
  EXPECT_FALSE(getHeaderBarHasSubtitle(bar));
  setHeaderBarSpacing(bar, 9);
  EXPECT_EQ(getHeaderBarSpacing(bar), 9);
  const Shown shown(bar);
}

TEST(HandleBox, PositionsShadowAndDetachment) {
  const Gtk::HandleBox box = Gtk::handleBoxNew();
  EXPECT_EQ(refCount(cOf(box)), 1u);
  EXPECT_FALSE(Gtk::handleBoxGetChildDetached(box));
  Gtk::handleBoxSetHandlePosition(box, Gtk::PositionTypeBottom);
  EXPECT_EQ(Gtk::handleBoxGetHandlePosition(box), Gtk::PositionTypeBottom);
  Gtk::handleBoxSetShadowType(box, Gtk::ShadowTypeEtchedOut);
  EXPECT_EQ(Gtk::handleBoxGetShadowType(box), Gtk::ShadowTypeEtchedOut);
  // Has to be read before any edge is set, since the call on the next line is what turns the flag
  // on.
  EXPECT_FALSE(getHandleBoxSnapEdgeSet(box));
  Gtk::handleBoxSetSnapEdge(box, Gtk::PositionTypeLeft);
  EXPECT_EQ(Gtk::handleBoxGetSnapEdge(box), Gtk::PositionTypeLeft);
  EXPECT_TRUE(getHandleBoxSnapEdgeSet(box));
  setHandleBoxSnapEdge(box, Gtk::PositionTypeTop);  // the property alone
  EXPECT_EQ(getHandleBoxSnapEdge(box), Gtk::PositionTypeTop);

  // The child a handler receives stays usable after the emission.
  const Gtk::Label child = Gtk::labelNew("child");
  Gtk::containerAdd(box, child);
  std::optional<Gtk::Widget> detached;
  // The handler is only lent the widget. Assigning it to the optional declared outside takes a
  // reference that outlasts the emission, the third one counted below.
  Gtk::onHandleBoxChildDetached(box, [&](const Gtk::Widget& widget) { detached = widget; });
  // Emitting by hand runs the handler without detaching anything, so the box still holds the child
  // when the references are counted.
  g_signal_emit_by_name(cOf(box), "child-detached", widgetOf(child));
  // Stops the test here if the handler never ran, because the next line reads through the
  // optional.
  ASSERT_TRUE(detached);
  EXPECT_EQ(*detached, Gtk::Widget(child));
  EXPECT_EQ(refCount(cOf(child)), 3u);  // ours, the box's and the kept one
}

}  // namespace
