// Wrapper glue: membership, casts, type identity, equality and reference
// counts, for classes, interfaces and the sibling types.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "GtkFixture.hpp"
#include "Lumo/Gtk.hpp"
#include "Lumo/Gdk/Structs/EventButton.hpp"
#include "Lumo/Gdk/Structs/Rectangle.hpp"
#include "Lumo/Gdk/Objects/Window.hpp"

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
using Lumo::Base::newObject;

// Membership follows the ancestry GTK declares: parent chain and interfaces.
static_assert(Gtk::IsWidget<Gtk::Button> && Gtk::IsBin<Gtk::Button> && Gtk::IsButton<Gtk::CheckButton>);
static_assert(Gtk::IsBuildable<Gtk::Button> && Gtk::IsActionable<Gtk::Button> && Gtk::IsOrientable<Gtk::Box>);
// The refusals matter too, since a trait that held for any type would pass the positive checks
// alone.
static_assert(!Gtk::IsButton<Gtk::Widget> && !Gtk::IsOrientable<Gtk::Button> && !Gtk::IsEditable<Gtk::Label>);
// An interface's prerequisites count as ancestry: GtkTreeSortable requires GtkTreeModel, and on
// the next line GtkActionable requires GtkWidget.
static_assert(Gtk::IsTreeDragSource<Gtk::ListStore> && Gtk::IsTreeModel<Gtk::TreeSortable>);
static_assert(Lumo::GObject::IsObject<Gtk::Editable> && Gtk::IsWidget<Gtk::Actionable>);
// A wrapper adds no state of its own to the managed pointer, so a field or a virtual method added
// to it would break this.
static_assert(sizeof(Gtk::Button) == sizeof(Lumo::Base::ManagedPtr));
static_assert(std::is_convertible_v<Gtk::Entry, Gtk::Editable> && !std::is_convertible_v<Gtk::Label, Gtk::Editable>);

class GlueTest : public GtkTest {};

TEST_F(GlueTest, CastsShareTheManagedPointerAndTheReference) {
  GtkWidget* raw = gtk_check_button_new();
  {
    auto check = newObject<Gtk::CheckButton>(GTK_CHECK_BUTTON(raw));
    EXPECT_EQ(refCount(raw), 1u);  // the floating reference was sunk
    Gtk::Widget widget = Gtk::toWidget(check);
    Gtk::Button button = Gtk::toButton(check);
    Gtk::Buildable buildable = Gtk::toBuildable(check);
    Gtk::Actionable actionable = check;  // implicit: the class implements it
    Gtk::Widget back = Gtk::toWidget(actionable);
    EXPECT_EQ(refCount(raw), 1u);
    // Six wrappers share one block: check, widget, button, buildable, actionable and back. GObject
    // still counts one reference, because the holders are counted in the block and not on the
    // instance.
    EXPECT_EQ(check.managedPtr().useCount(), 6);
    EXPECT_TRUE(widget == back);
    EXPECT_TRUE(buildable == Gtk::toBuildable(button));
    EXPECT_EQ(buildable.managedPtr().peek(), raw);
  }
}

TEST_F(GlueTest, CastOfAWrapperOverAForeignInstanceFailsNamingTheCast) {
  auto label = newObject<Gtk::Label>(GTK_LABEL(gtk_label_new("x")));
  // Building from a managed pointer does not compare types, so this Button wrapper holds a
  // GtkLabel; the mismatch surfaces only at the cast inside the try.
  const Gtk::Button foreign(label.managedPtr());
  try {
    (void)Gtk::toButton(foreign);
    FAIL() << "a label became a button";
  } catch (const Lumo::Base::CastError& e) {
    EXPECT_EQ(e.operation(), "unsafeCastTo");
    // An assertion that stops the test, because front() on an empty chain is undefined.
    ASSERT_FALSE(e.callChain().empty());
    EXPECT_EQ(e.callChain().front().unit, "Lumo.Gtk.Objects.Button");
  }
}

TEST_F(GlueTest, EqualityIsIdentityOfTheInstance) {
  auto a = newObject<Gtk::Label>(GTK_LABEL(gtk_label_new("a")));
  auto b = newObject<Gtk::Label>(GTK_LABEL(gtk_label_new("a")));
  // Held as a Widget, so the comparison below also crosses wrapper types; b has the same text but
  // is another instance.
  const Gtk::Widget aAgain = a;
  EXPECT_TRUE(a == aAgain);
  EXPECT_TRUE(a != b);
}

TEST_F(GlueTest, TypeIdentityIsGtksType) {
  EXPECT_EQ(Gtk::Button::gtypeLookup(), GTK_TYPE_BUTTON);
  EXPECT_EQ(Gtk::Orientable::gtypeLookup(), GTK_TYPE_ORIENTABLE);
  EXPECT_EQ(Gdk::Window::gtypeLookup(), GDK_TYPE_WINDOW);
  EXPECT_EQ(Gdk::Rectangle::gtypeLookup(), GDK_TYPE_RECTANGLE);
  EXPECT_EQ(Lumo::GObject::Object::gtypeLookup(), G_TYPE_OBJECT);
}

TEST_F(GlueTest, PlainInterfacesViewTheirImplementor) {
  GtkListStore* raw = gtk_list_store_new(1, G_TYPE_STRING);
  {
    // A list store is not created floating, so wrapObject takes over the reference from
    // gtk_list_store_new and the count stays 1.
    auto store = Lumo::Base::wrapObject<Gtk::ListStore>(raw);
    Gtk::TreeDragSource source = store;
    EXPECT_EQ(source.managedPtr().peek(), raw);
    EXPECT_EQ(refCount(raw), 1u);
  }
}

TEST_F(GlueTest, SiblingRecordsCopyTheirOwnWay) {
  // A GDK event is copied by GDK (it owns the window it names).
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  event->button.x = 12.5;
  auto copy = Lumo::Base::newPtr<Gdk::EventButton>(&event->button);
  // Freed before the copy is read, so the 12.5 below can come only from a record of the copy's
  // own.
  gdk_event_free(event);
  EXPECT_EQ(static_cast<GdkEventButton*>(copy.managedPtr().peek())->x, 12.5);

  GdkRectangle rectangle{1, 2, 3, 4};
  // The source lives on the stack, so the wrapper needs its own allocation; the differing address
  // and the height of 4 show both halves of the copy.
  auto boxed = Lumo::Base::newBoxed<Gdk::Rectangle>(&rectangle);
  EXPECT_NE(boxed.managedPtr().peek(), &rectangle);
  EXPECT_EQ(static_cast<GdkRectangle*>(boxed.managedPtr().peek())->height, 4);
}
