// Single operations whose GTK side needs what their GIR description does not
// give: the radio groups GTK adopts whole, the typed values GTK fills with a
// style property, the counted arrays GTK gives as NULL when they hold
// nothing, and the callers of C function pointers. The sanitized build fails
// on a list cell or function pointer left without an owner.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Base/Utils.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// GTK prepends a joining member to the list it is handed and makes that list
// every member's group, dropping the list each member had. Handed the group's
// own list, GTK keeps every cell: the joined group continues the former one.
TEST(RadioGroupJoin, GtkIsHandedTheGroupsOwnList) {
  struct Case {
    const char* operation;
    std::function<bool()> continuesFormerList;
  };
  const Case cases[] = {
      {"radioActionSetGroup",
       [] {
         const Gtk::RadioAction a = Gtk::radioActionNew("a", std::nullopt, std::nullopt, std::nullopt, 1);
         const Gtk::RadioAction b = Gtk::radioActionNew("b", std::nullopt, std::nullopt, std::nullopt, 2);
         const Gtk::RadioAction c = Gtk::radioActionNew("c", std::nullopt, std::nullopt, std::nullopt, 3);
         Gtk::radioActionSetGroup(b, Gtk::radioActionGetGroup(a));
         GSList* former = gtk_radio_action_get_group(cOf(b));
         Gtk::radioActionSetGroup(c, Gtk::radioActionGetGroup(b));
         // Regrouping: a leaves the group for one of its own.
         const Gtk::RadioAction d = Gtk::radioActionNew("d", std::nullopt, std::nullopt, std::nullopt, 4);
         Gtk::radioActionSetGroup(a, Gtk::radioActionGetGroup(d));
         return gtk_radio_action_get_group(cOf(c))->next == former &&
                g_slist_length(gtk_radio_action_get_group(cOf(a))) == 2;
       }},
      {"radioButtonSetGroup",
       [] {
         const Gtk::RadioButton a = Gtk::radioButtonNew({});
         const Gtk::RadioButton b = Gtk::radioButtonNew({});
         GSList* former = gtk_radio_button_get_group(cOf(a));
         Gtk::radioButtonSetGroup(b, Gtk::radioButtonGetGroup(a));
         return gtk_radio_button_get_group(cOf(a))->next == former;
       }},
      {"radioButtonNewWithLabel",
       [] {
         const Gtk::RadioButton a = Gtk::radioButtonNew({});
         GSList* former = gtk_radio_button_get_group(cOf(a));
         const Gtk::RadioButton b = Gtk::radioButtonNewWithLabel(Gtk::radioButtonGetGroup(a), "b");
         return gtk_radio_button_get_group(cOf(b))->next == former;
       }},
      {"radioMenuItemSetGroup",
       [] {
         const Gtk::RadioMenuItem a = Gtk::radioMenuItemNew({});
         const Gtk::RadioMenuItem b = Gtk::radioMenuItemNew({});
         GSList* former = gtk_radio_menu_item_get_group(cOf(a));
         Gtk::radioMenuItemSetGroup(b, Gtk::radioMenuItemGetGroup(a));
         return gtk_radio_menu_item_get_group(cOf(a))->next == former;
       }},
      {"radioToolButtonSetGroup",
       [] {
         const Gtk::RadioToolButton a = Gtk::radioToolButtonNew({});
         const Gtk::RadioToolButton b = Gtk::radioToolButtonNew({});
         GSList* former = gtk_radio_tool_button_get_group(cOf(a));
         Gtk::radioToolButtonSetGroup(b, Gtk::radioToolButtonGetGroup(a));
         return gtk_radio_tool_button_get_group(cOf(a))->next == former;
       }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.continuesFormerList()) << c.operation;
  }
}

// Members that are not one whole group have no list GTK could keep: GTK would
// regroup them and leave the others of their groups on a list it drops.
TEST(RadioGroupJoin, MembersThatAreNoWholeGroupAreRefused) {
  const Gtk::RadioAction a = Gtk::radioActionNew("a", std::nullopt, std::nullopt, std::nullopt, 1);
  const Gtk::RadioAction b = Gtk::radioActionNew("b", std::nullopt, std::nullopt, std::nullopt, 2);
  const Gtk::RadioAction c = Gtk::radioActionNew("c", std::nullopt, std::nullopt, std::nullopt, 3);
  const Gtk::RadioAction d = Gtk::radioActionNew("d", std::nullopt, std::nullopt, std::nullopt, 4);
  Gtk::radioActionSetGroup(b, Gtk::radioActionGetGroup(a));  // b, a
  using Group = std::vector<Gtk::RadioAction>;
  for (const Group& members : {Group{a, c}, Group{a}, Group{a, b}, Group{b, a, c}}) {
    try {
      Gtk::radioActionSetGroup(d, members);
      ADD_FAILURE() << "no failure for " << members.size() << " members";
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), "radioActionSetGroup");
    }
  }
  EXPECT_EQ(Gtk::radioActionGetGroup(d), Group{d});
  EXPECT_EQ(Gtk::radioActionGetGroup(a), (Group{b, a}));
  Gtk::radioActionSetGroup(d, {b, a});
  EXPECT_EQ(Gtk::radioActionGetGroup(a), (Group{d, b, a}));
  Gtk::radioActionSetGroup(d, {});  // leaves the group
  EXPECT_EQ(Gtk::radioActionGetGroup(a), (Group{b, a}));
}

GParamSpec* textHandleWidth() {
  gpointer labelClass = g_type_class_ref(GTK_TYPE_LABEL);
  GParamSpec* pspec = gtk_widget_class_find_style_property(GTK_WIDGET_CLASS(labelClass), "text-handle-width");
  g_type_class_unref(labelClass);
  return pspec;
}

// GTK converts a style property into a value of a type, and into an untyped
// one it converts nothing: the value is given the property's type first.
TEST(StyleValues, StylePropertiesAreReadIntoValuesOfTheirType) {
  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  const std::string css = "* { -GtkWidget-text-handle-width: 7; }";
  Gtk::cssProviderLoadFromData(provider, std::vector<std::uint8_t>(css.begin(), css.end()));
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(path, GTK_TYPE_LABEL);
  const auto [found, fromProvider] =
      Gtk::styleProviderGetStyleProperty(provider, path, {}, lb::newGParamSpecFromPtr(textHandleWidth()));
  ASSERT_TRUE(found);
  ASSERT_EQ(fromProvider.valueType(), G_TYPE_INT);
  EXPECT_EQ(g_value_get_int(cOf(fromProvider)), 7);

  Gtk::Label label = Gtk::labelNew("x");
  GtkStyle* style = gtk_widget_get_style(GTK_WIDGET(cOf(label)));
  GValue byGtk = G_VALUE_INIT;
  g_value_init(&byGtk, G_TYPE_INT);
  gtk_style_get_style_property(style, GTK_TYPE_LABEL, "text-handle-width", &byGtk);
  const lb::GValue fromStyle =
      Gtk::styleGetStyleProperty(lb::newObject<Gtk::Style>(style), GTK_TYPE_LABEL, "text-handle-width");
  ASSERT_EQ(fromStyle.valueType(), G_TYPE_INT);
  EXPECT_EQ(g_value_get_int(cOf(fromStyle)), g_value_get_int(&byGtk));
}

// Where there is no property to take the type of, GTK warns and leaves the
// value untyped: the call would seem to succeed having read nothing.
TEST(StyleValues, AStylePropertyWithoutATypeToReadIntoIsRefused) {
  const Gtk::Style style = Gtk::styleNew();
  const Gtk::ThemingEngine idle = lb::constructObject<Gtk::ThemingEngine>({});
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"styleGetStyleProperty", [&] { Gtk::styleGetStyleProperty(style, GTK_TYPE_LABEL, "lumo-no-such-property"); }},
      // Outside a rendering call an engine has no widget to look properties up for.
      {"themingEngineGetStyleProperty", [&] { Gtk::themingEngineGetStyleProperty(idle, "text-handle-width"); }},
  };
  for (const auto& [operation, call] : calls) {
    try {
      call();
      ADD_FAILURE() << operation << ": no failure";
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), operation);
    }
  }
}

// GTK answers "nothing to list" with NULL and a count of 0: the empty list.
TEST(CountedResults, NullWithNoElementsIsTheEmptyList) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  EXPECT_TRUE(Gtk::textBufferGetDeserializeFormats(buffer).empty());
  for (const Lumo::Gdk::Atom& format : Gtk::textBufferGetSerializeFormats(buffer)) {
    Gtk::textBufferUnregisterSerializeFormat(buffer, format);
  }
  EXPECT_TRUE(Gtk::textBufferGetSerializeFormats(buffer).empty());

  const Gtk::PrintSettings settings = Gtk::printSettingsNew();
  Gtk::printSettingsSetPageRanges(settings, {});
  EXPECT_TRUE(Gtk::printSettingsGetPageRanges(settings).empty());
}

extern "C" GtkWidget* noWidget(gpointer, gpointer) { return nullptr; }

// Rich text is bytes: the function gets a copy of exactly the caller's bytes,
// zeros and all, with a NUL after them however far the caller's buffer goes
// on (a reader of C strings stays inside the copy), and the length as given;
// a length beyond the bytes is refused before the call.
TEST(Callers, RichTextIsACopyOfTheBytesForTheLength) {
  const auto clipboard = lb::newObject<Gtk::Clipboard>(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  const auto format = lb::newPtr<Lumo::Gdk::Atom>(gdk_atom_intern_static_string("text/x-lumo"));
  static std::string seen;
  const auto receiver = [](GtkClipboard*, GdkAtom, const guint8* bytes, gsize length, gpointer) {
    const auto* data = reinterpret_cast<const char*>(bytes);
    seen.assign(data, length);
    seen += "|" + std::string(data + length);
  };
  const std::string binary("GTKTEXTBUFFERCONTENTS-0001\0\0\0\x05\xff\xfe", 32);
  // A heap block of the bytes with nothing after them.
  const auto exact = std::make_unique<char[]>(binary.size());
  std::copy(binary.begin(), binary.end(), exact.get());
  Gtk::dynamic_ClipboardRichTextReceivedFunc(receiver, clipboard, format, std::string_view(exact.get(), binary.size()),
                                             binary.size(), nullptr);
  EXPECT_EQ(seen, binary + "|");
  const std::string buffer = "hello world";
  const std::string_view hello(buffer.data(), 5);
  Gtk::dynamic_ClipboardRichTextReceivedFunc(receiver, clipboard, format, hello, 3, nullptr);
  EXPECT_EQ(seen, "hel|lo");

  seen = "not called";
  try {
    Gtk::dynamic_ClipboardRichTextReceivedFunc(receiver, clipboard, format, hello, 6, nullptr);
    ADD_FAILURE() << "a length beyond the bytes was accepted";
  } catch (const lb::Error& e) {
    EXPECT_EQ(e.operation(), "clipboardRichTextReceivedFunc");
    EXPECT_EQ(e.message(), "the length 6 is beyond the text of 5 bytes");
  }
  EXPECT_EQ(seen, "not called");
}

// A caller of a C function pointer reports a NULL result as every operation
// does, naming the function type.
TEST(Callers, ANullWidgetIsReportedByTheCommonCheck) {
  std::string common;
  try {
    lb::checkUnexpectedReturnNULL("any", nullptr);
  } catch (const lb::NullResultError& e) {
    common = e.message();
  }
  const Lumo::GObject::Object item =
      lb::wrapObject<Lumo::GObject::Object>(G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr)));
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"flowBoxCreateWidgetFunc", [&] { Gtk::dynamic_FlowBoxCreateWidgetFunc(noWidget, item, nullptr); }},
      {"listBoxCreateWidgetFunc", [&] { Gtk::dynamic_ListBoxCreateWidgetFunc(noWidget, item, nullptr); }},
  };
  for (const auto& [operation, call] : calls) {
    try {
      call();
      ADD_FAILURE() << operation << ": no failure";
    } catch (const lb::NullResultError& e) {
      EXPECT_EQ(e.operation(), operation);
      EXPECT_EQ(e.message(), common) << operation;
    }
  }
}

// The per-child function is made for the call only once the container is
// converted: a container that cannot be would leave it made and never freed.
TEST(Callers, ForallMakesNoFunctionForAContainerItCannotPass) {
  const Gtk::Container box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  GtkContainer* handedBack = lb::disownObject(box);  // the wrapper's reference, now this test's
  const std::size_t live = lb::liveFunPtrCount();
  EXPECT_THROW(Gtk::dynamic_ContainerClassForallFieldCallback(GTK_CONTAINER_GET_CLASS(handedBack)->forall, box, false,
                                                              [](const Gtk::Widget&, gpointer) {}, nullptr),
               lb::ManagedPtrError);
  EXPECT_EQ(lb::liveFunPtrCount(), live);
  g_object_unref(handedBack);
}

}  // namespace
