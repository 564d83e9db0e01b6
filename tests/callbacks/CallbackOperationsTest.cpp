// Operations of the library that take a handler, run by GTK itself: the
// handler sees what GTK visits, its answer steers GTK, and its pointer lives
// as long as the operation's scope says.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../support/StartGtk.hpp"
#include "Lumo/Base/GError.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/GLib/Structs/String.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gdk/Structs/Atom.hpp"
#include "Lumo/Gtk/Callbacks.hpp"
#include "Lumo/Gtk/Objects/AccelMap.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/Builder.hpp"
#include "Lumo/Gtk/Objects/CellRendererText.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/Settings.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Objects/TreeViewColumn.hpp"
#include "Lumo/Gtk/Structs/TextIter.hpp"
#include "Lumo/Gtk/Structs/WidgetClass.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::liveFunPtrCount;

class CallbackOperations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LumoTest::startGtk()); }
  void SetUp() override { live_ = liveFunPtrCount(); }
  // Pointers made during the test and not released.
  std::size_t madeAndKept() const { return liveFunPtrCount() - live_; }

 private:
  std::size_t live_ = 0;
};

// A text buffer holding `text`, with iterators made at character offsets.
class Text {
 public:
  explicit Text(const char* text) : buffer_(gtk_text_buffer_new(nullptr)) { gtk_text_buffer_set_text(buffer_, text, -1); }
  ~Text() { g_object_unref(buffer_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  Gtk::TextIter at(int offset) const {
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(buffer_, &iter, offset);
    return Lumo::Base::newBoxed<Gtk::TextIter>(&iter);
  }

 private:
  GtkTextBuffer* buffer_;
};

// GTK moves the receiver to the first character the predicate accepts, or to
// the limit (the buffer's edge without one) when it accepts none.
TEST_F(CallbackOperations, FindCharStopsWhereThePredicateSays) {
  struct Case {
    const char* name;
    bool forward;
    int from;
    std::optional<int> limit;
    char32_t wanted;
    bool found;
    int at;
    std::u32string seen;
  };
  const Case cases[] = {
      {"forward to a character", true, 0, std::nullopt, U'\u00e9', true, 3, U"b \u00e9"},
      {"forward, none before the limit", true, 0, 2, U'\u00e9', false, 2, U"b "},
      {"forward, none at all", true, 3, std::nullopt, U'?', false, 6, U"dz"},
      {"backward to a character", false, 6, std::nullopt, U' ', true, 2, U"zd\u00e9 "},
      {"backward, none after the limit", false, 6, 3, U' ', false, 3, U"zd\u00e9"},
  };
  const Text text("ab \u00e9dz");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Gtk::TextIter iter = text.at(c.from);
    std::optional<Gtk::TextIter> limit;
    if (c.limit) limit = text.at(*c.limit);
    std::u32string seen;
    auto predicate = [&](char32_t ch) {
      seen.push_back(ch);
      return ch == c.wanted;
    };
    const bool found = c.forward ? Gtk::textIterForwardFindChar(iter, predicate, limit)
                                 : Gtk::textIterBackwardFindChar(iter, predicate, limit);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Gtk::textIterGetOffset(iter), c.at);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(madeAndKept(), 0u);
  }
}

// The filtered walk leaves out the paths of the map's filters, the unfiltered
// one visits them too; both pass the caller's data pointer to every entry.
TEST_F(CallbackOperations, AccelMapWalksVisitItsEntries) {
  Gtk::accelMapAddEntry("<LumoWalk>/File/Save", GDK_KEY_s, {Lumo::Gdk::ModifierTypeControlMask});
  Gtk::accelMapAddEntry("<LumoWalk>/File/Hidden", GDK_KEY_h, {});
  Gtk::accelMapAddFilter("<LumoWalk>/File/Hidden");
  using Walk = void (*)(gpointer, Gtk::AccelMapForeach);
  const std::pair<Walk, std::vector<std::string>> walks[] = {
      {Gtk::accelMapForeach, {"<LumoWalk>/File/Save s"}},
      {Gtk::accelMapForeachUnfiltered, {"<LumoWalk>/File/Hidden h", "<LumoWalk>/File/Save s"}},
  };
  for (const auto& [walk, expected] : walks) {
    std::vector<std::string> visited;
    walk(&visited, [&](gpointer data, const std::string& path, std::uint32_t key,
                       const std::vector<Lumo::Gdk::ModifierType>& mods, bool changed) {
      EXPECT_EQ(data, &visited);
      EXPECT_FALSE(changed);
      if (path.rfind("<LumoWalk>", 0) != 0) return;
      visited.push_back(path + " " + gdk_keyval_name(key));
      EXPECT_EQ(mods.empty(), key == GDK_KEY_h);
    });
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(madeAndKept(), 0u);
  }
}

// GTK keeps an installed parser with the property and runs it whenever a
// text for the setting arrives; the value it stores is the setting's value.
int parserRuns = 0;

TEST_F(CallbackOperations, AnInstalledPropertyParserRunsWheneverGtkParsesTheSetting) {
  GParamSpec* spec = g_param_spec_int("gtk-lumo-test-level", "", "", 0, 100, 0, G_PARAM_READWRITE);
  Gtk::settingsInstallPropertyParser(
      Lumo::Base::newGParamSpecFromPtr(spec),
      [](const Lumo::Base::GParamSpec& pspec, const Lumo::GLib::String& text, const Lumo::Base::GValue& value) {
        ++parserRuns;
        EXPECT_STREQ(g_param_spec_get_name(Lumo::Base::unsafeManagedPtrCastPtr(pspec)), "gtk-lumo-test-level");
        const std::string word = Lumo::Base::unsafeManagedPtrCastPtr(text)->str;
        if (word != "low" && word != "high") return false;
        g_value_set_int(Lumo::Base::unsafeManagedPtrCastPtr(value), word == "low" ? 10 : 90);
        return true;
      });
  EXPECT_EQ(madeAndKept(), 1u);  // the parser lives as long as the program

  GtkSettings* settings = gtk_settings_get_default();
  auto setText = [&](const char* text) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkSettingsValue setting{const_cast<char*>("test"), G_VALUE_INIT};
    g_value_init(&setting.value, G_TYPE_GSTRING);
    g_value_take_boxed(&setting.value, g_string_new(text));
    gtk_settings_set_property_value(settings, "gtk-lumo-test-level", &setting);
    g_value_unset(&setting.value);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gint level = -1;
    g_object_get(settings, "gtk-lumo-test-level", &level, nullptr);
    return level;
  };
  EXPECT_EQ(setText("high"), 90);
  EXPECT_EQ(setText("low"), 10);
  EXPECT_EQ(parserRuns, 2);
}

// A registered format's function, made by the caller, is run by GTK's
// deserializer; its GError reaches the caller of the deserializer, and GTK
// releases the pointer when the format is unregistered.
TEST_F(CallbackOperations, ADeserializeFormatBelongsToItsRegistration) {
  const auto buffer = Lumo::Base::newObject<Gtk::TextBuffer>(gtk_text_buffer_new(nullptr));
  GtkTextBuffer* cBuffer = Lumo::Base::unsafeManagedPtrCastPtr(buffer);
  auto function = Gtk::mk_TextBufferDeserializeFunc([](GtkTextBuffer*, GtkTextBuffer* content, GtkTextIter* iter,
                                                        const guint8* data, gsize length, gboolean, gpointer,
                                                        GError** error) -> gboolean {
    if (data[0] == '!') {
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "nothing to read");
      return FALSE;
    }
    gtk_text_buffer_insert(content, iter, reinterpret_cast<const char*>(data), static_cast<gint>(length));
    return TRUE;
  });
  const Lumo::Gdk::Atom format = Gtk::textBufferRegisterDeserializeFormat(buffer, "text/x-lumo-test", function);
  EXPECT_EQ(madeAndKept(), 1u);

  Gtk::textBufferDeserialize(buffer, buffer, format, Gtk::textBufferGetStartIter(buffer), {'h', 'i'});
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(cBuffer, &start, &end);
  char* text = gtk_text_buffer_get_text(cBuffer, &start, &end, FALSE);
  EXPECT_STREQ(text, "hi");
  g_free(text);
  try {
    Gtk::textBufferDeserialize(buffer, buffer, format, Gtk::textBufferGetStartIter(buffer), {'!'});
    ADD_FAILURE() << "no exception";
  } catch (const Lumo::Base::GError& e) {
    EXPECT_NE(std::string(e.what()).find("nothing to read"), std::string::npos);
  }

  Gtk::textBufferUnregisterDeserializeFormat(buffer, format);
  EXPECT_EQ(madeAndKept(), 0u);
}

// A plain C function of the deserializer's type, as a C program registers it.
gboolean deserializeAsText(GtkTextBuffer*, GtkTextBuffer* content, GtkTextIter* iter, const guint8* data,
                           gsize length, gboolean, gpointer, GError**) {
  gtk_text_buffer_insert(content, iter, reinterpret_cast<const char*>(data), static_cast<gint>(length));
  return TRUE;
}

// A plain C function registers as one made by the library does; GTK runs it,
// and the end of its registration, which has nothing to release, reports
// nothing, whether the format is unregistered or goes with its buffer.
TEST_F(CallbackOperations, APlainDeserializeFunctionIsRegisteredAndDroppedQuietly) {
  int reports = 0;
  int finalized = 0;
  const guint quiet = g_log_set_handler(
      nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
      [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) { ++*static_cast<int*>(count); }, &reports);
  for (const bool unregistered : {true, false}) {
    const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
    g_object_weak_ref(G_OBJECT(Lumo::Base::unsafeManagedPtrCastPtr(buffer)), [](gpointer gone, ::GObject*) {
      ++*static_cast<int*>(gone);
    }, &finalized);
    const Lumo::Gdk::Atom format =
        Gtk::textBufferRegisterDeserializeFormat(buffer, "text/x-lumo-plain", &deserializeAsText);
    Gtk::textBufferDeserialize(buffer, buffer, format, Gtk::textBufferGetStartIter(buffer), {'o', 'k'});
    EXPECT_EQ(Gtk::getTextBufferText(buffer).value_or(""), "ok");
    if (unregistered) Gtk::textBufferUnregisterDeserializeFormat(buffer, format);
  }
  g_log_remove_handler(nullptr, quiet);
  EXPECT_EQ(finalized, 2) << "a buffer outlived its wrapper";
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(madeAndKept(), 0u);
}

// Builder signals: GTK hands each signal of the description to the connect
// function of the call, which is released when the call returns.
TEST_F(CallbackOperations, BuilderSignalsReachTheConnectFunction) {
  const auto builder = Gtk::builderNewFromString(R"(<interface>
      <object class="GtkButton" id="button"><signal name="clicked" handler="onClicked"/></object>
      <object class="GtkEntry" id="entry">
        <signal name="activate" handler="onActivate" object="button" swapped="yes" after="yes"/>
      </object>
    </interface>)", -1);
  // "signal handler [to the button] flags...", in the order of the signal names.
  std::map<std::string, std::string> connections;
  const auto button = Gtk::builderGetObject(builder, "button");
  Gtk::builderConnectSignalsFull(builder, [&](const Gtk::Builder& from, const Lumo::GObject::Object&,
                                              const std::string& signal, const std::string& handler,
                                              const std::optional<Lumo::GObject::Object>& connectObject,
                                              const std::vector<Lumo::GObject::ConnectFlags>& flags) {
    EXPECT_TRUE(from == builder);
    std::string& text = connections[signal];
    text = handler + (connectObject == button ? " to button" : "");
    for (const auto& flag : flags) {
      if (flag == Lumo::GObject::ConnectFlagsAfter) text += " after";
      if (flag == Lumo::GObject::ConnectFlagsSwapped) text += " swapped";
    }
  });
  EXPECT_EQ(madeAndKept(), 0u);
  const std::map<std::string, std::string> expected = {
      {"activate", "onActivate to button after swapped"},
      {"clicked", "onClicked"},
  };
  EXPECT_EQ(connections, expected);
}

// A widget class made from a template whose button's "clicked" names the
// handler "onClicked"; `bind` declares how the class answers that name.
GType templateClass(const char* name, void (*bind)(GtkWidgetClass*)) {
  struct Template {
    std::string ui;
    void (*bind)(GtkWidgetClass*);
  };
  auto* t = new Template{std::string(R"(<interface><template class=")") + name + R"(" parent="GtkBin">
      <child><object class="GtkButton" id="button"><signal name="clicked" handler="onClicked"/></object></child>
    </template></interface>)", bind};
  GTypeInfo info{};
  info.class_size = sizeof(GtkBinClass);
  info.class_init = [](gpointer klass, gpointer data) {
    const auto* t = static_cast<const Template*>(data);
    GBytes* bytes = g_bytes_new_static(t->ui.data(), t->ui.size());
    gtk_widget_class_set_template(GTK_WIDGET_CLASS(klass), bytes);
    g_bytes_unref(bytes);
    t->bind(GTK_WIDGET_CLASS(klass));
  };
  info.class_data = t;  // the class's for the program
  info.instance_size = sizeof(GtkBin);
  info.instance_init = [](GTypeInstance* instance, gpointer) { gtk_widget_init_template(GTK_WIDGET(instance)); };
  return g_type_register_static(GTK_TYPE_BIN, name, &info, GTypeFlags{});
}

// Makes an instance of a template class and clicks its button.
void makeAndClick(GType type) {
  GtkWidget* widget = GTK_WIDGET(g_object_ref_sink(g_object_new(type, nullptr)));
  gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(widget))));
  g_object_unref(widget);
}

std::vector<std::string> connected;
int clicks = 0;

// A class's connect function is asked for the template's signals each time an
// instance is made; a bound template callback runs on every emission. GTK
// keeps both with the class, for the program.
TEST_F(CallbackOperations, TemplateSignalsReachTheClassesHandlers) {
  const GType connecting = templateClass("LumoConnectFuncTest", [](GtkWidgetClass* klass) {
    Gtk::widgetClassSetConnectFunc(
        Lumo::Base::viewPtr<Gtk::WidgetClass>(klass),
        [](const Gtk::Builder&, const Lumo::GObject::Object& object, const std::string& signal,
           const std::string& handler, const std::optional<Lumo::GObject::Object>&,
           const std::vector<Lumo::GObject::ConnectFlags>&) {
          connected.push_back(std::string(G_OBJECT_TYPE_NAME(Lumo::Base::unsafeManagedPtrCastPtr(object))) + "::" +
                              signal + " -> " + handler);
        });
  });
  const GType binding = templateClass("LumoTemplateCallbackTest", [](GtkWidgetClass* klass) {
    Gtk::widgetClassBindTemplateCallbackFull(Lumo::Base::viewPtr<Gtk::WidgetClass>(klass), "onClicked",
                                             [] { ++clicks; });
  });
  for (int i = 0; i < 3; ++i) {
    makeAndClick(connecting);
    makeAndClick(binding);
  }
  EXPECT_EQ(connected, (std::vector<std::string>(3, "GtkButton::clicked -> onClicked")));
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(madeAndKept(), 2u);
}

// A function given to GTK that lets an exception out ends the program with a
// report led by the operation it was given to, as a signal's handler's is by
// its connector, the exception and its call chain after: a handler cell run
// within the call (a walk) and one GTK keeps (a column's cell data
// function), and a function with a C pointer of its own (the accel map's).
using CallbackOperationsDeathTest = CallbackOperations;

TEST_F(CallbackOperationsDeathTest, AFunctionsReportLeadsWithTheOperationItWasGivenTo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto refuse = [] { Gtk::labelSetText(Gtk::labelNew(""), "caf\xe9"); };
  struct Case {
    const char* operation;
    std::function<void()> run;
    const char* entry;
  };
  const Case cases[] = {
      {"treeModelForeach",
       [&] {
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
         Gtk::listStoreAppend(store);
         Gtk::treeModelForeach(store, [&](const auto&, const auto&, const auto&) {
           refuse();
           return true;
         });
       },
       "lumo_gtk_Lumo_Gtk_Callbacks_run_TreeModelForeachFunc"},
      {"treeViewColumnSetCellDataFunc",
       [&] {
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
         const Gtk::TreeIter row = Gtk::listStoreAppend(store);
         const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
         const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
         Gtk::treeViewColumnPackStart(column, renderer, true);
         Gtk::treeViewColumnSetCellDataFunc(column, renderer,
                                            [&](const auto&, const auto&, const auto&, const auto&) { refuse(); });
         Gtk::treeViewColumnCellSetCellData(column, store, row, false, false);
       },
       "lumo_gtk_Lumo_Gtk_Callbacks_run_TreeCellDataFunc"},
      {"accelMapForeach",
       [&] {
         Gtk::accelMapAddEntry("<LumoReport>/File/Save", GDK_KEY_s, {});
         Gtk::accelMapForeach(nullptr, [&](gpointer, const std::string&, std::uint32_t,
                                           const std::vector<Lumo::Gdk::ModifierType>&, bool) { refuse(); });
       },
       "lumo_gtk_Lumo_Gtk_Callbacks_mk_AccelMapForeach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_DEATH(c.run(), "(^|\n)[^:\n]+: " + std::string(c.operation) +
                              "'s function: labelSetText: the text is not UTF-8[^\n]* \\(Lumo::Base::Error, uncaught "
                              "in C callback " + c.entry + "\\)\n(  [^\n]*\n)*  labelSetText, called at ");
  }
}

}  // namespace
