// Out-values: those GTK leaves NULL in ordinary states are optional, never a
// wrapper over NULL; those GTK writes on every successful call are plain, and
// a NULL among them is the failure the operation names.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "RulesSupport.hpp"

namespace Gdk = Lumo::Gdk;
namespace Gtk = Lumo::Gtk;
using RulesSupport::cOf;
using RulesSupport::failingOperation;
using RulesSupport::refCount;

namespace {

// One row of the table: the closure makes the call and judges its own result, because each
// operation returns a tuple of another shape.
struct Absent {
  const char* operation;
  std::function<bool()> allAbsent;  // every optional out-value of the call is absent
};

// Views without items, cursor, drag destination or realized window.
std::vector<Absent> ordinaryAbsences() {
  const Gtk::IconView icons = Gtk::iconViewNew();
  const Gtk::TreeView tree = Gtk::treeViewNew();
  // The closures capture by copy because they run after this function has returned, when icons and
  // tree are gone as locals.
  return {
      {"iconViewGetItemAtPos",
       [=] {
         const auto [found, path, cell] = Gtk::iconViewGetItemAtPos(icons, 2, 2);
         return !found && !path && !cell;
       }},
      {"iconViewGetCursor",
       [=] {
         const auto [set, path, cell] = Gtk::iconViewGetCursor(icons);
         return !set && !path && !cell;
       }},
      {"iconViewGetVisibleRange",
       [=] {
         const auto [shown, start, end] = Gtk::iconViewGetVisibleRange(icons);
         return !shown && !start && !end;
       }},
      {"iconViewGetDragDestItem", [=] { return !std::get<0>(Gtk::iconViewGetDragDestItem(icons)); }},
      {"iconViewGetTooltipContext",
       [=] {
         // The coordinates go in and come back, so x and y say nothing about absence; iter is not
         // judged either, here or in treeSelectionGetSelected below.
         const auto [row, x, y, model, path, iter] = Gtk::iconViewGetTooltipContext(icons, 1, 1, false);
         return !row && !model && !path;
       }},
      {"treeViewGetVisibleRange",
       [=] {
         const auto [shown, start, end] = Gtk::treeViewGetVisibleRange(tree);
         return !shown && !start && !end;
       }},
      {"treeSelectionGetSelected",
       [=] {
         const auto [selected, model, iter] = Gtk::treeSelectionGetSelected(Gtk::treeViewGetSelection(tree));
         return !selected && !model;
       }},
      {"treeSelectionGetSelectedRows",
       [=] {
         // This call has no flag to say that nothing was found: no selection shows as an empty
         // list, and the model is absent because the tree was made without one.
         const auto [rows, model] = Gtk::treeSelectionGetSelectedRows(Gtk::treeViewGetSelection(tree));
         return rows.empty() && !model;
       }},
  };
}

}  // namespace

TEST(OutValues, NullOutValuesOfOrdinaryStatesAreAbsent) {
  for (const Absent& c : ordinaryAbsences()) {
    SCOPED_TRACE(c.operation);
    EXPECT_TRUE(c.allAbsent());
  }
}

TEST(OutValues, PresentOutValuesOwnWhatTheyHold) {
  // One text column and one appended row, so that the path "0" used below names an item that
  // exists.
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  Gtk::listStoreAppend(store);
  const Gtk::IconView icons = Gtk::iconViewNewWithModel(store);
  Gtk::iconViewSetCursor(icons, Gtk::treePathNewFromString("0"), std::nullopt, false);
  // The cursor was set without a cell, so only the flag and the path are checked.
  const auto [set, path, cell] = Gtk::iconViewGetCursor(icons);
  EXPECT_TRUE(set);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(Gtk::treePathToString(*path), "0");  // a path of its own, freed with the wrapper

  const Gtk::TreeView tree = Gtk::treeViewNewWithModel(store);
  // Taken once both views hold the store, so that the references they keep are part of the
  // baseline and only the wrapper from the call below can change the count.
  const unsigned before = refCount(cOf(store));
  {
    // The block bounds the life of the model wrapper: it adds one reference to the store while it
    // lives and gives it back at the closing brace. A wrapper that took none would release a
    // reference belonging to someone else.
    const auto [rows, model] = Gtk::treeSelectionGetSelectedRows(Gtk::treeViewGetSelection(tree));
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(refCount(cOf(store)), before + 1);
  }
  EXPECT_EQ(refCount(cOf(store)), before);
}

TEST(OutValues, ImageContentOfAnotherKindIsTheFailureTheGetterNames) {
  const std::vector<std::pair<const char*, std::function<void(const Gtk::Image&)>>> getters = {
      {"imageGetGicon", [](const Gtk::Image& image) { Gtk::imageGetGicon(image); }},
      {"imageGetIconName", [](const Gtk::Image& image) { Gtk::imageGetIconName(image); }},
      {"imageGetIconSet", [](const Gtk::Image& image) { Gtk::imageGetIconSet(image); }},
      {"imageGetStock", [](const Gtk::Image& image) { Gtk::imageGetStock(image); }},
  };
  // An image without content holds none of the four kinds, so a single receiver brings every
  // getter in the table to its NULL case.
  const Gtk::Image empty = Gtk::imageNew();
  for (const auto& [operation, get] : getters) {
    SCOPED_TRACE(operation);
    EXPECT_EQ(failingOperation<Lumo::Base::NullResultError>([&] { get(empty); }), operation);
  }

  // With content of the matching kind the same getters succeed and return the content together
  // with its icon size.
  EXPECT_EQ(Gtk::imageGetIconName(Gtk::imageNewFromIconName("edit-copy", GTK_ICON_SIZE_MENU)),
            std::make_tuple(std::string("edit-copy"), std::int32_t{GTK_ICON_SIZE_MENU}));
  EXPECT_EQ(std::get<0>(Gtk::imageGetStock(Gtk::imageNewFromStock(GTK_STOCK_OK, GTK_ICON_SIZE_BUTTON))),
            GTK_STOCK_OK);

  // The raw pointer keeps the creator's reference for the whole test, which makes it valid for
  // reading the count at each stage; the unref at the end gives that reference back.
  GIcon* themed = g_themed_icon_new("edit-copy");
  const Gtk::Image image = Gtk::imageNewFromGicon(Lumo::Base::newObject<Lumo::Gio::Icon>(themed), GTK_ICON_SIZE_MENU);
  // The temporary wrapper passed to the constructor ended with the statement above, so it is not
  // part of this baseline.
  const unsigned held = refCount(themed);
  {
    const auto [icon, size] = Gtk::imageGetGicon(image);
    EXPECT_EQ(cOf(icon), themed);
    // The getter's wrapper has a reference of its own beside the image's, and drops it when the
    // block ends.
    EXPECT_EQ(refCount(themed), held + 1);
    EXPECT_EQ(size, GTK_ICON_SIZE_MENU);
  }
  EXPECT_EQ(refCount(themed), held);
  g_object_unref(themed);
}

TEST(OutValues, WidgetPathsArePlainTexts) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Button button = Gtk::buttonNew();
  // A name takes the place of the type name in widgetPath, while widgetClassPath goes on using the
  // type, so the two calls give different texts for the same button.
  Gtk::widgetSetName(button, "ok");
  Gtk::containerAdd(window, button);
  // Both functions have the same signature, so one loop can check the rules they share.
  for (const auto& pathOf : {Gtk::widgetPath, Gtk::widgetClassPath}) {
    const auto [length, path, reversed] = pathOf(button);
    // The length counts the bytes of the text without a terminator: "GtkWindow.ok" gives 12, and
    // its reversed form is "ko.wodniWktG".
    EXPECT_EQ(length, path.size());
    EXPECT_EQ(std::string(path.rbegin(), path.rend()), reversed);
    EXPECT_NE(path.find('.'), std::string::npos) << path;  // the window, then the button
  }
  EXPECT_EQ(std::get<1>(Gtk::widgetPath(button)), "GtkWindow.ok");
  // GTK itself holds a toplevel window until it is destroyed, so letting the wrapper go would not
  // end it.
  Gtk::widgetDestroy(window);
}

TEST(OutValues, TheIntersectionIsAlwaysGiven) {
  // An unallocated widget covers (-1, -1, 1, 1).
  const Gtk::Button button = Gtk::buttonNew();
  struct Case {
    GdkRectangle area;
    bool meets;
    GdkRectangle intersection;
  };
  // The first area runs from -5 up to 5 on both axes and so contains the whole widget, which makes
  // the intersection the widget's own rectangle. The second starts at 100, far outside it, and
  // leaves a size of zero.
  for (const Case& c : {Case{{-5, -5, 10, 10}, true, {-1, -1, 1, 1}}, Case{{100, 100, 5, 5}, false, {0, 0, 0, 0}}}) {
    const auto [meets, intersection] = Gtk::widgetIntersect(button, Lumo::Base::newBoxed<Gdk::Rectangle>(&c.area));
    EXPECT_EQ(meets, c.meets);
    // Checked in both cases: a false answer still comes with a rectangle, not with an absent one.
    ASSERT_TRUE(intersection.has_value());
    const GdkRectangle* written = cOf(*intersection);  // GTK sets no position when they do not meet
    EXPECT_EQ(written->width, c.intersection.width);
    EXPECT_EQ(written->height, c.intersection.height);
    if (c.meets) {
      EXPECT_EQ(written->x, c.intersection.x);
    }
  }
}

// An input method with no client to ask answers false, with no text: an
// answer, not a failure. A client that gives the text makes it true.
TEST(OutValues, NoSurroundingTextIsAnAnswer) {
  const Gtk::IMContextSimple context = Gtk::iMContextSimpleNew();
  EXPECT_EQ(Gtk::iMContextGetSurrounding(context), std::make_tuple(false, std::string(), std::int32_t{0}));
  GtkIMContext* client = GTK_IM_CONTEXT(cOf(context));  // not the wrapper: the handler would keep the context
  Gtk::onIMContextRetrieveSurrounding(context, [client] {
    // The cursor index counts bytes, not characters: "caf" takes three, the accented letter two
    // and the space one, so 6 stands just before "au". The length -1 lets GTK measure the text up
    // to its terminator.
    gtk_im_context_set_surrounding(client, "caf\xc3\xa9 au lait", -1, 6);
    return true;
  });
  // The getter emits the signal, the handler stores the text in the context during that emission,
  // and its true becomes the answer; the text and the byte index must come back unchanged.
  EXPECT_EQ(Gtk::iMContextGetSurrounding(context),
            std::make_tuple(true, std::string("caf\xc3\xa9 au lait"), std::int32_t{6}));
}
