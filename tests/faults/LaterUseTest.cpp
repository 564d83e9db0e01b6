// Values GTK takes and fails on when it next uses them: an enumeration
// number no member has (a button box's layout, at its next size request),
// a mark in no buffer or an iterator of another (a view reads the place it
// never found), and a widget made its own parent through the "parent"
// property (GTK loops on the cycle). Each is refused however it is written;
// what GTK takes cleanly stays taken.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>

#include "InChild.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Shows the widget in a window of its own and measures it, as GTK does
// before it draws.
void showAndMeasure(const Gtk::Widget& widget) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), cOf(widget));
  gtk_widget_show_all(window);
  GtkRequisition minimum, natural;
  gtk_widget_get_preferred_size(window, &minimum, &natural);
  gtk_widget_destroy(window);
}

}  // namespace

// GTK keeps the number and stops the process at the box's next size
// request; the setter, its property typed and by name, and a construction
// with it meet one refusal.
TEST(LaterUseTest, AButtonBoxLayoutNoMemberHasIsRefusedHoweverItIsWritten) {
  const std::string refusal = "is no value of GtkButtonBoxStyle";
  for (const int number : {0, 7, -1, 100, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(number);
    const Gtk::ButtonBoxStyle style = Gtk::AnotherButtonBoxStyle(number);
    const auto fresh = [] { return Gtk::buttonBoxNew(Gtk::OrientationHorizontal); };
    const std::function<Gtk::ButtonBox()> writes[] = {
        [&] {
          const Gtk::ButtonBox box = fresh();
          Gtk::buttonBoxSetLayout(box, style);
          return box;
        },
        [&] {
          const Gtk::ButtonBox box = fresh();
          Gtk::setButtonBoxLayoutStyle(box, style);
          return box;
        },
        [&] {
          const Gtk::ButtonBox box = fresh();
          lb::setObjectPropertyEnum(box, "layout-style", style);
          return box;
        },
        [&] { return lb::constructObject<Gtk::ButtonBox>({Gtk::constructButtonBoxLayoutStyle<Gtk::ButtonBox>(style)}); },
        [&] {
          return lb::constructObject<Gtk::ButtonBox>(
              {lb::constructObjectPropertyEnum<Gtk::ButtonBox>("layout-style", style)});
        },
    };
    for (const auto& write : writes) {
      const std::string answer = refusalInChild([&] { showAndMeasure(write()); });
      EXPECT_NE(answer.find(std::to_string(number) + " " + refusal), std::string::npos) << answer;
    }
  }
  // Every member is taken and used.
  const Gtk::ButtonBox box = Gtk::buttonBoxNew(Gtk::OrientationHorizontal);
  Gtk::containerAdd(box, Gtk::buttonNew());
  for (const Gtk::ButtonBoxStyle style : {Gtk::ButtonBoxStyleSpread, Gtk::ButtonBoxStyleEdge, Gtk::ButtonBoxStyleStart,
                                          Gtk::ButtonBoxStyleEnd, Gtk::ButtonBoxStyleCenter, Gtk::ButtonBoxStyleExpand}) {
    Gtk::buttonBoxSetLayout(box, style);
    EXPECT_EQ(Gtk::buttonBoxGetLayout(box), style);
  }
  showAndMeasure(box);
}

// A mark never added, or deleted, leaves GTK an iterator it never filled,
// which the view goes on to place; an iterator of another buffer leaves it a
// place it never looked up. A mark of another buffer GTK moves in that
// buffer, cleanly.
TEST(LaterUseTest, AViewRefusesMarksInNoBufferAndIteratorsOfAnother) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  Gtk::textBufferSetText(buffer, "first line\nsecond line", -1);
  const Gtk::TextView view = Gtk::textViewNewWithBuffer(buffer);
  const Gtk::TextBuffer other = Gtk::textBufferNew(std::nullopt);
  Gtk::textBufferSetText(other, "another text", -1);
  const Gtk::TextMark deleted = Gtk::textBufferCreateMark(buffer, std::nullopt, Gtk::textBufferGetStartIter(buffer), false);
  Gtk::textBufferDeleteMark(buffer, deleted);
  const std::string inNoBuffer = "the mark is in no text buffer (never added, or deleted): add it first (textBufferAddMark)";
  EXPECT_EQ(refusalInChild([&] { (void)Gtk::textViewMoveMarkOnscreen(view, Gtk::textMarkNew(std::nullopt, false)); }),
            inNoBuffer);
  EXPECT_EQ(refusalInChild([&] { (void)Gtk::textViewMoveMarkOnscreen(view, deleted); }), inNoBuffer);
  EXPECT_EQ(refusalInChild([&] {
              (void)Gtk::textViewScrollToIter(view, Gtk::textBufferGetStartIter(other), 0, false, 0, 0);
            }),
            "the iterator belongs to another text buffer");
  // Marks and iterators of a buffer are taken.
  const Gtk::TextMark own = Gtk::textBufferCreateMark(buffer, std::nullopt, Gtk::textBufferGetEndIter(buffer), false);
  (void)Gtk::textViewMoveMarkOnscreen(view, own);
  (void)Gtk::textViewMoveMarkOnscreen(view, Gtk::textBufferCreateMark(other, std::nullopt,
                                                                       Gtk::textBufferGetStartIter(other), false));
  (void)Gtk::textViewScrollToIter(view, Gtk::textBufferGetEndIter(buffer), 0, false, 0, 0);
}

// GTK writes a widget's "parent" as gtk_container_add on the value: the
// widget itself, or a container that holds it, closes a cycle GTK loops or
// crashes on, typed or by name, as containerAdd refuses it.
TEST(LaterUseTest, AWidgetIsNotMadeItsOwnParentThroughItsParentProperty) {
  const std::string cycle = "the widget is the container or holds it";
  EXPECT_EQ(refusalInChild([] {
              const Gtk::Viewport viewport = Gtk::viewportNew(std::nullopt, std::nullopt);
              Gtk::setWidgetParent(viewport, viewport);
            }),
            cycle);
  EXPECT_EQ(refusalInChild([] {
              const Gtk::Button button = Gtk::buttonNew();
              lb::setObjectPropertyObject(button, "parent", button);
            }),
            cycle);
  // A box the widget holds.
  EXPECT_EQ(refusalInChild([] {
              const Gtk::Box inner = Gtk::boxNew(Gtk::OrientationVertical, 0);
              const Gtk::Box outer = Gtk::boxNew(Gtk::OrientationVertical, 0);
              Gtk::containerAdd(outer, inner);
              lb::setObjectPropertyObject(outer, "parent", inner);
            }),
            cycle);
  // Another container takes it, typed, by name and at construction.
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Button typed = Gtk::buttonNew(), byName = Gtk::buttonNew();
  Gtk::setWidgetParent(typed, box);
  lb::setObjectPropertyObject(byName, "parent", box);
  const auto constructed = lb::constructObject<Gtk::Button>({Gtk::constructWidgetParent<Gtk::Button>(box)});
  for (const Gtk::Widget& child : {Gtk::Widget(typed), Gtk::Widget(byName), Gtk::Widget(constructed)}) {
    EXPECT_EQ(gtk_widget_get_parent(cOf(child)), GTK_WIDGET(cOf(box)));
  }
}

// GTK releases a text renderer's language (an interned text) as if it were an
// object, when the renderer goes and when a write replaces it: a renderer
// given a language ends no process, however the language is written, and a
// second write is refused; a renderer without one goes.
TEST(LaterUseTest, ATextRendererGivenALanguageEndsNoProcess) {
  const auto fresh = [] { return Gtk::cellRendererTextNew(); };
  const std::function<void()> writes[] = {
      [&] { Gtk::setCellRendererTextLanguage(fresh(), "en_US"); },
      [&] { lb::setObjectPropertyString(fresh(), "language", "de"); },
      [&] { (void)lb::constructObject<Gtk::CellRendererText>({Gtk::constructCellRendererTextLanguage<Gtk::CellRendererText>("fr")}); },
      [&] {
        (void)lb::constructObject<Gtk::CellRendererText>(
            {lb::constructObjectPropertyString<Gtk::CellRendererText>("language", "it")});
      },
  };
  for (const auto& write : writes) EXPECT_EQ(refusalInChild(write), "(taken)");

  const Gtk::CellRendererText renderer = fresh();
  Gtk::setCellRendererTextLanguage(renderer, "en_US");
  EXPECT_EQ(Gtk::getCellRendererTextLanguage(renderer), "en-us");
  const std::string refusal =
      "the renderer has a language already: GTK would release it as an object; give another language to a new renderer";
  EXPECT_EQ(refusalInChild([&] { Gtk::setCellRendererTextLanguage(renderer, "de"); }), refusal);
  EXPECT_EQ(refusalInChild([&] { lb::setObjectPropertyString(renderer, "language", std::nullopt); }), refusal);
  EXPECT_EQ(refusalInChild([&] { Gtk::clearCellRendererTextLanguage(renderer); }), refusal);
  EXPECT_EQ(Gtk::getCellRendererTextLanguage(renderer), "en-us");

  // Without a language the renderer goes with its last wrapper.
  GObject* plain = nullptr;
  {
    const Gtk::CellRendererText without = fresh();
    Gtk::setCellRendererTextText(without, "a");
    plain = G_OBJECT(cOf(without));
    g_object_add_weak_pointer(plain, reinterpret_cast<gpointer*>(&plain));
  }
  EXPECT_EQ(plain, nullptr);
}

// A renderer given a language lets go of it as it is disposed: it goes
// with its last wrapper, as one without a language does, and GTK,
// finalizing it, finds no language to release (C crashes there). The same
// for a subclass's renderer.
TEST(LaterUseTest, ATextRendererGivenALanguageGoesWithItsLastWrapper) {
  const std::function<Gtk::CellRenderer()> given[] = {
      [] {
        const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
        Gtk::setCellRendererTextLanguage(renderer, "en_US");
        return Gtk::CellRenderer(renderer);
      },
      [] {
        return Gtk::CellRenderer(lb::constructObject<Gtk::CellRendererText>(
            {Gtk::constructCellRendererTextLanguage<Gtk::CellRendererText>("fr")}));
      },
      [] {
        const Gtk::CellRendererSpin renderer = Gtk::cellRendererSpinNew();
        lb::setObjectPropertyString(renderer, "language", "it");
        return Gtk::CellRenderer(renderer);
      },
  };
  for (const auto& make : given) {
    EXPECT_EQ(refusalInChild([&] {
                GObject* made = nullptr;
                {
                  const Gtk::CellRenderer renderer = make();
                  made = G_OBJECT(cOf(renderer));
                  g_object_add_weak_pointer(made, reinterpret_cast<gpointer*>(&made));
                }
                if (made != nullptr) throw lb::Error("cellRendererTextNew", "the renderer outlived its last wrapper");
              }),
              "(taken)");
  }
}

// A .ui file's "language" is written by GtkBuilder's own code, where the
// library does not see it, and GTK releases it as an object when the
// renderer goes. A text renderer bound to a model column through the
// library is kept when it holds a language, whether the binding is refused
// (its language) or taken (its text); one without a language goes with its
// wrappers.
TEST(LaterUseTest, ARendererBoundToAColumnIsKeptWhenItHoldsALanguageFromAUiFile) {
  const auto boundFrom = [](const char* language, const char* attribute, GObject** made) {
    std::string ui = "<interface><object class='GtkCellRendererText' id='r'>";
    if (language != nullptr) ui += std::string("<property name='language'>") + language + "</property>";
    ui += "</object></interface>";
    const Gtk::Builder builder = Gtk::builderNewFromString(ui, -1);
    const auto renderer = lb::unsafeCastTo<Gtk::CellRendererText>(*Gtk::builderGetObject(builder, "r"));
    const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
    Gtk::treeViewColumnPackStart(column, renderer, true);
    if (made != nullptr) {
      *made = G_OBJECT(cOf(renderer));
      g_object_add_weak_pointer(*made, reinterpret_cast<gpointer*>(made));
    }
    Gtk::treeViewColumnAddAttribute(column, renderer, attribute, 0);
  };
  const std::string refusal =
      "a text renderer's language cannot come from a model column: GTK releases each language it writes from the "
      "model as an object, and the first one written ends the process; give the renderer its language by its "
      "\"language\" property, once for every row";
  EXPECT_EQ(refusalInChild([&] { boundFrom("fr", "language", nullptr); }), refusal);
  EXPECT_EQ(refusalInChild([&] { boundFrom("fr", "text", nullptr); }), "(taken)");
  GObject* plain = nullptr;
  boundFrom(nullptr, "text", &plain);
  EXPECT_EQ(plain, nullptr);
}

// GTK writes a bound column into the renderer for every row and releases
// the language each write replaces as an object: each operation that binds
// an attribute to a column refuses a text renderer's (or a subclass's)
// "language", by any name GObject finds it by, naming itself, before a row
// is written; other attributes, and renderers of other kinds, are bound as
// GTK binds them.
TEST(LaterUseTest, ATextRendererTakesNoLanguageFromAModelColumn) {
  using Bind = std::function<void(const Gtk::TreeViewColumn&, const Gtk::CellRenderer&, const char*)>;
  const std::pair<std::string, Bind> binders[] = {
      {"treeViewColumnAddAttribute", [](const auto& c, const auto& r, const char* a) { Gtk::treeViewColumnAddAttribute(c, r, a, 0); }},
      {"cellLayoutAddAttribute", [](const auto& c, const auto& r, const char* a) { Gtk::cellLayoutAddAttribute(c, r, a, 0); }},
      {"cellAreaAttributeConnect",
       [](const auto& c, const auto& r, const char* a) { Gtk::cellAreaAttributeConnect(*Gtk::cellLayoutGetArea(c), r, a, 0); }},
  };
  struct Case {
    std::function<Gtk::CellRenderer()> renderer;
    const char* attribute;
    bool refused;
  };
  const Case cases[] = {
      {[] { return Gtk::cellRendererTextNew(); }, "language", true},
      {[] { return Gtk::cellRendererComboNew(); }, "language", true},
      {[] { return Gtk::cellRendererSpinNew(); }, "language", true},
      {[] { return Gtk::cellRendererAccelNew(); }, "language", true},
      // GObject finds a property by a type's name and "::" before its own.
      {[] { return Gtk::cellRendererTextNew(); }, "GtkCellRendererText::language", true},
      {[] { return Gtk::cellRendererSpinNew(); }, "GtkCellRendererText::language", true},
      {[] { return Gtk::cellRendererTextNew(); }, "text", false},
      {[] { return Gtk::cellRendererTextNew(); }, "GtkCellRendererText::text", false},
      {[] { return Gtk::cellRendererSpinNew(); }, "markup", false},
      {[] { return Gtk::cellRendererPixbufNew(); }, "icon-name", false},
  };
  // Two rows written into the renderer, as a view draws them.
  const auto bindAndWrite = [](const Bind& bind, const Case& c) {
    const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
    gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, "en", -1);
    gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, "de", -1);
    const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
    const Gtk::CellRenderer renderer = c.renderer();
    Gtk::treeViewColumnPackStart(column, renderer, true);
    bind(column, renderer, c.attribute);
    for (int row = 0; row < 2; ++row) {
      const Gtk::TreeIter iter = std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, row));
      Gtk::treeViewColumnCellSetCellData(column, store, iter, false, false);
    }
  };
  const std::string refusal =
      "a text renderer's language cannot come from a model column: GTK releases each language it writes from the "
      "model as an object, and the first one written ends the process; give the renderer its language by its "
      "\"language\" property, once for every row";
  for (const auto& [operation, bind] : binders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(operation + " " + c.attribute);
      const std::string answer = refusalInChild([&, &operation = operation, &bind = bind] {
        try {
          bindAndWrite(bind, c);
        } catch (const lb::Error& e) {
          throw lb::Error(e.operation(), e.operation() + ": " + e.message());
        }
      });
      EXPECT_EQ(answer, c.refused ? operation + ": " + refusal : "(taken)");
      if (!c.refused) bindAndWrite(bind, c);
    }
  }
}
