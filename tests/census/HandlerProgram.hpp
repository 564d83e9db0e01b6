// The program's code in the children of the census of re-entry from
// handlers (SignalReentryCensusTest.cpp): connected to the signals of a
// receiver and of the model it shows, and given as every callback argument,
// it notes where GTK runs it and, at one of its runs, makes the inner call,
// with arguments relative to what the run stands on; and the arguments the
// outer call and the program's call are given.
#pragma once

#include <girepository.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "Arguments.hpp"
#include "Filled.hpp"
#include "Introspection.hpp"

namespace Census::HandlerReentry {

bool isRecord(const Slot& slot, GType type);

// What the program's code is given, relative to what the run stands on.
enum class Kind { Usual, Same, Above, Below, Next, Earlier, Unrelated };
constexpr Kind rowKinds[] = {Kind::Same, Kind::Above, Kind::Below, Kind::Next, Kind::Earlier, Kind::Unrelated};

const char* nameOf(Kind kind);

// Where the program's code runs, as its signal or callback tells: the row
// (of the model the receiver walks), the page being added, the context
// being pushed.
struct Where {
  GtkTreeModel* model = nullptr;
  GtkTreeIter row{};
  bool hasRow = false;
  GtkWidget* page = nullptr;
  guint context = 0;
  bool hasContext = false;
};

// A run of the program's code: the signal or callback it ran in, and the
// kinds of row its call could be given there (a bit a kind).
struct Moment {
  std::string place;
  unsigned rows = 0;   // kinds of row the run has
  unsigned fresh = 0;  // of those, the kinds whose row is not the usual one nor that of a kind before
};

// The program's code in one child: where GTK ran it, and the call it makes
// at one of its runs.
struct Program {
  GObject* receiver = nullptr;
  GtkTreeModel* model = nullptr;  // the model the receiver shows, if any
  Content content;
  bool outerRunning = false;
  int depth = 0;  // inside the program's own call: GTK's emissions there are not followed
  std::size_t runs = 0;
  std::set<std::string> places;  // "callback", or the signals it ran in
  std::vector<Moment> moments;   // each run's place and the rows of each kind it has
  const Operation* inner = nullptr;
  std::size_t at = 0;  // the run the inner call is made in
  Kind kind = Kind::Usual;
  Where where;             // at the run the inner call is made in
  bool stood = false;      // some run was told where it stands
  bool madeInner = false;  // the inner call was made
  std::string property;    // the property the inner call sets by name, if it does
};
extern Program program;

// The receiver of the program's call of `op`: the notebook's page it
// destroys, the model the receiver shows, or the receiver.
GObject* receiverOf(const Operation& op);

// The model an operation on `receiver` walks: the receiver, or the one it
// shows.
GtkTreeModel* modelOf(GObject* receiver);

// The program's code as the handler of a signal, whose name is the
// closure's data.
void programHandler(GClosure* closure, GValue*, guint count, const GValue* values, gpointer, gpointer);

void connectProgram(GObject* object);

// The variants an outer call can be given: the usual, and those its
// booleans and rows make.
std::vector<int> variantsOf(const Operation& op);

// The first, or the last, top-level row that has rows under it.
bool parentRow(GtkTreeModel* model, bool last, GtkTreeIter* row);

// The outer call (in its variant `variant`) or the program's.
void call(const Operation& op, GObject* receiver, bool outer, int variant = 0);

// Whether the census tries `op`: a method that waits for no answer, whose
// arguments it can give.
bool triable(const Operation& op);

}  // namespace Census::HandlerReentry
