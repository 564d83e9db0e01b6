// A builder's signals connected through the binding: its handlers of a
// tree view's expansion signals are heard as the program's handlers
// connected through the binding are.

#include <dlfcn.h>
#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The C form of a handler of the four signals, swapped or not: the view
// (or the data, swapped), the row, its path, and the data (or the view).
// "test-expand-row" and "test-collapse-row" give GTK the handler's answer.
using C_ExpansionHandler = gboolean (*)(gpointer, GtkTreeIter*, GtkTreePath*, gpointer);

extern "C" void lumo_gtk_builder_expansion_handler(ffi_cif*, void* result, void** arguments, void* handle) noexcept {
  Lumo::Base::runEntryPoint<C_ExpansionHandler>("lumo_gtk_builder_expansion_handler", result, arguments, handle);
}

// The moment of a tree view's walk the signal named `name` (GtkBuilder
// takes '_' for '-') tells, if it is one of the four.
bool expansionMoment(const char* name, Moment& moment) {
  std::string signal = name;
  for (char& c : signal) {
    if (c == '_') c = '-';
  }
  constexpr struct {
    const char* name;
    Moment moment;
  } signals[] = {{"test-expand-row", Moment::BeforeExpand},
                 {"row-expanded", Moment::Expanded},
                 {"test-collapse-row", Moment::BeforeCollapse},
                 {"row-collapsed", Moment::Collapsed}};
  for (const auto& s : signals) {
    if (signal == s.name) {
      moment = s.moment;
      return true;
    }
  }
  return false;
}

// The program's handler `handler` of the signal of `moment`: a pointer of
// its own that hears the view's row, as a handler connected through the
// binding does, then calls the program's with GTK's arguments as they are.
C_ExpansionHandler heardHandler(GCallback handler, Moment moment, bool swapped) {
  auto called = reinterpret_cast<C_ExpansionHandler>(handler);
  return Lumo::Base::makeFunPtr<C_ExpansionHandler>(
      lumo_gtk_builder_expansion_handler, "Wpppp",
      [called, moment, swapped](gpointer first, GtkTreeIter* row, GtkTreePath* path, gpointer last) -> gboolean {
        const ExpansionHeard heard(static_cast<GtkTreeView*>(swapped ? last : first), row, path, moment, nullptr);
        return called(first, row, path, last);
      });
}

struct ConnectArguments {
  void* program;  // the program's own symbols (dlopen of none), or nullptr
  gpointer data;
};

// GTK's own connection of one of the builder's signals, but for a tree
// view's four: the handler found by its name among the builder's callback
// symbols, or else among the program's symbols, connected to the object
// with the data (or the object the builder names, which holds the
// connection while it lives), as the flags say.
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
  const bool swapped = (flags & G_CONNECT_SWAPPED) != 0;
  Moment moment{};
  if (!GTK_IS_TREE_VIEW(object) || !expansionMoment(signal, moment)) {
    if (connectObject != nullptr) {
      g_signal_connect_object(object, signal, handler, connectObject, flags);
    } else {
      g_signal_connect_data(object, signal, handler, given->data, nullptr, flags);
    }
    return;
  }
  auto heard = reinterpret_cast<GCallback>(heardHandler(handler, moment, swapped));
  GClosure* closure = connectObject != nullptr
                          ? (swapped ? g_cclosure_new_object_swap(heard, connectObject)
                                     : g_cclosure_new_object(heard, connectObject))
                          : (swapped ? g_cclosure_new_swap(heard, given->data, nullptr)
                                     : g_cclosure_new(heard, given->data, nullptr));
  g_closure_add_finalize_notifier(closure, reinterpret_cast<gpointer>(heard),
                                  [](gpointer pointer, GClosure*) { Lumo::Base::safeFreeFunPtr(pointer); });
  g_signal_connect_closure(object, signal, closure, (flags & G_CONNECT_AFTER) != 0);
}

}  // namespace

void builderConnectSignals(GtkBuilder* builder, gpointer data) {
  ConnectArguments given{dlopen(nullptr, RTLD_LAZY), data};
  gtk_builder_connect_signals_full(builder, connectOne, &given);
  if (given.program != nullptr) dlclose(given.program);
}

}  // namespace Lumo::Gtk::Guards
