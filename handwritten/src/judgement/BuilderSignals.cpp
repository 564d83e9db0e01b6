// A builder's signals connected through the binding: each handler is the
// program's own closure in GLib's lists, as GTK would connect it, and its
// runs are heard as those of a handler connected through the binding are.

#include <dlfcn.h>
#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/PageTold.hpp"
#include "Lumo/Gtk/RowTold.hpp"
#include "ReorderTold.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// What the judgement is told of a run of a builder's handler, as of one of
// a handler the binding connected to the same signal: every run is the
// handler's, and those of a few signals tell more.
enum class Told : std::uint8_t {
  Run,        // that the handler runs
  Known,      // and its connection, by which the store's judgement asks who has heard
  Expansion,  // and the view's row at the moment of its walk (ExpansionHeard)
  Row,        // and its connection and the store's row told (RowTold)
  Page,       // and the notebook's page told (PageTold)
  Reordered,  // and its connection and the store's level reordered (ReorderTold)
};

// One connection of a builder's handler, kept with its closure: the run of
// the handler is entered by it, and its connection known by it.
struct BuilderConnection {
  ::GObject* instance = nullptr;
  gulong id = 0;
  Told told = Told::Run;
  Moment moment{};              // Expansion
  RunKind signal = "row-changed";  // Row, Page: the run of the signal, as RowTold and PageTold take it
  // The object the description names for the handler, which holds the
  // connection while it lives, until it goes (nullptr: none, or gone).
  ::GObject* object = nullptr;
  GClosure* closure = nullptr;
  GCallback handler = nullptr;  // the program's function, the closure's callback
  // What hears the row for the program's function in each run (one of the
  // forms of hearArguments), or nullptr: the signal tells nothing more.
  GCallback hearer = nullptr;
};

// What a signal of `instance` tells, by its id.
struct SignalTold {
  Told told = Told::Run;
  Moment moment{};
  RunKind signal = "row-changed";
};

SignalTold toldOf(::GObject* instance, guint id) {
  static const struct {
    GType type;
    const char* name;
    Told told;
    Moment moment;
    RunKind run = "row-changed";  // Row, Page: the run of a handler of the signal
  } signals[] = {
      {GTK_TYPE_TREE_VIEW, "test-expand-row", Told::Expansion, Moment::BeforeExpand},
      {GTK_TYPE_TREE_VIEW, "row-expanded", Told::Expansion, Moment::Expanded},
      {GTK_TYPE_TREE_VIEW, "test-collapse-row", Told::Expansion, Moment::BeforeCollapse},
      {GTK_TYPE_TREE_VIEW, "row-collapsed", Told::Expansion, Moment::Collapsed},
      {GTK_TYPE_TREE_MODEL, "row-changed", Told::Row, {}},
      {GTK_TYPE_TREE_MODEL, "row-has-child-toggled", Told::Row, {}, "row-has-child-toggled"},
      {GTK_TYPE_TREE_MODEL, "row-inserted", Told::Known, {}},
      {GTK_TYPE_TREE_MODEL, "row-deleted", Told::Known, {}},
      {GTK_TYPE_TREE_MODEL, "rows-reordered", Told::Reordered, {}},
      {GTK_TYPE_COMBO_BOX, "changed", Told::Known, {}},
      {GTK_TYPE_TREE_SELECTION, "changed", Told::Known, {}},
      {GTK_TYPE_ICON_VIEW, "selection-changed", Told::Known, {}},
      {GTK_TYPE_NOTEBOOK, "switch-page", Told::Page, {}, "switch-page"},
      {GTK_TYPE_NOTEBOOK, "page-added", Told::Page, {}, "page-added"},
  };
  for (const auto& s : signals) {
    if (!g_type_is_a(G_OBJECT_TYPE(instance), s.type)) continue;
    if (g_signal_lookup(s.name, s.type) == id) return {s.told, s.moment, s.run};
  }
  return {};
}

// The handlers' runs under way on this thread, the innermost last: GLib
// runs a closure's guards before and after each of its runs, nested as
// the runs are (a run of a closure inside its own run has none). The
// frames are kept for the next runs, so that a run allocates nothing.
struct HandlerFrame {
  Lumo::Base::HandlerRun run{};
  ::GObject* held = nullptr;  // the named object, held for the run
  // The connection whose closure calls hearArguments next, in place of
  // the program's function (nullptr: none).
  BuilderConnection* hearing = nullptr;
  std::optional<ExpansionHeard> expansion;
  std::optional<RowTold> row;
  std::optional<PageTold> page;
  std::optional<ReorderTold> reordered;
};
struct HandlerFrames {
  std::vector<std::unique_ptr<HandlerFrame>> frames;
  std::size_t depth = 0;
};

void setCallback(GClosure* closure, GCallback callback) {
  reinterpret_cast<GCClosure*>(closure)->callback = reinterpret_cast<gpointer>(callback);
}

// Entered as the binding's marshaller enters a cell's run. GLib tells a
// closure's guards nothing of the emission's arguments, and the signal's
// marshaller hands them to the closure's callback alone, read as it calls
// it: for the one call that follows, the callback is the binding's
// hearArguments, which puts the program's function back before anything
// else runs, so that GLib's matching by function (and the program's, from
// its handler's code on) finds the program's function in the closure. A
// run of the closure inside its own run has no guards, and calls the
// program's function at once.
void enterRun(gpointer data, GClosure* closure) {
  auto* connection = static_cast<BuilderConnection*>(data);
  HandlerFrames& stack = Runs::perThread<HandlerFrames>();
  if (stack.depth == stack.frames.size()) stack.frames.push_back(std::make_unique<HandlerFrame>());
  HandlerFrame& frame = *stack.frames[stack.depth++];
  // The named object lives at least as long as the handler's run, as
  // GLib's closure of an object keeps it.
  if (connection->object != nullptr) frame.held = static_cast<::GObject*>(g_object_ref(connection->object));
  Lumo::Base::enterHandlerRun(frame.run, connection);
  if (connection->hearer == nullptr) return;
  frame.hearing = connection;
  setCallback(closure, connection->hearer);
}

// The marshaller calls the closure's callback: the program's function is
// the callback again, and what the signal tells is made of the arguments
// it is given, those GLib gives every handler of the emission.
BuilderConnection* hearRow(gpointer row, gpointer path, const HandlerFrame** heard = nullptr) {
  HandlerFrames& stack = Runs::perThread<HandlerFrames>();
  HandlerFrame& frame = *stack.frames[stack.depth - 1];
  if (heard != nullptr) *heard = &frame;
  BuilderConnection* connection = std::exchange(frame.hearing, nullptr);
  setCallback(connection->closure, connection->handler);
  if (connection->told == Told::Expansion) {
    frame.expansion.emplace(reinterpret_cast<GtkTreeView*>(connection->instance), static_cast<GtkTreeIter*>(row),
                            static_cast<GtkTreePath*>(path), connection->moment, connection);
    // hearArguments reads the answer to "test-collapse-row" as it returns.
    if (connection->moment == Moment::BeforeCollapse) frame.expansion->seesAnswer();
    Runs::noteHeardHandler(connection->instance, connection, connection->id);
  } else if (connection->told == Told::Page) {
    frame.page.emplace(reinterpret_cast<GtkNotebook*>(connection->instance), static_cast<GtkWidget*>(row),
                       connection->signal);
  } else {
    frame.row.emplace(reinterpret_cast<GtkTreeModel*>(connection->instance), static_cast<GtkTreeIter*>(row),
                      connection->signal);
  }
  return connection;
}

// The closure's callback for one run, of the program's function's C form:
// the instance and the data (swapped or not) on the outside, the signal's
// two arguments between, which the program's function is then given as
// they came. A tree view's expansion signals tell the row first, a model's
// row signals the path, a notebook's the page first (and its number, a
// word passed on as it came).
template <class Result, bool rowFirst>
Result hearArguments(gpointer first, gpointer second, gpointer third, gpointer last) {
  using Function = Result (*)(gpointer, gpointer, gpointer, gpointer);
  if constexpr (std::is_same_v<Result, gboolean> && rowFirst) {
    // GTK is given the answer to "test-collapse-row" it stays sound on, as
    // the binding's marshaller gives it (ExpansionHeard::answered). The
    // frame outlives the function's nested runs.
    const HandlerFrame* frame = nullptr;
    BuilderConnection* connection = hearRow(second, third, &frame);
    const gboolean answer = reinterpret_cast<Function>(connection->handler)(first, second, third, last);
    if (connection->moment != Moment::BeforeCollapse || !frame->expansion) return answer;
    return frame->expansion->answered(answer != FALSE) ? TRUE : FALSE;
  } else {
    BuilderConnection* connection = rowFirst ? hearRow(second, third) : hearRow(third, second);
    return reinterpret_cast<Function>(connection->handler)(first, second, third, last);
  }
}

// The same for a store's "rows-reordered", which tells the level's parent
// (its path and iterator) and the new order between the instance and the
// data.
void hearReordered(gpointer first, gpointer path, gpointer parent, gpointer order, gpointer last) {
  using Function = void (*)(gpointer, gpointer, gpointer, gpointer, gpointer);
  HandlerFrames& stack = Runs::perThread<HandlerFrames>();
  HandlerFrame& frame = *stack.frames[stack.depth - 1];
  BuilderConnection* connection = std::exchange(frame.hearing, nullptr);
  setCallback(connection->closure, connection->handler);
  frame.reordered.emplace(connection->instance, static_cast<const GtkTreePath*>(path),
                          static_cast<const GtkTreeIter*>(parent), static_cast<const gint*>(order));
  reinterpret_cast<Function>(connection->handler)(first, path, parent, order, last);
}

GCallback hearerOf(const SignalTold& told, guint id) {
  if (told.told != Told::Expansion && told.told != Told::Row && told.told != Told::Page &&
      told.told != Told::Reordered) {
    return nullptr;
  }
  GSignalQuery query;
  g_signal_query(id, &query);
  if (told.told == Told::Reordered) {
    return query.n_params == 3 && (query.return_type & ~G_SIGNAL_TYPE_STATIC_SCOPE) == G_TYPE_NONE
               ? reinterpret_cast<GCallback>(&hearReordered)
               : nullptr;
  }
  if (query.n_params != 2) return nullptr;
  const bool answers = (query.return_type & ~G_SIGNAL_TYPE_STATIC_SCOPE) == G_TYPE_BOOLEAN;
  if (told.told == Told::Page) return reinterpret_cast<GCallback>(&hearArguments<void, true>);
  if (told.told == Told::Expansion) {
    return answers ? reinterpret_cast<GCallback>(&hearArguments<gboolean, true>)
                   : reinterpret_cast<GCallback>(&hearArguments<void, true>);
  }
  return answers ? reinterpret_cast<GCallback>(&hearArguments<gboolean, false>)
                 : reinterpret_cast<GCallback>(&hearArguments<void, false>);
}

// The marshaller called no callback: the closure holds the program's
// function again all the same.
void leaveRun(gpointer, GClosure* closure) {
  HandlerFrames& stack = Runs::perThread<HandlerFrames>();
  HandlerFrame& frame = *stack.frames[--stack.depth];
  if (BuilderConnection* hearing = std::exchange(frame.hearing, nullptr)) setCallback(closure, hearing->handler);
  frame.page.reset();
  frame.row.reset();
  frame.reordered.reset();
  frame.expansion.reset();
  Lumo::Base::leaveHandlerRun(frame.run);
  if (frame.held != nullptr) g_object_unref(std::exchange(frame.held, nullptr));
}

// Whether the judgement asks a connection of what `told` tells who has
// heard: it is then known by its cell.
bool knownBy(Told told) { return told == Told::Known || told == Told::Row || told == Told::Reordered; }

// The named object goes: the connection ends with it, as GLib ends a
// closure of an object (g_signal_connect_object's) then.
void namedObjectGone(gpointer data, ::GObject*) {
  auto* connection = static_cast<BuilderConnection*>(data);
  connection->object = nullptr;
  g_closure_invalidate(connection->closure);
}

// GLib lets go of the closure once its last run has returned.
void forgetConnection(gpointer data, GClosure*) {
  auto* connection = static_cast<BuilderConnection*>(data);
  if (connection->object != nullptr) g_object_weak_unref(connection->object, namedObjectGone, connection);
  if (knownBy(connection->told)) Lumo::Base::forgetKnownConnection(connection);
  delete connection;
}

struct ConnectArguments {
  void* program;  // the program's own symbols (dlopen of none), or nullptr
  gpointer data;
};

// GTK's own connection of one of the builder's signals: the handler found
// by its name among the builder's callback symbols, or else among the
// program's symbols, connected to the object with the data (or the object
// the builder names, which holds the connection while it lives), as the
// flags say. The closure is the one GTK's connection makes, of the
// program's function and data, which GLib finds, blocks and disconnects
// by them; its guards alone are the binding's.
void connectOne(GtkBuilder* builder, ::GObject* object, const gchar* signal, const gchar* name,
                ::GObject* connectObject, GConnectFlags flags, gpointer data) {
  auto* given = static_cast<ConnectArguments*>(data);
  GCallback handler = gtk_builder_lookup_callback_symbol(builder, name);
  if (handler == nullptr) {
    if (given->program == nullptr) g_error("gtk_builder_connect_signals() requires working GModule");
    handler = reinterpret_cast<GCallback>(dlsym(given->program, name));
    if (handler == nullptr) {
      g_warning("Could not find signal handler '%s'.  Did you compile with -rdynamic?", name);
      return;
    }
  }
  guint id = 0;
  GQuark detail = 0;
  if (!g_signal_parse_name(signal, G_OBJECT_TYPE(object), &id, &detail, TRUE)) {
    // GTK's own connection warns of it.
    if (connectObject != nullptr) {
      g_signal_connect_object(object, signal, handler, connectObject, flags);
    } else {
      g_signal_connect_data(object, signal, handler, given->data, nullptr, flags);
    }
    return;
  }
  // The closure GTK's connection makes, but for the guards of an object's
  // closure (GLib's holds the one pair of guards a closure has): the named
  // object is held for each run and ends the connection as it goes here.
  gpointer closureData = connectObject != nullptr ? connectObject : given->data;
  GClosure* closure = (flags & G_CONNECT_SWAPPED) != 0 ? g_cclosure_new_swap(handler, closureData, nullptr)
                                                       : g_cclosure_new(handler, closureData, nullptr);
  const SignalTold told = toldOf(object, id);
  auto* connection = new BuilderConnection{object,  0,       told.told,           told.moment, told.signal,
                                           connectObject, closure, handler, hearerOf(told, id)};
  if (connectObject != nullptr) g_object_weak_ref(connectObject, namedObjectGone, connection);
  g_closure_add_marshal_guards(closure, connection, enterRun, connection, leaveRun);
  g_closure_add_finalize_notifier(closure, connection, forgetConnection);
  connection->id = g_signal_connect_closure_by_id(object, id, detail, closure, (flags & G_CONNECT_AFTER) != 0);
  if (connection->id != 0 && knownBy(told.told)) {
    Lumo::Base::noteKnownConnection(connection, {object, connection->id});
  }
}

}  // namespace

void builderConnectSignals(GtkBuilder* builder, gpointer data) {
  ConnectArguments given{dlopen(nullptr, RTLD_LAZY), data};
  gtk_builder_connect_signals_full(builder, connectOne, &given);
  if (given.program != nullptr) dlclose(given.program);
}

}  // namespace Lumo::Gtk::Guards
