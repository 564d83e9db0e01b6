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

namespace {

// The signals whose handlers are told a row, and the C form GLib calls a
// handler of each in: the instance (or, swapped, the data) first, the two
// pointers the signal tells, the data (or the instance) last.
struct RowSignal {
  const char* name;
  bool views;    // the view's, or else the store's
  bool answers;  // its handler answers with a gboolean
};
constexpr RowSignal rowSignals[] = {
    {"test-expand-row", true, true}, {"row-expanded", true, false},        {"test-collapse-row", true, true},
    {"row-collapsed", true, false},  {"row-changed", false, false}, {"row-has-child-toggled", false, false},
};

// What the handler's runs were: 'i' for a run given the instance first, 'd'
// for one given the data first ('?' for neither), each nested run between
// parentheses; and what it does at its next run, given the signal's two
// pointers as it was.
struct HandlerRuns {
  std::string trace;
  ::GObject* instance = nullptr;
  gpointer data = nullptr;
  std::function<void(gpointer, gpointer)> next;
  int depth = 0;
} runs;

void toldRow(gpointer first, gpointer told, gpointer alsoTold, gpointer) {
  if (runs.depth > 0) runs.trace += '(';
  runs.trace += first == runs.instance ? 'i' : first == runs.data ? 'd' : '?';
  ++runs.depth;
  if (auto next = std::exchange(runs.next, nullptr)) next(told, alsoTold);
  --runs.depth;
  if (runs.depth > 0) runs.trace += ')';
}

gboolean askedRow(gpointer first, gpointer told, gpointer alsoTold, gpointer last) {
  toldRow(first, told, alsoTold, last);
  return FALSE;
}

// The program's other handler, before the builder's, which lets the
// emission go on.
void toldBeside() {}
gboolean askedBeside() { return FALSE; }

// A tree store whose first row has a child and whose second has none, a
// view of it and a list store the description may name; the handler of
// `signal` given with gtk_builder_add_callback_symbol, its signals connected
// by the library or by GTK, alone or after a handler of the program's in C.
struct RowProbe {
  const RowSignal& signal;
  GtkBuilder* c;
  GtkTreeStore* store;
  GtkTreeView* view;
  ::GObject* instance;
  guint id;
  gpointer data;
  gulong handler = 0;
  int given = 0;

  RowProbe(const RowSignal& s, Connector connector, const std::string& flags, bool alone)
      : signal(s), c(gtk_builder_new()), store(nullptr), view(nullptr), instance(nullptr), id(0), data(nullptr) {
    const std::string element = "<signal name=\"" + std::string(s.name) + "\" handler=\"onRow\" " + flags + "/>";
    const std::string description =
        "<interface><object class=\"GtkTreeStore\" id=\"store\"><columns><column type=\"gchararray\"/></columns>" +
        (s.views ? std::string() : element) +
        "</object><object class=\"GtkListStore\" id=\"named\"><columns><column type=\"gchararray\"/></columns>"
        "</object><object class=\"GtkTreeView\" id=\"view\"><property name=\"model\">store</property>" +
        (s.views ? element : std::string()) + "</object></interface>";
    gtk_builder_add_from_string(c, description.c_str(), -1, nullptr);
    store = GTK_TREE_STORE(gtk_builder_get_object(c, "store"));
    view = GTK_TREE_VIEW(gtk_builder_get_object(c, "view"));
    instance = s.views ? G_OBJECT(view) : G_OBJECT(store);
    id = g_signal_lookup(s.name, s.views ? GTK_TYPE_TREE_VIEW : GTK_TYPE_TREE_MODEL);
    GtkTreeIter top, child;
    gtk_tree_store_insert_with_values(store, &top, nullptr, -1, 0, "top", -1);
    gtk_tree_store_insert_with_values(store, &child, &top, -1, 0, "child", -1);
    gtk_tree_store_insert_with_values(store, &top, nullptr, -1, 0, "second", -1);
    gtk_builder_add_callback_symbol(c, "onRow", s.answers ? G_CALLBACK(askedRow) : G_CALLBACK(toldRow));
    data = flags.find("object") != std::string::npos ? static_cast<gpointer>(gtk_builder_get_object(c, "named"))
                                                     : static_cast<gpointer>(&given);
    if (!alone) g_signal_connect(instance, s.name, s.answers ? G_CALLBACK(askedBeside) : G_CALLBACK(toldBeside), nullptr);
    if (connector == Connector::Library) {
      Gtk::builderConnectSignals(lb::refObject<Gtk::Builder>(c), &given);
    } else {
      gtk_builder_connect_signals(c, &given);
    }
    handler = g_signal_handler_find(instance, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), id, 0,
                                    nullptr, nullptr, data);
    runs = HandlerRuns{{}, instance, data, nullptr, 0};
  }
  ~RowProbe() {
    runs = HandlerRuns{};
    g_object_unref(c);
  }
  RowProbe(const RowProbe&) = delete;
  RowProbe& operator=(const RowProbe&) = delete;

  // The signal emitted by GTK's own calls: the handler's runs.
  std::string emit() {
    runs.trace.clear();
    GtkTreePath* path = gtk_tree_path_new_first();
    GtkTreeIter row;
    if (signal.views) {
      gtk_tree_view_expand_row(view, path, FALSE);
      gtk_tree_view_collapse_row(view, path);
    } else if (std::string(signal.name) == "row-changed") {
      gtk_tree_model_get_iter(GTK_TREE_MODEL(store), &row, path);
      gtk_tree_store_set(store, &row, 0, "changed", -1);
    } else {
      GtkTreeIter second, child;
      gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store), &second, nullptr, 1);
      gtk_tree_store_append(store, &child, &second);
      gtk_tree_store_remove(store, &child);
    }
    gtk_tree_path_free(path);
    return runs.trace;
  }

  // The same signal emitted again from inside the handler's run, with the
  // two pointers it was told.
  void emitAgain(gpointer told, gpointer alsoTold) const {
    gboolean answer = FALSE;
    if (signal.answers) {
      g_signal_emit(instance, id, 0, told, alsoTold, &answer);
    } else {
      g_signal_emit(instance, id, 0, told, alsoTold);
    }
  }

  gpointer func() const { return reinterpret_cast<gpointer>(signal.answers ? G_CALLBACK(askedRow) : G_CALLBACK(toldRow)); }

  std::string foundByFunction(gpointer with = nullptr) const {
    const gulong found = g_signal_handler_find(
        instance, GSignalMatchType(G_SIGNAL_MATCH_FUNC | (with != nullptr ? G_SIGNAL_MATCH_DATA : 0)), 0, 0, nullptr,
        func(), with);
    return found == 0 ? "none" : found == handler ? "found" : "another";
  }
};

// What the handler asks of GLib from inside its run (at its first run in
// the emission), and what GLib answers: the handler's runs, then what it
// was told.
struct InsideWay {
  const char* what;
  std::function<std::string(RowProbe&)> ask;
};

std::string askedInside(RowProbe& p, const std::function<std::string()>& ask) {
  std::string answer = "not run";
  runs.next = [&](gpointer, gpointer) { answer = ask(); };
  return p.emit() + " " + answer;
}

const std::vector<InsideWay>& insideWays() {
  static const std::vector<InsideWay> all = {
      {"found by function", [](RowProbe& p) { return askedInside(p, [&] { return p.foundByFunction(); }); }},
      {"found by function and data", [](RowProbe& p) { return askedInside(p, [&] { return p.foundByFunction(p.data); }); }},
      {"blocked by function",
       [](RowProbe& p) {
         return askedInside(p, [&] { return std::to_string(g_signal_handlers_block_by_func(p.instance, p.func(), p.data)); });
       }},
      {"blocked: not run", [](RowProbe& p) { return p.emit(); }},
      {"blocked: found by function", [](RowProbe& p) { return p.foundByFunction(); }},
      {"unblocked by function",
       [](RowProbe& p) { return std::to_string(g_signal_handlers_unblock_by_func(p.instance, p.func(), p.data)); }},
      {"found by function in a run of its closure inside its run, and after it",
       [](RowProbe& p) {
         std::string nested = "not run";
         std::string after;
         runs.next = [&](gpointer told, gpointer alsoTold) {
           runs.next = [&](gpointer, gpointer) { nested = p.foundByFunction(); };
           p.emitAgain(told, alsoTold);
           after = p.foundByFunction(p.data);
         };
         return p.emit() + " " + nested + " " + after;
       }},
      {"disconnected by function",
       [](RowProbe& p) {
         return askedInside(p, [&] {
           const guint count = g_signal_handlers_disconnect_by_func(p.instance, p.func(), p.data);
           return std::to_string(count) + (g_signal_handler_is_connected(p.instance, p.handler) ? " connected" : " gone") +
                  " " + p.foundByFunction();
         });
       }},
      {"disconnected: not run", [](RowProbe& p) { return p.emit(); }},
      {"disconnected: not found", [](RowProbe& p) { return p.foundByFunction(); }},
  };
  return all;
}

std::vector<std::string> answersInside(const RowSignal& s, Connector connector, const std::string& flags, bool alone) {
  RowProbe probe(s, connector, flags, alone);
  std::vector<std::string> got;
  for (const InsideWay& way : insideWays()) got.push_back(way.what + std::string(": ") + way.ask(probe));
  return got;
}

}  // namespace

// From inside its own run, a handler of each signal that tells a row finds,
// blocks and disconnects itself by its function as GTK's connection has it,
// in a run of its closure nested in its own too: GLib's one handler of an
// emission (which GLib runs from the emission's own arguments) and one among
// others, for each of the description's flags.
TEST(BuilderFunctions, AHandlerOfARowSignalFindsBlocksAndDisconnectsItselfByItsFunctionInsideItsRun) {
  for (const RowSignal& s : rowSignals) {
    for (const bool alone : {true, false}) {
      for (const char* flags : {"", "after=\"yes\"", "swapped=\"yes\"", "object=\"named\"",
                                "object=\"named\" swapped=\"yes\""}) {
        SCOPED_TRACE(std::string(s.name) + (alone ? ", alone, " : ", after a handler in C, ") + flags);
        const std::vector<std::string> c = answersInside(s, Connector::Gtk, flags, alone);
        // A named object swaps the handler's arguments unless the
        // description says otherwise.
        const bool swapped = std::string(flags).find("swapped") != std::string::npos ||
                             std::string(flags).find("object") != std::string::npos;
        const std::string run = swapped ? "d" : "i";
        // C's own answers, as GLib documents them (a model's
        // "row-has-child-toggled" runs twice: the child added, then removed).
        const std::string runs = std::string(s.name) == "row-has-child-toggled" ? run + run : run;
        const std::string rest = runs.substr(1);
        const std::vector<std::string> expected = {
            "found by function: " + runs + " found",
            "found by function and data: " + runs + " found",
            "blocked by function: " + run + " 1",
            "blocked: not run: ",
            "blocked: found by function: found",
            "unblocked by function: 1",
            "found by function in a run of its closure inside its run, and after it: " + run + "(" + run + ")" + rest +
                " found found",
            "disconnected by function: " + run + " 1 gone none",
            "disconnected: not run: ",
            "disconnected: not found: none",
        };
        ASSERT_EQ(c, expected);
        EXPECT_EQ(answersInside(s, Connector::Library, flags, alone), c);
      }
    }
  }
}
