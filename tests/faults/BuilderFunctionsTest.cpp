// The handlers builderConnectSignals connects are the program's in every
// way GLib offers: found, blocked, unblocked and disconnected by their
// function and data, and run in their place among the program's other
// handlers, exactly as GTK's own gtk_builder_connect_signals leaves them,
// whatever the description's flags, for the handler given with
// builderAddCallbackSymbol and for one GTK finds among the program's
// symbols. And what a builder's handler of a store's row signal, a combo
// box's or a selection's "changed" calls is judged as in the same handler
// connected through the library: refused where the same program in C
// breaks under valgrind, taken where C is clean.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// What the handlers ran, in order: 'b' the builder's, 'A' and 'B' the
// program's C handlers connected before and after the builder's.
std::string trace;
// What the builder's handler does besides.
std::function<void()> inside;

void heardByBuilder() {
  trace += 'b';
  if (inside) inside();
}

}  // namespace

// The builder's handler as a C program exports it, found by GTK among the
// program's symbols (the test is linked with its symbols exported).
extern "C" __attribute__((visibility("default"))) void lumoBuilderFunctionsOnSignal() { heardByBuilder(); }

namespace {

extern "C" void programBefore() { trace += 'A'; }
extern "C" void programAfter() { trace += 'B'; }

// Where the handler comes from: the program's builderAddCallbackSymbol, or
// the program's own exported symbol.
enum class Given { CallbackSymbol, ProgramSymbol };

// Who connects the builder's signals: the library, or GTK itself as a C
// program does (the library is then nowhere).
enum class Connector { Library, Gtk };

// A tree view of a tree store with a row that has a child, and a list
// store: the handler is one of the view's "row-expanded" or of the list's
// "row-deleted".
std::string describedWith(bool viewsSignal, const std::string& handler, const std::string& flags) {
  const std::string signal =
      "<signal name=\"" + std::string(viewsSignal ? "row-expanded" : "row-deleted") + "\" handler=\"" + handler +
      "\" " + flags + "/>";
  return R"(<interface>
  <object class="GtkTreeStore" id="store"><columns><column type="gchararray"/></columns></object>
  <object class="GtkListStore" id="list"><columns><column type="gchararray"/></columns>)" +
         (viewsSignal ? std::string() : signal) + R"(</object>
  <object class="GtkTreeView" id="view"><property name="model">store</property>)" +
         (viewsSignal ? signal : std::string()) + R"(</object>
</interface>)";
}

struct Probe {
  Gtk::Builder builder;
  GtkBuilder* c = GTK_BUILDER(cOf(builder));
  bool viewsSignal;
  ::GObject* instance;
  guint signal;
  GCallback function;
  gpointer data;  // what the closure holds: the program's data, or the object named
  int given = 0;

  Probe(bool views, Given source, Connector connector, const std::string& flags)
      : builder(Gtk::builderNewFromString(
            describedWith(views, source == Given::CallbackSymbol ? "onSignal" : "lumoBuilderFunctionsOnSignal",
                          flags),
            -1)),
        viewsSignal(views), instance(gtk_builder_get_object(c, views ? "view" : "list")),
        signal(g_signal_lookup(views ? "row-expanded" : "row-deleted",
                               views ? GTK_TYPE_TREE_VIEW : GTK_TYPE_TREE_MODEL)),
        function(nullptr), data(nullptr) {
    GtkTreeStore* store = GTK_TREE_STORE(gtk_builder_get_object(c, "store"));
    GtkTreeIter top, child;
    gtk_tree_store_insert_with_values(store, &top, nullptr, -1, 0, "top", -1);
    gtk_tree_store_insert_with_values(store, &child, &top, -1, 0, "child", -1);
    if (source == Given::CallbackSymbol) {
      Gtk::builderAddCallbackSymbol(builder, "onSignal", [] { heardByBuilder(); });
      function = gtk_builder_lookup_callback_symbol(c, "onSignal");
    } else {
      function = reinterpret_cast<GCallback>(&lumoBuilderFunctionsOnSignal);
    }
    data = flags.find("object") != std::string::npos ? static_cast<gpointer>(store) : static_cast<gpointer>(&given);
    g_signal_connect(instance, views ? "row-expanded" : "row-deleted", G_CALLBACK(programBefore), nullptr);
    if (connector == Connector::Library) {
      Gtk::builderConnectSignals(builder, &given);
    } else {
      gtk_builder_connect_signals(c, &given);
    }
    g_signal_connect(instance, views ? "row-expanded" : "row-deleted", G_CALLBACK(programAfter), nullptr);
  }

  // The signal emitted once, by GTK's own calls: what ran.
  std::string emit() {
    trace.clear();
    if (viewsSignal) {
      GtkTreePath* path = gtk_tree_path_new_first();
      gtk_tree_view_expand_row(GTK_TREE_VIEW(instance), path, FALSE);
      gtk_tree_view_collapse_row(GTK_TREE_VIEW(instance), path);
      gtk_tree_path_free(path);
    } else {
      GtkTreeIter row;
      gtk_list_store_insert_with_values(GTK_LIST_STORE(instance), &row, -1, 0, "row", -1);
      gtk_list_store_remove(GTK_LIST_STORE(instance), &row);
    }
    return trace;
  }

  // The function as GLib's matching takes it.
  gpointer func() const { return reinterpret_cast<gpointer>(function); }

  gulong byFunction(GSignalMatchType also = GSignalMatchType(0), gpointer with = nullptr) const {
    return g_signal_handler_find(instance, GSignalMatchType(G_SIGNAL_MATCH_FUNC | also), 0, 0, nullptr,
                                 func(), with);
  }
};

// One step of what a C program asks of GLib about the handler, and what it
// answers (a count, an id's being found or connected, the handlers run).
struct Way {
  const char* what;
  std::function<std::string(Probe&)> ask;
};

std::string number(gulong n) { return std::to_string(n); }

const std::vector<Way>& ways() {
  static const std::vector<Way> all = {
      {"the handlers run in their order", [](Probe& p) { return p.emit(); }},
      {"found by function", [](Probe& p) { return std::string(p.byFunction() != 0 ? "found" : "none"); }},
      {"found by function and data",
       [](Probe& p) {
         const gulong id = p.byFunction(G_SIGNAL_MATCH_DATA, p.data);
         return std::string(id != 0 && id == p.byFunction() ? "found" : "none");
       }},
      {"found by function, signal and data",
       [](Probe& p) {
         const gulong id = g_signal_handler_find(
             p.instance, GSignalMatchType(G_SIGNAL_MATCH_FUNC | G_SIGNAL_MATCH_DATA | G_SIGNAL_MATCH_ID), p.signal,
             0, nullptr, p.func(), p.data);
         return std::string(id != 0 && g_signal_handler_is_connected(p.instance, id) ? "found" : "none");
       }},
      {"not found by function with other data",
       [](Probe& p) { return std::string(p.byFunction(G_SIGNAL_MATCH_DATA, &p.viewsSignal) != 0 ? "found" : "none"); }},
      {"blocked by function",
       [](Probe& p) { return number(g_signal_handlers_block_by_func(p.instance, p.func(), p.data)); }},
      {"blocked: the others run", [](Probe& p) { return p.emit(); }},
      {"blocked: pending only when blocked ones count",
       [](Probe& p) {
         return std::string(g_signal_has_handler_pending(p.instance, p.signal, 0, TRUE) ? "pending" : "none") + "/" +
                (g_signal_handler_find(p.instance, GSignalMatchType(G_SIGNAL_MATCH_FUNC | G_SIGNAL_MATCH_UNBLOCKED),
                                       0, 0, nullptr, p.func(), nullptr) != 0
                     ? "unblocked"
                     : "blocked");
       }},
      {"unblocked by function",
       [](Probe& p) { return number(g_signal_handlers_unblock_by_func(p.instance, p.func(), p.data)); }},
      {"unblocked: it runs again", [](Probe& p) { return p.emit(); }},
      {"disconnected by function",
       [](Probe& p) {
         const gulong id = p.byFunction();
         const guint count = g_signal_handlers_disconnect_by_func(p.instance, p.func(), p.data);
         return number(count) + (g_signal_handler_is_connected(p.instance, id) ? " connected" : " gone");
       }},
      {"disconnected: the others run", [](Probe& p) { return p.emit(); }},
      {"disconnected: no longer found", [](Probe& p) { return std::string(p.byFunction() != 0 ? "found" : "none"); }},
  };
  return all;
}

std::vector<std::string> answers(bool views, Given source, Connector connector, const std::string& flags) {
  Probe probe(views, source, connector, flags);
  std::vector<std::string> got;
  for (const Way& way : ways()) got.push_back(way.ask(probe));
  return got;
}

}  // namespace

// Each way, for a view's expansion signal and a store's row signal, for
// each of the description's flags and both sources of the handler: the
// answers GTK's own connection gives, which are those of C's handlers.
TEST(BuilderFunctions, AHandlerIsFoundBlockedAndDisconnectedByItsFunctionAsGtkConnectsIt) {
  for (const bool views : {true, false}) {
    for (const Given source : {Given::CallbackSymbol, Given::ProgramSymbol}) {
      for (const char* flags : {"", "after=\"yes\"", "swapped=\"yes\"", "object=\"store\"",
                                "object=\"store\" swapped=\"yes\"", "object=\"store\" after=\"yes\""}) {
        SCOPED_TRACE(std::string(views ? "the view's \"row-expanded\"" : "the list's \"row-deleted\"") + ", " +
                     (source == Given::CallbackSymbol ? "a callback symbol" : "the program's symbol") + ", " +
                     flags);
        const bool after = std::string(flags).find("after") != std::string::npos;
        const std::vector<std::string> c = answers(views, source, Connector::Gtk, flags);
        // C's own answers, as GLib documents them.
        const std::vector<std::string> expected = {
            after ? "ABb" : "AbB", "found", "found", "found", "none", "1", "AB", "pending/blocked", "1",
            after ? "ABb" : "AbB", "1 gone", "AB", "none"};
        ASSERT_EQ(c, expected);
        EXPECT_EQ(answers(views, source, Connector::Library, flags), c);
      }
    }
  }
}

// The object a description names for a handler holds the connection as in
// GTK's: the object is held for each run of the handler, and the connection
// ends as the object goes, inside the handler's run too.
TEST(BuilderFunctions, AHandlerOfANamedObjectEndsWithItAsGtkConnectsIt) {
  for (const Connector connector : {Connector::Gtk, Connector::Library}) {
    SCOPED_TRACE(connector == Connector::Gtk ? "GTK's connection" : "the library's");
    const std::string description = R"(<interface>
  <object class="GtkListStore" id="list"><columns><column type="gchararray"/></columns>
    <signal name="row-deleted" handler="onSignal" object="named"/></object>
  <object class="GtkListStore" id="named"><columns><column type="gchararray"/></columns></object>
</interface>)";
    const Gtk::Builder builder = Gtk::builderNewFromString(description, -1);
    GtkBuilder* c = GTK_BUILDER(cOf(builder));
    Gtk::builderAddCallbackSymbol(builder, "onSignal", [] { heardByBuilder(); });
    GtkListStore* list = GTK_LIST_STORE(gtk_builder_get_object(c, "list"));
    ::GObject* named = gtk_builder_get_object(c, "named");
    if (connector == Connector::Library) {
      Gtk::builderConnectSignals(builder, nullptr);
    } else {
      gtk_builder_connect_signals(c, nullptr);
    }
    const auto emit = [&] {
      trace.clear();
      GtkTreeIter row;
      gtk_list_store_insert_with_values(list, &row, -1, 0, "row", -1);
      gtk_list_store_remove(list, &row);
      return trace;
    };
    const unsigned references = refCount(named);
    unsigned held = 0;
    inside = [&] { held = refCount(named); };
    EXPECT_EQ(emit(), "b");
    EXPECT_EQ(held, references + 1);
    EXPECT_EQ(refCount(named), references);
    inside = [&] {
      inside = nullptr;
      g_object_run_dispose(named);
    };
    EXPECT_EQ(emit(), "b");
    EXPECT_EQ(refCount(named), references);
    EXPECT_EQ(emit(), "");
    EXPECT_EQ(g_signal_handler_find(list, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, named), 0u);
  }
}
