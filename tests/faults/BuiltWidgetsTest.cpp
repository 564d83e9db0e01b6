// The widgets of a builder the program made through the binding, destroyed
// in their window and looked up only afterwards: known destroyed however
// the builder read them, where a builder read in C leaves them as C does.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// A window holding a text view, and the description of a box's template
// holding one.
constexpr const char* windowOfText = R"(<interface>
  <object class="GtkWindow" id="window">
    <child><object class="GtkBox" id="box"><child><object class="GtkTextView" id="text"/></child></object></child>
  </object>
</interface>)";
constexpr const char* boxTemplate = R"(<interface>
  <template class="GtkBox" parent="GtkContainer"><child><object class="GtkTextView" id="text"/></child></template>
</interface>)";
// The window, then an object GTK cannot make: the reading fails, and the
// builder keeps the window it made.
constexpr const char* windowThenFailure = R"(<interface>
  <object class="GtkWindow" id="window">
    <child><object class="GtkTextView" id="text"/></child>
  </object>
  <object class="NoSuchClass" id="none"/>
</interface>)";

// A description in a file of its own, gone with it.
struct DescriptionFile {
  std::string path = testing::TempDir() + "built-widgets-" + std::to_string(::getpid()) + ".ui";
  explicit DescriptionFile(const char* text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text, file);
    std::fclose(file);
  }
  ~DescriptionFile() { std::remove(path.c_str()); }
  DescriptionFile(const DescriptionFile&) = delete;
  DescriptionFile& operator=(const DescriptionFile&) = delete;
};

Gtk::TextView textOf(const Gtk::Builder& builder) {
  return lb::unsafeCastTo<Gtk::TextView>(*Gtk::builderGetObject(builder, "text"));
}

}  // namespace

// Each reading makes the text view in a widget the program destroys (the
// window, or the box the template extends), having wrapped neither the text
// view nor its window: the text view looked up afterwards is refused.
TEST(BuiltWidgets, AWidgetOfTheProgramsBuilderLookedUpOnceDestroyedIsRefused) {
  const DescriptionFile file(windowOfText);
  const auto destroyWindow = [](const Gtk::Builder& builder) {
    gtk_widget_destroy(GTK_WIDGET(gtk_builder_get_object(cOf(builder), "window")));
    return builder;
  };
  const std::vector<std::pair<const char*, std::function<Gtk::Builder()>>> readings = {
      {"builderNewFromString", [&] { return destroyWindow(Gtk::builderNewFromString(windowOfText, -1)); }},
      {"builderNewFromFile", [&] { return destroyWindow(Gtk::builderNewFromFile(file.path)); }},
      {"builderAddFromString",
       [&] {
         const Gtk::Builder builder = Gtk::builderNew();
         Gtk::builderAddFromString(builder, windowOfText, -1);
         return destroyWindow(builder);
       }},
      {"builderAddFromFile",
       [&] {
         const Gtk::Builder builder = Gtk::builderNew();
         Gtk::builderAddFromFile(builder, file.path);
         return destroyWindow(builder);
       }},
      {"builderAddObjectsFromString",
       [&] {
         const Gtk::Builder builder = Gtk::builderNew();
         Gtk::builderAddObjectsFromString(builder, windowOfText, -1, {"window"});
         return destroyWindow(builder);
       }},
      {"builderAddFromString, failing after the window",
       [&] {
         const Gtk::Builder builder = Gtk::builderNew();
         EXPECT_THROW(Gtk::builderAddFromString(builder, windowThenFailure, -1), lb::GError);
         return destroyWindow(builder);
       }},
      {"builderExtendWithTemplate",
       [&] {
         const Gtk::Builder builder = Gtk::builderNew();
         GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
         Gtk::builderExtendWithTemplate(builder, lb::newObject<Gtk::Widget>(box), GTK_TYPE_BOX, boxTemplate,
                                        std::char_traits<char>::length(boxTemplate));
         gtk_widget_destroy(box);
         g_object_unref(box);
         return builder;
       }},
  };
  for (const auto& [name, read] : readings) {
    SCOPED_TRACE(name);
    const Gtk::Builder builder = read();
    try {
      Gtk::textViewPlaceCursorOnscreen(textOf(builder));
      ADD_FAILURE() << "no failure";
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), "textViewPlaceCursorOnscreen");
      EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
    }
  }
}

// A builder's widgets that live are taken, and a builder read in C, handed
// over once GTK destroyed its window, leaves its text view as C leaves it:
// not known destroyed, the call going to GTK.
TEST(BuiltWidgets, ABuilderReadInCIsLeftAsCLeavesIt) {
  const Gtk::Builder live = Gtk::builderNewFromString(windowOfText, -1);
  EXPECT_NO_THROW(Gtk::textViewPlaceCursorOnscreen(textOf(live)));
  Gtk::widgetDestroy(lb::unsafeCastTo<Gtk::Widget>(*Gtk::builderGetObject(live, "window")));

  GtkBuilder* read = gtk_builder_new_from_string(windowOfText, -1);
  gtk_widget_destroy(GTK_WIDGET(gtk_builder_get_object(read, "window")));
  const Gtk::Builder handed = lb::wrapObject<Gtk::Builder>(read);
  EXPECT_FALSE(Gtk::Guards::isDestroyed(G_OBJECT(textOf(handed).managedPtr().peek())));
}
