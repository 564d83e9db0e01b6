// Operations whose GTK side keeps, references or leaves unset what the GIR
// says otherwise: radio groups GTK keeps as it is given them, filters GTK
// references itself, a reference-counted record filled by GTK, the
// notebook a "create-window" handler gives back, the binding sets GTK keeps
// and the filter handlers GTK would drop. The sanitized build fails on a
// list freed under GTK, a reference or handler never released.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;

// GTK prepends the joining member to the list it is handed and keeps that
// list as every member's group: the list must outlive the call.
TEST(RadioGroupTest, GroupsHandedToGtkStayWhole) {
  struct Case {
    const char* operation;
    std::function<std::vector<std::size_t>()> joinThree;  // each member's group size
  };
  const Case cases[] = {
      {"radioActionSetGroup",
       [] {
         const Gtk::RadioAction a = Gtk::radioActionNew("a", std::nullopt, std::nullopt, std::nullopt, 1);
         const Gtk::RadioAction b = Gtk::radioActionNew("b", std::nullopt, std::nullopt, std::nullopt, 2);
         const Gtk::RadioAction c = Gtk::radioActionNew("c", std::nullopt, std::nullopt, std::nullopt, 3);
         Gtk::radioActionSetGroup(b, {a});
         Gtk::radioActionSetGroup(c, Gtk::radioActionGetGroup(b));
         return std::vector<std::size_t>{Gtk::radioActionGetGroup(a).size(), Gtk::radioActionGetGroup(b).size(),
                                         Gtk::radioActionGetGroup(c).size()};
       }},
      {"radioToolButtonSetGroup",
       [] {
         const Gtk::RadioToolButton a = Gtk::radioToolButtonNew({});
         const Gtk::RadioToolButton b = Gtk::radioToolButtonNew({});
         const Gtk::RadioToolButton c = Gtk::radioToolButtonNew({});
         Gtk::radioToolButtonSetGroup(b, Gtk::radioToolButtonGetGroup(a));
         Gtk::radioToolButtonSetGroup(c, Gtk::radioToolButtonGetGroup(b));
         return std::vector<std::size_t>{Gtk::radioToolButtonGetGroup(a).size(),
                                         Gtk::radioToolButtonGetGroup(b).size(),
                                         Gtk::radioToolButtonGetGroup(c).size()};
       }},
      {"radioToolButtonNewFromStock",
       [] {
         const Gtk::RadioToolButton a = Gtk::radioToolButtonNew({});
         const Gtk::RadioToolButton b = Gtk::radioToolButtonNewFromStock(Gtk::radioToolButtonGetGroup(a), "gtk-ok");
         const Gtk::RadioToolButton c = Gtk::radioToolButtonNewFromStock(Gtk::radioToolButtonGetGroup(b), "gtk-no");
         return std::vector<std::size_t>{Gtk::radioToolButtonGetGroup(a).size(),
                                         Gtk::radioToolButtonGetGroup(b).size(),
                                         Gtk::radioToolButtonGetGroup(c).size()};
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.joinThree(), (std::vector<std::size_t>{3, 3, 3})) << c.operation;
  }
}

// GTK sinks or references a filter it is given; the wrapper keeps its own
// reference, and once GTK lets go, the wrapper's is the only one left.
TEST(FilterTest, ChoosersTakeTheirOwnReference) {
  {
    const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
    const Gtk::FileFilter filter = Gtk::fileFilterNew();
    Gtk::fileChooserAddFilter(chooser, filter);
    EXPECT_GT(refCount(cOf(filter)), 1u);
    Gtk::fileChooserRemoveFilter(chooser, filter);
    EXPECT_EQ(refCount(cOf(filter)), 1u) << "fileChooserAddFilter";
  }
  {
    const Gtk::RecentChooserWidget chooser = Gtk::recentChooserWidgetNew();
    const Gtk::RecentFilter filter = Gtk::recentFilterNew();
    Gtk::recentChooserAddFilter(chooser, filter);
    EXPECT_GT(refCount(cOf(filter)), 1u);
    Gtk::recentChooserRemoveFilter(chooser, filter);
    EXPECT_EQ(refCount(cOf(filter)), 1u) << "recentChooserAddFilter";
  }
}

// The attributes GTK fills are a record of GTK's own allocation, counted
// once: the call answers whether a tag changed them.
TEST(TextAttributesTest, AttributesAtAPositionComeFilled) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  gtk_text_buffer_set_text(cOf(buffer), "plain bold", -1);
  GtkTextTag* tag = gtk_text_buffer_create_tag(cOf(buffer), "fixed", "editable", FALSE, nullptr);
  ASSERT_NE(tag, nullptr);
  Gtk::textBufferApplyTagByName(buffer, "fixed", Gtk::textBufferGetIterAtOffset(buffer, 6),
                                Gtk::textBufferGetEndIter(buffer));

  const auto [plainChanged, plain] = Gtk::textIterGetAttributes(Gtk::textBufferGetIterAtOffset(buffer, 1));
  EXPECT_FALSE(plainChanged);
  EXPECT_EQ(cOf(plain)->refcount, 1u);
  const auto [taggedChanged, tagged] = Gtk::textIterGetAttributes(Gtk::textBufferGetIterAtOffset(buffer, 7));
  EXPECT_TRUE(taggedChanged);
  EXPECT_FALSE(cOf(tagged)->editable);
  EXPECT_EQ(cOf(tagged)->refcount, 1u);
}

// GTK borrows the notebook a "create-window" handler gives back: the emitter
// keeps it alive under a key no other data shares.
TEST(NotebookTest, CreateWindowResultIsKeptUnderItsOwnKey) {
  const Gtk::Notebook notebook = Gtk::notebookNew();
  const Gtk::Label page = Gtk::labelNew("page");
  GtkNotebook* created = nullptr;
  Gtk::onNotebookCreateWindow(notebook, [&](const Gtk::Widget&, std::int32_t, std::int32_t) {
    const Gtk::Notebook other = Gtk::notebookNew();
    created = cOf(other);
    return other;
  });
  GtkNotebook* answered = nullptr;
  g_signal_emit_by_name(cOf(notebook), "create-window", cOf(page), 0, 0, &answered);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(answered, created);
  EXPECT_EQ(refCount(answered), 1u);  // the emitter's, the handler's wrapper gone
  EXPECT_EQ(g_object_get_qdata(G_OBJECT(cOf(notebook)), g_quark_from_static_string("")), nullptr);
}

// GTK keeps every binding set for the program and stores its address in
// each entry: the set an entry names is GTK's own, as a found one is, so a
// binding made through it reaches GTK (under ASan, a copy freed with its
// wrapper would be read when the key is pressed).
TEST(BindingSetTest, AnEntrysSetIsGtksOwn) {
  const Gtk::Entry entry = Gtk::entryNew();  // GtkEntry's class makes its set
  const std::vector<Lumo::Gdk::ModifierType> control{Lumo::Gdk::ModifierTypeControlMask};
  const std::optional<Gtk::BindingSet> found = Gtk::bindingSetFind("GtkEntry");
  ASSERT_TRUE(found.has_value());
  const std::optional<Gtk::BindingEntry> first = Gtk::getBindingSetEntries(*found);
  ASSERT_TRUE(first.has_value());
  int activations = 0;
  Gtk::onEntryActivate(entry, [&] { ++activations; });
  {
    const std::optional<Gtk::BindingSet> set = Gtk::getBindingEntryBindingSet(*first);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(*set, *found);
    EXPECT_EQ(Gtk::bindingEntryAddSignalFromString(*set, "bind \"<Control>F10\" { \"activate\" () }"),
              Lumo::GLib::TokenTypeNone);
  }
  EXPECT_TRUE(Gtk::bindingsActivate(entry, GDK_KEY_F10, control));
  EXPECT_EQ(activations, 1);
  Gtk::bindingEntryRemove(*found, GDK_KEY_F10, control);
}

// A filter takes one visible function or column for its life; GTK drops any
// later one without releasing its handler. The binding refuses it first, so
// the handler's captures are released and the first choice stays in force.
TEST(TreeModelFilterTest, ASecondVisibleMethodIsRefusedAndReleased) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_BOOLEAN});
  gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, FALSE, -1);
  auto newFilter = [&] {
    return Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
  };
  auto showAll = [](const std::shared_ptr<int>& captured) {
    return [captured](const Gtk::TreeModel&, const Gtk::TreeIter&) { return true; };
  };
  struct Case {
    const char* first;
    std::function<void(const Gtk::TreeModelFilter&)> set;
    int visibleRows;  // with the first choice in force
  };
  const Case cases[] = {
      {"a function", [&](const Gtk::TreeModelFilter& f) { Gtk::treeModelFilterSetVisibleFunc(f, showAll(nullptr)); }, 1},
      {"a column", [](const Gtk::TreeModelFilter& f) { Gtk::treeModelFilterSetVisibleColumn(f, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const Gtk::TreeModelFilter filter = newFilter();
    c.set(filter);
    const auto captured = std::make_shared<int>(0);
    try {
      Gtk::treeModelFilterSetVisibleFunc(filter, showAll(captured));
      ADD_FAILURE() << "a second visible function was accepted";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "treeModelFilterSetVisibleFunc");
    }
    EXPECT_EQ(captured.use_count(), 1) << "the refused handler is released";
    try {
      Gtk::treeModelFilterSetVisibleColumn(filter, 0);
      ADD_FAILURE() << "a visible column was accepted after " << c.first;
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "treeModelFilterSetVisibleColumn");
    }
    Gtk::treeModelFilterRefilter(filter);
    EXPECT_EQ(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(cOf(filter)), nullptr), c.visibleRows);
  }
}

// A container the program made in C and still floats, holding a widget of
// the binding's: reading the widget's parent or toplevel takes a plain
// reference, so the container stays its maker's, floating, when the
// wrappers go (sinking it made the last wrapper free it under its maker).
TEST(HeldWidgetTest, AFloatingParentStaysItsMakers) {
  const Gtk::Label label = Gtk::labelNew("held");
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* weak = box;
  g_object_add_weak_pointer(G_OBJECT(box), reinterpret_cast<gpointer*>(&weak));
  gtk_container_add(GTK_CONTAINER(box), GTK_WIDGET(cOf(label)));
  for (int read = 0; read < 2; ++read) {
    const std::optional<Gtk::Widget> parent = Gtk::widgetGetParent(label);
    ASSERT_TRUE(parent.has_value());
    EXPECT_EQ(cOf(*parent), reinterpret_cast<GtkWidget*>(box));
    EXPECT_EQ(cOf(Gtk::widgetGetToplevel(label)), reinterpret_cast<GtkWidget*>(box));
  }
  ASSERT_NE(weak, nullptr) << "the parent read took its maker's floating reference";
  EXPECT_TRUE(g_object_is_floating(box));
  g_object_ref_sink(box);  // its maker hands it on
  gtk_widget_destroy(box);
  g_object_unref(box);
  EXPECT_EQ(weak, nullptr);
}
