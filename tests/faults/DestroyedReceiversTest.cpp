// Widgets GTK has destroyed: the operations GTK crashes in on one are
// refused, naming the operation and the destruction, while the same calls on
// a widget that lives go through; the accessible of a destroyed tree view is
// refused alike.
#include <gtest/gtest.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../support/RunUntil.hpp"
#include "Lumo/Base/Attributes.hpp"
#include "Lumo/Gtk.hpp"
#include "InChild.hpp"
#include "Wrapped.hpp"
#include "../support/NamedCalls.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// One receiver of each class with such operations, and the calls GTK crashes
// in once it is destroyed.
struct Receivers {
  Gtk::ActionBar bar = Gtk::actionBarNew();
  Gtk::AppChooserDialog appChooser = Gtk::appChooserDialogNewForContentType(std::nullopt, {}, "text/plain");
  Gtk::ApplicationWindow window = lb::constructObject<Gtk::ApplicationWindow>(
      std::vector<lb::ConstructionValue<Gtk::ApplicationWindow>>{});
  Gtk::Assistant assistant = Gtk::assistantNew();
  Gtk::Expander expander = Gtk::expanderNew("expander");
  Gtk::FileChooserButton fileChooser = Gtk::fileChooserButtonNew("files", Gtk::FileChooserActionOpen);
  Gtk::FontChooserWidget fontChooser = Gtk::fontChooserWidgetNew();
  Gtk::Menu menu = Gtk::menuNew();
  Gtk::MessageDialog message =
      lb::constructObject<Gtk::MessageDialog>(std::vector<lb::ConstructionValue<Gtk::MessageDialog>>{});
  Gtk::ModelButton modelButton = Gtk::modelButtonNew();
  Gtk::TextView text = Gtk::textViewNew();
  Gtk::Label anchor = Gtk::labelNew("anchor");

  NamedCalls calls() {
    return {
        {"actionBarGetCenterWidget", [&] { Gtk::actionBarGetCenterWidget(bar); }},
        {"actionBarSetCenterWidget", [&] { Gtk::actionBarSetCenterWidget(bar, Gtk::labelNew("centre")); }},
        {"appChooserGetAppInfo", [&] { Gtk::appChooserGetAppInfo(appChooser); }},
        {"appChooserRefresh", [&] { Gtk::appChooserRefresh(appChooser); }},
        {"appChooserDialogGetWidget", [&] { Gtk::appChooserDialogGetWidget(appChooser); }},
        {"applicationWindowSetHelpOverlay", [&] { Gtk::applicationWindowSetHelpOverlay(window, std::nullopt); }},
        {"assistantNextPage", [&] { Gtk::assistantNextPage(assistant); }},
        {"expanderSetExpanded", [&] { Gtk::expanderSetExpanded(expander, true); }},
        {"expanderSetLabel", [&] { Gtk::expanderSetLabel(expander, "label"); }},
        {"expanderSetLabelWidget", [&] { Gtk::expanderSetLabelWidget(expander, Gtk::labelNew("label")); }},
        {"setExpanderExpanded", [&] { Gtk::setExpanderExpanded(expander, true); }},
        {"fileChooserSetUri", [&] { Gtk::fileChooserSetUri(fileChooser, "file:///tmp"); }},
        {"fontChooserSetFont", [&] { Gtk::fontChooserSetFont(fontChooser, "Sans 12"); }},
        {"menuPopup", [&] { Gtk::menuPopup(menu, std::nullopt, std::nullopt, std::nullopt, 0, 0); }},
        {"menuPopupAtWidget",
         [&] { Gtk::menuPopupAtWidget(menu, anchor, Lumo::Gdk::GravitySouth, Lumo::Gdk::GravityNorth, std::nullopt); }},
        {"setMessageDialogUseMarkup", [&] { Gtk::setMessageDialogUseMarkup(message, true); }},
        {"setModelButtonText", [&] { Gtk::setModelButtonText(modelButton, "text"); }},
        {"textViewMoveMarkOnscreen",
         [&] { Gtk::textViewMoveMarkOnscreen(text, Gtk::textBufferGetInsert(Gtk::textViewGetBuffer(text))); }},
        {"textViewPlaceCursorOnscreen", [&] { Gtk::textViewPlaceCursorOnscreen(text); }},
    };
  }

  void destroyAll() {
    for (const Gtk::Widget& widget : std::initializer_list<Gtk::Widget>{
             bar, appChooser, window, assistant, expander, fileChooser, fontChooser, menu, message, modelButton, text}) {
      Gtk::widgetDestroy(widget);
    }
  }
};

// Each call fails with an E naming its operation and the destruction.
template <class E = lb::Error>
void expectDestroyedRefused(const NamedCalls& calls) {
  for (const auto& [operation, call] : calls) {
    SCOPED_TRACE(operation);
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const E& e) {
      EXPECT_EQ(e.operation(), operation);
      EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
    }
  }
}

// A tree view with a row, its accessible seen as a cell parent, and the
// accessible of its one cell.
struct TreeViewCell {
  Gtk::TreeView view = Gtk::treeViewNew();
  Gtk::CellAccessibleParent parent;
  Gtk::CellAccessible cell;

  static Gtk::TreeView furnished(const Gtk::TreeView& view) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, "row", -1);
    gtk_tree_view_set_model(cOf(view), GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "column", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    return view;
  }
  static Gtk::CellAccessible firstCell(const Gtk::CellAccessibleParent& parent) {
    AtkObject* accessible = ATK_OBJECT(cOf(parent));
    for (int i = 0; i < atk_object_get_n_accessible_children(accessible); ++i) {
      AtkObject* child = atk_object_ref_accessible_child(accessible, i);
      if (GTK_IS_CELL_ACCESSIBLE(child)) return lb::wrapObject<Gtk::CellAccessible>(GTK_CELL_ACCESSIBLE(child));
      g_object_unref(child);
    }
    throw std::logic_error("the tree view's accessible has no cell");
  }

  TreeViewCell()
      : parent(Gtk::widgetGetAccessible(furnished(view)).managedPtr()),
        cell(firstCell(parent)) {}
};

}  // namespace

TEST(DestroyedReceivers, OperationsGtkCrashesInOnADestroyedWidgetAreRefused) {
  Receivers receivers;
  receivers.destroyAll();
  NamedCalls calls = receivers.calls();
  // A live menu torn off reads the pointer's position, which GDK leaves
  // unset under a bare X server: tried on the destroyed one only.
  calls.emplace_back("menuSetTearoffState", [&] { Gtk::menuSetTearoffState(receivers.menu, true); });
  expectDestroyedRefused(calls);
}

// GTK takes every one of these calls on a widget that lives, and a widget of
// a watched class is refused only once it is destroyed.
TEST(DestroyedReceivers, TheSameCallsOnLiveWidgetsGoThrough) {
  Receivers receivers;
  for (const auto& [operation, call] : receivers.calls()) {
    SCOPED_TRACE(operation);
    EXPECT_NO_THROW(call());
  }
  gtk_menu_popdown(cOf(receivers.menu));
  receivers.destroyAll();
}

TEST(DestroyedReceivers, TheAccessibleOfADestroyedTreeViewIsRefused) {
  TreeViewCell tree;
  EXPECT_NO_THROW(Gtk::cellAccessibleParentGetChildIndex(tree.parent, tree.cell));
  Gtk::widgetDestroy(tree.view);
  expectDestroyedRefused({
      {"cellAccessibleParentActivate", [&] { Gtk::cellAccessibleParentActivate(tree.parent, tree.cell); }},
      {"cellAccessibleParentGetChildIndex", [&] { Gtk::cellAccessibleParentGetChildIndex(tree.parent, tree.cell); }},
      {"cellAccessibleParentGetRendererState",
       [&] { Gtk::cellAccessibleParentGetRendererState(tree.parent, tree.cell); }},
  });
}

// Widgets made one after the other, often at the address the last one had:
// each is watched as its own, and refused once destroyed.
TEST(DestroyedReceivers, EachWidgetIsWatchedWhereverItIsMade) {
  for (int i = 0; i < 4; ++i) {
    const Gtk::Expander expander = Gtk::expanderNew("expander");
    const Gtk::Expander again = lb::unsafeCastTo<Gtk::Expander>(Gtk::Widget(expander));
    EXPECT_NO_THROW(Gtk::expanderSetLabel(again, "label"));
    Gtk::widgetDestroy(expander);
    expectDestroyedRefused({{"expanderSetLabel", [&] { Gtk::expanderSetLabel(again, "label"); }}});
  }
}

// More fresh widgets destroyed at once than the record of them keeps two
// to a slot (1,024 slots): each is refused while its wrapper holds it,
// whichever of the others goes first, and widgets made once they are let
// go, at the addresses they had, are not.
TEST(DestroyedReceivers, FreshWidgetsDestroyedByTheThousandAreEachRefusedUntilLetGo) {
  constexpr int made = 2'500;
  std::vector<std::optional<Gtk::Expander>> expanders;
  for (int i = 0; i < made; ++i) expanders.emplace_back(Gtk::expanderNew("expander"));
  for (const auto& expander : expanders) Gtk::widgetDestroy(*expander);
  const auto refusedCount = [&] {
    int refused = 0;
    for (const auto& expander : expanders) {
      if (!expander) continue;
      try {
        Gtk::expanderSetLabel(*expander, "label");
      } catch (const lb::Error& e) {
        if (e.operation() == "expanderSetLabel") ++refused;
      }
    }
    return refused;
  };
  EXPECT_EQ(refusedCount(), made);
  // Every third let go first (from the second on, the last kept), then the
  // rest but the last, then the last.
  for (int i = 1; i < made; i += 3) expanders[i].reset();
  EXPECT_EQ(refusedCount(), made - (made + 1) / 3);
  for (int i = 0; i + 1 < made; ++i) expanders[i].reset();
  EXPECT_EQ(refusedCount(), 1);
  expanders.back().reset();
  for (int i = 0; i < made; ++i) expanders[i].emplace(Gtk::expanderNew("expander"));
  EXPECT_EQ(refusedCount(), 0);
}

namespace {

// A window holding a font chooser widget and a text view, made by a builder.
constexpr const char* windowOfChoosers = R"(<interface>
  <object class="GtkWindow" id="window">
    <child><object class="GtkBox" id="box">
      <child><object class="GtkFontChooserWidget" id="fonts"/></child>
      <child><object class="GtkTextView" id="text"/></child>
    </object></child>
  </object>
</interface>)";

template <class W>
W built(const Gtk::Builder& builder, const char* id) {
  return lb::unsafeCastTo<W>(*Gtk::builderGetObject(builder, id));
}

// The popup menu an entry (realized) hands its "populate-popup" handlers, as
// a widget: the entry makes it once the clipboard has said what it holds.
Gtk::Widget populatedPopup(const Gtk::Entry& entry) {
  std::optional<Gtk::Widget> popup;
  const auto handler = Gtk::onEntryPopulatePopup(entry, [&](const Gtk::Widget& menu) { popup = menu; });
  gboolean shown = FALSE;
  g_signal_emit_by_name(cOf(entry), "popup-menu", &shown);
  // The clipboard's answer comes through the X server (RunUntil.hpp).
  LumoTest::runMainLoopUntil([&] { return popup.has_value(); }, "the entry's \"populate-popup\"");
  g_signal_handler_disconnect(cOf(entry), handler);
  if (!popup) throw std::logic_error("the entry populated no popup");
  gtk_menu_popdown(GTK_MENU(cOf(*popup)));
  return *popup;
}

}  // namespace

// A widget reached by any route, and held as any wrapper, is refused once
// GTK has destroyed it: held as its interface, looked up in its builder or
// cast to its class only after the destruction, an inner widget GTK made
// reached through its container, and a menu GTK hands a handler as a widget.
TEST(DestroyedReceivers, TheDestructionIsMarkedOnTheWidgetWhateverWrapperReachesIt) {
  const Gtk::Builder builder = Gtk::builderNewFromString(windowOfChoosers, -1);
  const Gtk::FontChooser fonts = built<Gtk::FontChooser>(builder, "fonts");
  EXPECT_NO_THROW(Gtk::fontChooserSetFont(fonts, "Sans 12"));

  const Gtk::FontChooserDialog dialog = Gtk::fontChooserDialogNew(std::nullopt, std::nullopt);
  std::optional<Gtk::Widget> inner;
  for (const Gtk::Widget& child : Gtk::containerGetChildren(Gtk::dialogGetContentArea(dialog))) {
    if (GTK_IS_FONT_CHOOSER_WIDGET(cOf(child))) inner = child;
  }
  ASSERT_TRUE(inner);

  const Gtk::Window entryWindow = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Entry entry = Gtk::entryNew();
  Gtk::containerAdd(entryWindow, entry);
  Gtk::widgetShowAll(entryWindow);
  const Gtk::Widget popup = populatedPopup(entry);

  Gtk::widgetDestroy(built<Gtk::Window>(builder, "window"));
  Gtk::widgetDestroy(dialog);
  // An entry destroys the popup menu it made before when it makes another.
  populatedPopup(entry);
  Gtk::widgetDestroy(entryWindow);
  expectDestroyedRefused({
      {"fontChooserSetFont", [&] { Gtk::fontChooserSetFont(fonts, "Sans 12"); }},
      {"textViewPlaceCursorOnscreen",
       [&] { Gtk::textViewPlaceCursorOnscreen(built<Gtk::TextView>(builder, "text")); }},
      {"fontChooserSetFont",
       [&] { Gtk::fontChooserSetFont(lb::unsafeCastTo<Gtk::FontChooserWidget>(*inner), "Sans 12"); }},
      {"menuPopupAtWidget",
       [&] {
         Gtk::menuPopupAtWidget(lb::unsafeCastTo<Gtk::Menu>(popup), entry, Lumo::Gdk::GravitySouth,
                                Lumo::Gdk::GravityNorth, std::nullopt);
       }},
  });
}

// A dialog's run ends with the dialog's answer; a destroyed dialog never
// answers (GTK's run would wait for ever), so its run is refused. Where GTK
// answers no content area for a destroyed dialog, the failure says why.
TEST(DestroyedReceivers, ADestroyedDialogIsNotRunAndItsFailuresNameTheDestruction) {
  const Gtk::Dialog dialog = Gtk::dialogNew();
  g_timeout_add(
      50, [](gpointer d) { gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK); return G_SOURCE_REMOVE; }, cOf(dialog));
  EXPECT_EQ(Gtk::dialogRun(dialog), GTK_RESPONSE_OK);
  Gtk::widgetDestroy(dialog);
  expectDestroyedRefused({{"dialogRun", [&] { Gtk::dialogRun(dialog); }}});
  try {
    Gtk::dialogGetContentArea(dialog);
    ADD_FAILURE() << "no failure";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "dialogGetContentArea");
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
}

// A property read that gives no value on a destroyed widget names the
// destruction, as the getter method's failure does; on a widget that lives,
// the same failure says only that the read gave none.
TEST(DestroyedReceivers, APropertyReadThatGivesNoValueNamesTheDestruction) {
  const Gtk::FileChooserButton chooser = Gtk::fileChooserButtonNew("files", Gtk::FileChooserActionOpen);
  EXPECT_EQ(Gtk::getFileChooserButtonTitle(chooser), "files");
  Gtk::widgetDestroy(chooser);
  // GTK reads the title from the dialog it destroyed with the button: a
  // critical, as in C.
  const guint quietGtk = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, [](auto...) {}, nullptr);
  const guint quietGObject = g_log_set_handler("GLib-GObject", G_LOG_LEVEL_CRITICAL, [](auto...) {}, nullptr);
  expectDestroyedRefused<lb::NullResultError>({
      {"fileChooserButtonGetTitle", [&] { Gtk::fileChooserButtonGetTitle(chooser); }},
      {"getFileChooserButtonTitle", [&] { Gtk::getFileChooserButtonTitle(chooser); }},
      {"getFileChooserButtonTitle", [&] { lb::get(chooser, Gtk::fileChooserButtonTitle); }},
  });
  g_log_remove_handler("Gtk", quietGtk);
  g_log_remove_handler("GLib-GObject", quietGObject);

  try {
    Gtk::getButtonLabel(Gtk::buttonNew());
    ADD_FAILURE() << "no failure";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "getButtonLabel");
    EXPECT_EQ(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
}

// A widget the binding first meets while GTK destroys it (a C part hands it
// over from its "destroy" handler) is refused once the destruction is over.
TEST(DestroyedReceivers, AWidgetFirstMetWhileGtkDestroysItIsRefusedOnceDestroyed) {
  GtkWidget* made = GTK_WIDGET(g_object_ref_sink(gtk_expander_new("expander")));
  std::optional<Gtk::Expander> handed;
  using HandOver = void (*)(GtkWidget*, gpointer);
  const HandOver handOver = [](GtkWidget* widget, gpointer to) {
    static_cast<std::optional<Gtk::Expander>*>(to)->emplace(lb::newObject<Gtk::Expander>(GTK_EXPANDER(widget)));
  };
  g_signal_connect(made, "destroy", G_CALLBACK(handOver), &handed);
  gtk_widget_destroy(made);
  ASSERT_TRUE(handed);
  expectDestroyedRefused({{"expanderSetLabel", [&] { Gtk::expanderSetLabel(*handed, "label"); }}});
  handed.reset();
  g_object_unref(made);
}

// Many widgets met in turn, each handed over again and again, every other
// one destroyed: each destroyed one is refused and each live one taken,
// however many the program has met since.
TEST(DestroyedReceivers, EachOfManyWidgetsMetInTurnIsRefusedOnlyOnceDestroyed) {
  constexpr int count = 1500;
  std::vector<GtkWidget*> made;
  for (int i = 0; i < count; ++i) made.push_back(GTK_WIDGET(g_object_ref_sink(gtk_expander_new("expander"))));
  const auto handedOver = [&](int i) { return lb::newObject<Gtk::Expander>(GTK_EXPANDER(made[i])); };
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < count; ++i) handedOver(i);
  }
  for (int i = 0; i < count; i += 2) gtk_widget_destroy(made[i]);
  int refused = 0;
  int taken = 0;
  for (int i = 0; i < count; ++i) {
    try {
      Gtk::expanderSetLabel(handedOver(i), "label");
      taken += i % 2;
    } catch (const lb::Error& e) {
      refused += i % 2 == 0 && e.operation() == "expanderSetLabel";
    }
  }
  EXPECT_EQ(refused, count / 2);
  EXPECT_EQ(taken, count / 2);
  for (GtkWidget* widget : made) {
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
}

// Destroyed widgets let go in turn beside others destroyed and still held,
// more of them than a program has slots of addresses, and new widgets made
// where GLib freed the old: each widget still held stays refused, whichever
// went before it, and each new one is taken.
TEST(DestroyedReceivers, AWidgetStaysRefusedAsOthersDestroyedBesideItAreLetGo) {
  constexpr int count = 3000;
  std::vector<std::optional<Gtk::Expander>> held;
  for (int i = 0; i < count; ++i) held.push_back(Gtk::expanderNew("expander"));
  for (const auto& expander : held) Gtk::widgetDestroy(*expander);
  for (int i = 0; i < count; i += 2) held[i].reset();
  std::vector<Gtk::Expander> made;
  for (int i = 0; i < count / 2; ++i) made.push_back(Gtk::expanderNew("expander"));
  int refused = 0;
  for (int i = 1; i < count; i += 2) {
    try {
      Gtk::expanderSetExpanded(*held[i], true);
    } catch (const lb::Error& e) {
      refused += e.operation() == "expanderSetExpanded";
    }
  }
  EXPECT_EQ(refused, count / 2);
  int taken = 0;
  for (const Gtk::Expander& expander : made) {
    Gtk::expanderSetExpanded(expander, true);
    taken += Gtk::expanderGetExpanded(expander);
  }
  EXPECT_EQ(taken, count / 2);
  for (const Gtk::Expander& expander : made) Gtk::widgetDestroy(expander);
}

// Widgets a C part made and destroyed, handed over only afterwards: an
// inner widget of a window, destroyed with it, a shown dialog and a
// realized one. Met by the binding before GTK destroyed them (a wrapper
// made and let go), each is refused; never met before, each is taken as C
// takes it (GTK leaves no sign of the destruction a live widget could not
// show, and GLib tells of it only through emissions of every widget of the
// process): the library does not know it destroyed.
TEST(DestroyedReceivers, AWidgetIsKnownDestroyedOnlyWhereTheBindingMetItBefore) {
  const Gtk::Label used = Gtk::labelNew(std::nullopt);  // the program's first use, before the C part's widgets
  for (const bool metBefore : {true, false}) {
    SCOPED_TRACE(metBefore ? "met before" : "never met before");
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* inner = GTK_WIDGET(g_object_ref(gtk_expander_new("inner")));
    gtk_container_add(GTK_CONTAINER(box), inner);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget* shown = GTK_WIDGET(g_object_ref(gtk_dialog_new()));
    gtk_widget_show(shown);
    GtkWidget* realized = GTK_WIDGET(g_object_ref(gtk_dialog_new()));
    gtk_widget_realize(realized);
    if (metBefore) {
      for (GtkWidget* widget : {inner, shown, realized}) {
        [[maybe_unused]] const Gtk::Widget met = lb::newObject<Gtk::Widget>(widget);
      }
    }
    for (GtkWidget* widget : {window, shown, realized}) gtk_widget_destroy(widget);

    if (metBefore) {
      expectDestroyedRefused({
          {"expanderSetLabel", [&] { Gtk::expanderSetLabel(lb::newObject<Gtk::Expander>(GTK_EXPANDER(inner)), "x"); }},
          {"dialogRun", [&] { Gtk::dialogRun(lb::newObject<Gtk::Dialog>(GTK_DIALOG(shown))); }},
          {"dialogRun", [&] { Gtk::dialogRun(lb::newObject<Gtk::Dialog>(GTK_DIALOG(realized))); }},
      });
    }
    for (GtkWidget* widget : {inner, shown, realized}) {
      const Gtk::Widget handed = lb::newObject<Gtk::Widget>(widget);
      EXPECT_EQ(Gtk::Guards::isDestroyed(G_OBJECT(handed.managedPtr().peek())), metBefore);
    }
    for (GtkWidget* widget : {inner, shown, realized}) g_object_unref(widget);
  }
}

// A widget the program made, which nothing but its wrapper knew, and the
// ways GTK comes to destroy it: through the binding, or by a C part handed
// its pointer, destroying it or the box the program packed it into, or
// holding it on as the program lets it go (its pointer read unchecked, as a
// C part reads it) and handing it back once destroyed. Each case makes its
// widget and destroys it, and gives the wrapper a call is refused on.
TEST(DestroyedReceivers, AWidgetTheProgramMadeIsRefusedHoweverGtkComesToDestroyIt) {
  std::vector<GtkWidget*> keptByCPart;
  const auto letGoKept = [&](bool destroyedFirst) {
    GtkWidget* kept = nullptr;
    {
      const Gtk::Expander made = Gtk::expanderNew("made");
      kept = GTK_WIDGET(g_object_ref(made.managedPtr().peek()));
      if (destroyedFirst) Gtk::widgetDestroy(made);
    }
    keptByCPart.push_back(kept);
    if (!destroyedFirst) gtk_widget_destroy(kept);
    return lb::newObject<Gtk::Expander>(GTK_EXPANDER(kept));
  };
  const std::vector<std::pair<const char*, std::function<Gtk::Expander()>>> cases = {
      {"destroyed through the binding",
       [] {
         const Gtk::Expander made = Gtk::expanderNew("made");
         Gtk::widgetDestroy(made);
         return made;
       }},
      {"destroyed by a C part given its pointer",
       [] {
         const Gtk::Expander made = Gtk::expanderNew("made");
         gtk_widget_destroy(GTK_WIDGET(cOf(made)));
         return made;
       }},
      {"packed into a box a C part destroys",
       [] {
         const Gtk::Expander made = Gtk::expanderNew("made");
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(box, made);
         gtk_widget_destroy(GTK_WIDGET(cOf(box)));
         return made;
       }},
      {"let go as a C part holds it, destroyed there", [&] { return letGoKept(false); }},
      {"destroyed through the binding, let go as a C part holds it", [&] { return letGoKept(true); }},
  };
  for (const auto& [name, destroyed] : cases) {
    SCOPED_TRACE(name);
    const Gtk::Expander expander = destroyed();
    expectDestroyedRefused({{"expanderSetLabel", [&] { Gtk::expanderSetLabel(expander, "label"); }}});
  }
  for (GtkWidget* widget : keptByCPart) g_object_unref(widget);
}

// A widget the program made and gave to a container, which the library
// does not meet there (nothing but the container and the wrapper know it),
// and what then becomes of it: destroyed through its wrapper, with its
// container (through the binding, by a C part, as its window goes, as the
// last wrapper of the container goes), or not (taken out first, its
// container alive). Each case gives the wrapper and whether GTK destroyed
// it; a call GTK crashes in on a destroyed expander is refused on it alone.
TEST(DestroyedReceivers, AWidgetGivenToAContainerIsRefusedOnlyOnceGtkDestroyedIt) {
  struct Lent {
    Gtk::Expander expander;
    bool destroyed;
  };
  // Containers kept alive for the cases they live in.
  std::vector<Gtk::Widget> kept;
  const auto made = [] { return Gtk::expanderNew("made"); };
  const std::vector<std::pair<const char*, std::function<Lent()>>> cases = {
      {"packed, destroyed through its wrapper",
       [&] {
         const Gtk::Expander expander = made();
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         kept.push_back(box);
         Gtk::containerAdd(box, expander);
         Gtk::widgetDestroy(expander);
         return Lent{expander, true};
       }},
      {"packed into a box destroyed through the binding",
       [&] {
         const Gtk::Expander expander = made();
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::boxPackStart(box, expander, true, true, 0);
         Gtk::widgetDestroy(box);
         return Lent{expander, true};
       }},
      {"attached to a grid a C part destroys",
       [&] {
         const Gtk::Expander expander = made();
         const Gtk::Grid grid = Gtk::gridNew();
         Gtk::gridAttach(grid, expander, 0, 0, 1, 1);
         gtk_widget_destroy(GTK_WIDGET(cOf(grid)));
         return Lent{expander, true};
       }},
      {"a notebook's page, shown, the notebook destroyed",
       [&] {
         const Gtk::Expander expander = made();
         const Gtk::Notebook notebook = Gtk::notebookNew();
         Gtk::notebookAppendPage(notebook, expander, std::nullopt);
         Gtk::widgetShowAll(notebook);
         Gtk::widgetDestroy(notebook);
         return Lent{expander, true};
       }},
      {"packed into a box in a shown window, the window destroyed",
       [&] {
         const Gtk::Expander expander = made();
         const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(window, box);
         Gtk::containerAdd(box, expander);
         Gtk::widgetShowAll(window);
         Gtk::widgetDestroy(window);
         return Lent{expander, true};
       }},
      {"packed into a box whose last wrapper goes",
       [&] {
         const Gtk::Expander expander = made();
         Gtk::containerAdd(Gtk::boxNew(Gtk::OrientationVertical, 0), expander);
         return Lent{expander, true};
       }},
      {"packed into a box that lives", [&] {
         const Gtk::Expander expander = made();
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         kept.push_back(box);
         Gtk::containerAdd(box, expander);
         return Lent{expander, false};
       }},
      {"taken out through the binding, its box destroyed",
       [&] {
         const Gtk::Expander expander = made();
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(box, expander);
         Gtk::containerRemove(box, expander);
         Gtk::widgetDestroy(box);
         return Lent{expander, false};
       }},
      {"shown, taken out by a C part, its box destroyed",
       [&] {
         const Gtk::Expander expander = made();
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(box, expander);
         Gtk::widgetShowAll(box);
         gtk_container_remove(GTK_CONTAINER(cOf(box)), GTK_WIDGET(expander.managedPtr().peek()));
         Gtk::widgetDestroy(box);
         return Lent{expander, false};
       }},
  };
  for (const auto& [name, lend] : cases) {
    SCOPED_TRACE(name);
    const Lent lent = lend();
    const NamedCalls call{{"expanderSetLabel", [&] { Gtk::expanderSetLabel(lent.expander, "label"); }}};
    if (lent.destroyed) {
      expectDestroyedRefused(call);
    } else {
      EXPECT_NO_THROW(call[0].second());
    }
  }
  for (const Gtk::Widget& widget : kept) Gtk::widgetDestroy(widget);
}

// A widget the program gave to a box, which a C part finds there by its own
// walk of the box (never through the wrapper) and acts on, as the census in
// C finds each shape (LentWidgetsTwin.c): where GTK destroyed it, the
// expander's next use reads freed memory; taken out first, or moved to
// another box, it is clean. GTK's and GLib's reads of a widget taken out
// while hidden are those of one destroyed.
TEST(DestroyedReceivers, AWidgetACPartFindsInItsContainerIsRefusedOnlyOnceGtkDestroyedIt) {
  struct Shape {
    const char* name;
    bool destroyed;
    std::function<void(GtkWidget* box, GtkWidget* found)> act;
  };
  std::vector<GtkWidget*> keptByCPart;
  const auto keep = [&](GtkWidget* widget) { keptByCPart.push_back(GTK_WIDGET(g_object_ref(widget))); };
  const std::vector<Shape> shapes = {
      {"the box destroyed", true, [](GtkWidget* box, GtkWidget*) { gtk_widget_destroy(box); }},
      {"held by the C part too, the box destroyed", true,
       [&](GtkWidget* box, GtkWidget* found) {
         keep(found);
         gtk_widget_destroy(box);
       }},
      {"destroyed alone, the box kept", true,
       [&](GtkWidget* box, GtkWidget* found) {
         keep(box);
         gtk_widget_destroy(found);
       }},
      {"destroyed alone, then the box", true,
       [](GtkWidget* box, GtkWidget* found) {
         gtk_widget_destroy(found);
         gtk_widget_destroy(box);
       }},
      {"taken out hidden, the box kept", false,
       [&](GtkWidget* box, GtkWidget* found) {
         keep(box);
         gtk_container_remove(GTK_CONTAINER(box), found);
       }},
      {"taken out hidden, then the box destroyed", false,
       [](GtkWidget* box, GtkWidget* found) {
         gtk_container_remove(GTK_CONTAINER(box), found);
         gtk_widget_destroy(box);
       }},
      {"taken out shown, then the box destroyed", false,
       [](GtkWidget* box, GtkWidget* found) {
         gtk_widget_show_all(box);
         gtk_container_remove(GTK_CONTAINER(box), found);
         gtk_widget_destroy(box);
       }},
      {"moved to another box, then the box destroyed", false,
       [&](GtkWidget* box, GtkWidget* found) {
         GtkWidget* other = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
         keep(other);
         g_object_ref(found);
         gtk_container_remove(GTK_CONTAINER(box), found);
         gtk_container_add(GTK_CONTAINER(other), found);
         g_object_unref(found);
         gtk_widget_destroy(box);
       }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const Gtk::Expander expander = Gtk::expanderNew("made");
    {
      const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
      Gtk::containerAdd(box, expander);
      GtkWidget* const boxInC = GTK_WIDGET(cOf(box));
      GList* const children = gtk_container_get_children(GTK_CONTAINER(boxInC));
      GtkWidget* const found = GTK_WIDGET(children->data);
      g_list_free(children);
      shape.act(boxInC, found);
    }
    const NamedCalls call{{"expanderSetLabel", [&] { Gtk::expanderSetLabel(expander, "label"); }}};
    if (shape.destroyed) {
      expectDestroyedRefused(call);
    } else {
      EXPECT_NO_THROW(call[0].second());
    }
  }
  for (GtkWidget* widget : keptByCPart) {
    if (GTK_IS_BOX(widget)) gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
}

// Widgets given to containers of their own, more of them than the library
// has places for in the slots of their addresses, every other container
// destroyed: each widget of a destroyed one is refused, each other taken,
// and one a C part holds as the program lets it go is refused once handed
// back, its container destroyed.
TEST(DestroyedReceivers, EachOfManyWidgetsGivenToContainersIsRefusedOnlyWithItsContainer) {
  constexpr int count = 3000;
  std::vector<Gtk::Expander> expanders;
  std::vector<Gtk::Box> boxes;
  for (int i = 0; i < count; ++i) {
    expanders.push_back(Gtk::expanderNew("made"));
    boxes.push_back(Gtk::boxNew(Gtk::OrientationVertical, 0));
    Gtk::containerAdd(boxes.back(), expanders.back());
  }
  for (int i = 0; i < count; i += 2) Gtk::widgetDestroy(boxes[i]);
  int refused = 0;
  int taken = 0;
  for (int i = 0; i < count; ++i) {
    try {
      Gtk::expanderSetLabel(expanders[i], "label");
      taken += i % 2;
    } catch (const lb::Error& e) {
      refused += i % 2 == 0 && e.operation() == "expanderSetLabel";
    }
  }
  EXPECT_EQ(refused, count / 2);
  EXPECT_EQ(taken, count / 2);
  for (int i = 1; i < count; i += 2) Gtk::widgetDestroy(boxes[i]);

  GtkWidget* heldByCPart = nullptr;
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  {
    const Gtk::Expander expander = Gtk::expanderNew("made");
    Gtk::containerAdd(box, expander);
    heldByCPart = GTK_WIDGET(g_object_ref(expander.managedPtr().peek()));
  }
  Gtk::widgetDestroy(box);
  const Gtk::Expander handedBack = lb::newObject<Gtk::Expander>(GTK_EXPANDER(heldByCPart));
  expectDestroyedRefused({{"expanderSetLabel", [&] { Gtk::expanderSetLabel(handedBack, "label"); }}});
  g_object_unref(heldByCPart);
}

// A widget the program made goes with the last copy of its wrapper, whatever
// the program did with it: let go unused, copied, used, destroyed.
TEST(DestroyedReceivers, AWidgetTheProgramMadeGoesWithItsLastWrapper) {
  const std::vector<std::pair<const char*, std::function<void(const Gtk::Expander&)>>> uses = {
      {"unused", [](const Gtk::Expander&) {}},
      {"copied", [](const Gtk::Expander& made) { [[maybe_unused]] const Gtk::Expander copy = made; }},
      {"used", [](const Gtk::Expander& made) { Gtk::expanderSetLabel(made, "label"); }},
      {"destroyed", [](const Gtk::Expander& made) { Gtk::widgetDestroy(made); }},
      {"used, then destroyed",
       [](const Gtk::Expander& made) {
         Gtk::expanderSetExpanded(made, true);
         Gtk::widgetDestroy(made);
       }},
      {"packed into a box destroyed",
       [](const Gtk::Expander& made) {
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(box, made);
         Gtk::widgetDestroy(box);
       }},
      {"packed, destroyed in its box",
       [](const Gtk::Expander& made) {
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(box, made);
         Gtk::widgetDestroy(made);
       }},
  };
  for (const auto& [name, use] : uses) {
    SCOPED_TRACE(name);
    gpointer widget = nullptr;
    {
      const Gtk::Expander made = Gtk::expanderNew("made");
      widget = made.managedPtr().peek();
      g_object_add_weak_pointer(G_OBJECT(widget), &widget);
      use(made);
    }
    EXPECT_EQ(widget, nullptr);
    if (widget != nullptr) g_object_remove_weak_pointer(G_OBJECT(widget), &widget);
  }
}

// A tree view destroyed (held by the program), then given a model or not,
// and its cursor set: GTK's destruction let go of what it sets the cursor
// through, and a model given after it has GTK read through NULL (C: a
// crash under valgrind, each of the four calls); one destroyed with its
// model (GTK lets go of it) or with none takes each call.
TEST(DestroyedReceivers, TheCursorOfADestroyedViewGivenAModelIsRefused) {
  enum class Model { None, BeforeDestruction, AfterDestruction };
  const std::vector<std::pair<const char*, std::function<void(const Gtk::TreeView&, const Gtk::TreePath&)>>> calls = {
      {"treeViewSetCursorOnCell",
       [](const Gtk::TreeView& view, const Gtk::TreePath& path) {
         Gtk::treeViewSetCursorOnCell(view, path, std::nullopt, std::nullopt, true);
       }},
      {"treeViewSetCursorOnCell",
       [](const Gtk::TreeView& view, const Gtk::TreePath& path) {
         Gtk::treeViewSetCursorOnCell(view, path, std::nullopt, std::nullopt, false);
       }},
      {"treeViewSetCursor",
       [](const Gtk::TreeView& view, const Gtk::TreePath& path) { Gtk::treeViewSetCursor(view, path, std::nullopt, true); }},
      {"treeViewSetCursor",
       [](const Gtk::TreeView& view, const Gtk::TreePath& path) { Gtk::treeViewSetCursor(view, path, std::nullopt, false); }},
  };
  for (const Model model : {Model::None, Model::BeforeDestruction, Model::AfterDestruction}) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      SCOPED_TRACE(std::to_string(static_cast<int>(model)) + ", call " + std::to_string(i));
      const std::string answer = refusalInChild([&] {
        const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
        for (int row = 0; row < 3; ++row) Gtk::listStoreAppend(store);
        const Gtk::TreeView view = Gtk::treeViewNew();
        const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
        g_object_set(cOf(text), "editable", TRUE, nullptr);
        const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
        Gtk::treeViewColumnPackStart(column, text, true);
        Gtk::treeViewAppendColumn(view, column);
        if (model == Model::BeforeDestruction) Gtk::treeViewSetModel(view, Gtk::TreeModel(store));
        Gtk::widgetDestroy(view);
        if (model == Model::AfterDestruction) Gtk::treeViewSetModel(view, Gtk::TreeModel(store));
        calls[i].second(view, Gtk::treePathNewFromString("1"));
      });
      EXPECT_EQ(answer.substr(0, 7) == "called " ? std::string(calls[i].first) : answer,
                model == Model::AfterDestruction ? calls[i].first : "(taken)");
    }
  }
}
