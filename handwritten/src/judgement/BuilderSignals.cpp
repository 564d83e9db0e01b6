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
#include <utility>
#include <vector>

#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/RowTold.hpp"
#include "EmissionArguments.hpp"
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
};

// One connection of a builder's handler, kept with its closure: the run of
// the handler is entered by it, and its connection known by it.
struct BuilderConnection {
  ::GObject* instance = nullptr;
  gulong id = 0;
  Told told = Told::Run;
  Moment moment{};              // Expansion
  const char* signal = nullptr;  // Row: the signal's name, as RowTold takes it
  // The object the description names for the handler, which holds the
  // connection while it lives, until it goes (nullptr: none, or gone).
  ::GObject* object = nullptr;
  GClosure* closure = nullptr;
};

// What a signal of `instance` tells, by its id.
struct SignalTold {
  Told told = Told::Run;
  Moment moment{};
  const char* signal = nullptr;
};

SignalTold toldOf(::GObject* instance, guint id) {
  static const struct {
    GType type;
    const char* name;
    Told told;
    Moment moment;
  } signals[] = {
      {GTK_TYPE_TREE_VIEW, "test-expand-row", Told::Expansion, Moment::BeforeExpand},
      {GTK_TYPE_TREE_VIEW, "row-expanded", Told::Expansion, Moment::Expanded},
      {GTK_TYPE_TREE_VIEW, "test-collapse-row", Told::Expansion, Moment::BeforeCollapse},
      {GTK_TYPE_TREE_VIEW, "row-collapsed", Told::Expansion, Moment::Collapsed},
      {GTK_TYPE_TREE_MODEL, "row-changed", Told::Row, {}},
      {GTK_TYPE_TREE_MODEL, "row-has-child-toggled", Told::Row, {}},
      {GTK_TYPE_TREE_MODEL, "row-inserted", Told::Known, {}},
      {GTK_TYPE_TREE_MODEL, "row-deleted", Told::Known, {}},
      {GTK_TYPE_TREE_MODEL, "rows-reordered", Told::Known, {}},
      {GTK_TYPE_COMBO_BOX, "changed", Told::Known, {}},
      {GTK_TYPE_TREE_SELECTION, "changed", Told::Known, {}},
      {GTK_TYPE_ICON_VIEW, "selection-changed", Told::Known, {}},
  };
  for (const auto& s : signals) {
    if (!g_type_is_a(G_OBJECT_TYPE(instance), s.type)) continue;
    if (g_signal_lookup(s.name, s.type) == id) return {s.told, s.moment, s.name};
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
  std::optional<ExpansionHeard> expansion;
  std::optional<RowTold> row;
};
struct HandlerFrames {
  std::vector<std::unique_ptr<HandlerFrame>> frames;
  std::size_t depth = 0;
};

// Entered as the binding's marshaller enters a cell's run, and what the
// signal tells made first.
void enterRun(gpointer data, GClosure*) {
  auto* connection = static_cast<BuilderConnection*>(data);
  HandlerFrames& stack = Runs::perThread<HandlerFrames>();
  if (stack.depth == stack.frames.size()) stack.frames.push_back(std::make_unique<HandlerFrame>());
  HandlerFrame& frame = *stack.frames[stack.depth++];
  // The named object lives at least as long as the handler's run, as
  // GLib's closure of an object keeps it.
  if (connection->object != nullptr) frame.held = static_cast<::GObject*>(g_object_ref(connection->object));
  Lumo::Base::enterHandlerRun(frame.run, connection);
  if (connection->told != Told::Expansion && connection->told != Told::Row) return;
  const EmissionArguments* told = emissionArgumentsOf(connection->instance);
  if (told == nullptr) return;
  if (connection->told == Told::Expansion) {
    frame.expansion.emplace(reinterpret_cast<GtkTreeView*>(connection->instance), told->row, told->path,
                            connection->moment, connection);
  } else {
    frame.row.emplace(reinterpret_cast<GtkTreeModel*>(connection->instance), told->row, connection->signal);
  }
}

void leaveRun(gpointer, GClosure*) {
  HandlerFrames& stack = Runs::perThread<HandlerFrames>();
  HandlerFrame& frame = *stack.frames[--stack.depth];
  frame.row.reset();
  frame.expansion.reset();
  Lumo::Base::leaveHandlerRun(frame.run);
  if (frame.held != nullptr) g_object_unref(std::exchange(frame.held, nullptr));
}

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
  if (connection->told == Told::Known || connection->told == Told::Row) Lumo::Base::forgetKnownConnection(connection);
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
  auto* connection = new BuilderConnection{object, 0, told.told, told.moment, told.signal, connectObject, closure};
  if (connectObject != nullptr) g_object_weak_ref(connectObject, namedObjectGone, connection);
  // Heard from the emission's first run on: GLib runs no handler connected
  // after an emission began in that emission.
  if (told.told == Told::Expansion) hearEmissionArguments(id, EmissionArguments::RowFirst);
  if (told.told == Told::Row) hearEmissionArguments(id, EmissionArguments::PathFirst);
  g_closure_add_marshal_guards(closure, connection, enterRun, connection, leaveRun);
  g_closure_add_finalize_notifier(closure, connection, forgetConnection);
  connection->id = g_signal_connect_closure_by_id(object, id, detail, closure, (flags & G_CONNECT_AFTER) != 0);
  if (connection->id != 0 && (told.told == Told::Known || told.told == Told::Row)) {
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
