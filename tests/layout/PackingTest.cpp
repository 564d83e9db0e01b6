// The common add and the packing functions of the boxes and containers of
// rows, columns, panes and bars, given a child GTK cannot adopt: one that already has a parent (GTK would
// list it without owning it and read it once it is gone), the container
// itself, or a widget holding the container (a cycle GTK crashes or loops
// forever on). Each is refused naming the operation; an ordinary child is
// adopted.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "LayoutFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Layouts;

// Runs one scenario over a table of packing operations, then checks the exceptions for slots
// holding a single widget. A Packer pairs an operation's name with a way to make its container and
// a way to pack a child into it, both in terms of plain widgets, so that containers of different
// types fit one vector. The packer template wraps typed functions into that form, packers() lists
// the entries, and the first test takes each through three refusals and one adoption. The second
// test covers widgets that already sit in the container they are given to.
struct Packer {
  const char* operation;
  std::function<Gtk::Widget()> make;
  // The container must come from make of the same Packer, because pack casts it back to that type.
  std::function<void(const Gtk::Widget& container, const Gtk::Widget& child)> pack;
};

// C is spelled out at each use: it cannot be deduced from a lambda, and once it is given the
// lambdas convert to these function pointers. They must therefore capture nothing, and make must
// return exactly C, which is why the containerAdd entry converts its frame to a Container.
template <class C>
Packer packer(const char* operation, C (*make)(), void (*pack)(const C&, const Gtk::Widget&)) {
  // Both pointers are captured by value, since the closures outlive the parameters of this call.
  return {operation, [make] { return Gtk::Widget(make()); },
          [pack](const Gtk::Widget& container, const Gtk::Widget& child) {
            pack(Lumo::Base::unsafeCastTo<C>(container), child);
          }};
}

// The name in each entry has to match the function its second lambda calls, because the test
// expects that name in the failure. Each make returns a new container with room for one more
// child, so the adoption at the end of the scenario is not blocked by an earlier occupant.
std::vector<Packer> packers() {
  return {
      packer<Gtk::Container>("containerAdd", [] { return Gtk::Container(Gtk::frameNew(std::nullopt)); },
                             [](const Gtk::Container& c, const Gtk::Widget& w) { Gtk::containerAdd(c, w); }),
      packer<Gtk::Box>("boxPackStart", [] { return Gtk::boxNew(Gtk::OrientationHorizontal, 0); },
                       [](const Gtk::Box& b, const Gtk::Widget& w) { Gtk::boxPackStart(b, w, true, true, 0); }),
      packer<Gtk::Box>("boxPackEnd", [] { return Gtk::boxNew(Gtk::OrientationHorizontal, 0); },
                       [](const Gtk::Box& b, const Gtk::Widget& w) { Gtk::boxPackEnd(b, w, false, false, 2); }),
      packer<Gtk::Box>("boxSetCenterWidget", [] { return Gtk::boxNew(Gtk::OrientationVertical, 0); },
                       [](const Gtk::Box& b, const Gtk::Widget& w) { Gtk::boxSetCenterWidget(b, w); }),
      packer<Gtk::Fixed>("fixedPut", [] { return Gtk::fixedNew(); },
                         [](const Gtk::Fixed& f, const Gtk::Widget& w) { Gtk::fixedPut(f, w, 3, 4); }),
      packer<Gtk::Grid>("gridAttach", [] { return Gtk::gridNew(); },
                        [](const Gtk::Grid& g, const Gtk::Widget& w) { Gtk::gridAttach(g, w, 0, 0, 1, 1); }),
      packer<Gtk::Grid>("gridAttachNextTo", [] { return Gtk::gridNew(); },
                        [](const Gtk::Grid& g, const Gtk::Widget& w) {
                          // With no sibling the child is placed against the grid as a whole, so
                          // the entry needs no second widget.
                          Gtk::gridAttachNextTo(g, w, std::nullopt, Gtk::PositionTypeRight, 1, 1);
                        }),
      packer<Gtk::Table>("tableAttach", [] { return Gtk::tableNew(1, 1, false); },
                         [](const Gtk::Table& t, const Gtk::Widget& w) { Gtk::tableAttach(t, w, 0, 1, 0, 1, {}, {}, 0, 0); }),
      packer<Gtk::Table>("tableAttachDefaults", [] { return Gtk::tableNew(1, 1, false); },
                         [](const Gtk::Table& t, const Gtk::Widget& w) { Gtk::tableAttachDefaults(t, w, 0, 1, 0, 1); }),
      packer<Gtk::Layout>("layoutPut", [] { return Gtk::layoutNew(std::nullopt, std::nullopt); },
                          [](const Gtk::Layout& l, const Gtk::Widget& w) { Gtk::layoutPut(l, w, 4, 5); }),
      packer<Gtk::Paned>("panedAdd1", [] { return Gtk::panedNew(Gtk::OrientationHorizontal); },
                         [](const Gtk::Paned& p, const Gtk::Widget& w) { Gtk::panedAdd1(p, w); }),
      packer<Gtk::Paned>("panedAdd2", [] { return Gtk::panedNew(Gtk::OrientationHorizontal); },
                         [](const Gtk::Paned& p, const Gtk::Widget& w) { Gtk::panedAdd2(p, w); }),
      packer<Gtk::Paned>("panedPack1", [] { return Gtk::panedNew(Gtk::OrientationVertical); },
                         [](const Gtk::Paned& p, const Gtk::Widget& w) { Gtk::panedPack1(p, w, true, false); }),
      packer<Gtk::Paned>("panedPack2", [] { return Gtk::panedNew(Gtk::OrientationVertical); },
                         [](const Gtk::Paned& p, const Gtk::Widget& w) { Gtk::panedPack2(p, w, false, true); }),
      packer<Gtk::Overlay>("overlayAddOverlay", [] { return Gtk::overlayNew(); },
                           [](const Gtk::Overlay& o, const Gtk::Widget& w) { Gtk::overlayAddOverlay(o, w); }),
      packer<Gtk::HeaderBar>("headerBarPackStart", [] { return Gtk::headerBarNew(); },
                             [](const Gtk::HeaderBar& h, const Gtk::Widget& w) { Gtk::headerBarPackStart(h, w); }),
      packer<Gtk::HeaderBar>("headerBarPackEnd", [] { return Gtk::headerBarNew(); },
                             [](const Gtk::HeaderBar& h, const Gtk::Widget& w) { Gtk::headerBarPackEnd(h, w); }),
      packer<Gtk::HeaderBar>("headerBarSetCustomTitle", [] { return Gtk::headerBarNew(); },
                             [](const Gtk::HeaderBar& h, const Gtk::Widget& w) { Gtk::headerBarSetCustomTitle(h, w); }),
      packer<Gtk::ActionBar>("actionBarPackStart", [] { return Gtk::actionBarNew(); },
                             [](const Gtk::ActionBar& a, const Gtk::Widget& w) { Gtk::actionBarPackStart(a, w); }),
      packer<Gtk::ActionBar>("actionBarPackEnd", [] { return Gtk::actionBarNew(); },
                             [](const Gtk::ActionBar& a, const Gtk::Widget& w) { Gtk::actionBarPackEnd(a, w); }),
      packer<Gtk::ActionBar>("actionBarSetCenterWidget", [] { return Gtk::actionBarNew(); },
                             [](const Gtk::ActionBar& a, const Gtk::Widget& w) { Gtk::actionBarSetCenterWidget(a, w); }),
      packer<Gtk::Frame>("frameSetLabelWidget", [] { return Gtk::frameNew("frame"); },
                         [](const Gtk::Frame& f, const Gtk::Widget& w) { Gtk::frameSetLabelWidget(f, w); }),
      packer<Gtk::Expander>("expanderSetLabelWidget", [] { return Gtk::expanderNew("expander"); },
                            [](const Gtk::Expander& e, const Gtk::Widget& w) { Gtk::expanderSetLabelWidget(e, w); }),
      packer<Gtk::ScrolledWindow>("scrolledWindowAddWithViewport",
                                  [] { return Gtk::scrolledWindowNew(std::nullopt, std::nullopt); },
                                  [](const Gtk::ScrolledWindow& s, const Gtk::Widget& w) {
                                    Gtk::scrolledWindowAddWithViewport(s, w);
                                  }),
  };
}

// Each entry gets its own small tree: holder contains the container, and elsewhere contains
// placed. The three refused children are then one with another parent, the container itself and
// the container's own parent.
TEST(Packing, AChildGtkCannotAdoptIsRefusedNamingTheOperation) {
  for (const Packer& p : packers()) {
    SCOPED_TRACE(p.operation);
    // The holder stays without a parent, so that when it is offered as a child only the cycle can
    // be the reason to refuse it.
    const Gtk::Box holder = Gtk::boxNew(Gtk::OrientationVertical, 0);
    const Gtk::Widget container = p.make();
    Gtk::containerAdd(holder, container);
    const Gtk::Box elsewhere = Gtk::boxNew(Gtk::OrientationVertical, 0);
    const Gtk::Label placed = Gtk::labelNew("placed");
    Gtk::containerAdd(elsewhere, placed);

    expectEachFails<Lumo::Base::Error>({
        {p.operation, [&] { p.pack(container, placed); }},
        {p.operation, [&] { p.pack(container, container); }},
        {p.operation, [&] { p.pack(container, holder); }},
    });
    // Unchanged parents show that the refusals came before GTK altered either tree.
    EXPECT_EQ(gtk_widget_get_parent(widgetOf(placed)), widgetOf(elsewhere));
    EXPECT_EQ(gtk_widget_get_parent(widgetOf(container)), widgetOf(holder));
    EXPECT_EQ(gtk_widget_get_parent(widgetOf(holder)), nullptr);

    // The same container is used again on purpose: three refusals must leave it able to take an
    // ordinary child.
    const Gtk::Label fresh = Gtk::labelNew("fresh");
    p.pack(container, fresh);
    // Ancestry is checked instead of the direct parent because scrolledWindowAddWithViewport puts
    // a viewport between the window and the child.
    EXPECT_TRUE(gtk_widget_is_ancestor(widgetOf(fresh), widgetOf(container)));
    // This works only because holder has no parent, as it is added to the off-screen window here.
    // Declared last, shown is destroyed first, so the window goes while the wrappers still hold
    // their widgets.
    const Shown shown(holder);  // laid out and drawn with what it holds
  }
}

// The slots that keep their widget may be given it again, as in C.
TEST(Packing, TheCurrentCustomTitleAndCentreWidgetMayBeSetAgain) {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  const Gtk::Label middle = Gtk::labelNew("middle");
  Gtk::boxSetCenterWidget(box, middle);
  // By now middle has a parent, the box itself, which would be grounds for refusal anywhere else.
  // Being the widget already in the slot is what makes the call acceptable.
  Gtk::boxSetCenterWidget(box, middle);
  EXPECT_EQ(Gtk::boxGetCenterWidget(box), std::optional<Gtk::Widget>(middle));

  const Gtk::HeaderBar bar = Gtk::headerBarNew();
  const Gtk::Label title = Gtk::labelNew("title");
  Gtk::headerBarSetCustomTitle(bar, title);
  Gtk::headerBarSetCustomTitle(bar, title);
  EXPECT_EQ(Gtk::headerBarGetCustomTitle(bar), std::optional<Gtk::Widget>(title));
  // Passing none empties the slot, and the last check of this test relies on it still being empty.
  Gtk::headerBarSetCustomTitle(bar, std::nullopt);
  EXPECT_EQ(Gtk::headerBarGetCustomTitle(bar), std::nullopt);

  const Gtk::ActionBar actions = Gtk::actionBarNew();
  const Gtk::Label centre = Gtk::labelNew("centre");
  Gtk::actionBarSetCenterWidget(actions, centre);
  Gtk::actionBarSetCenterWidget(actions, centre);
  EXPECT_EQ(Gtk::actionBarGetCenterWidget(actions), std::optional<Gtk::Widget>(centre));

  // A child packed at the side is not a title: GTK would hold it twice.
  const Gtk::Label side = Gtk::labelNew("side");
  Gtk::headerBarPackStart(bar, side);
  // Like title when it was set a second time, side has the bar as its parent. The parent alone
  // therefore cannot decide the matter; what counts is whether the widget is the current custom
  // title.
  EXPECT_THROW(Gtk::headerBarSetCustomTitle(bar, side), Lumo::Base::Error);
  EXPECT_EQ(Gtk::headerBarGetCustomTitle(bar), std::nullopt);
}

}  // namespace
