// Operations whose GTK side keeps, references or leaves unset what the GIR
// says otherwise: radio groups GTK keeps as it is given them, filters GTK
// references itself, a reference-counted record filled by GTK, and the
// notebook a "create-window" handler gives back. The sanitized build fails
// on a list freed under GTK or a reference never released.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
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
