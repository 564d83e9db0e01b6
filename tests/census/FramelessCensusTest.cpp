// Whether the operations the library runs without a call-chain frame run no
// handler: every operation of the generator's frameless.tsv whose receiver
// is an object, on fresh instances of up to two classes that have it, with
// every signal GTK has made by then watched (an emission hook on each, and a
// handler of the receiver's "notify", which takes no hooks). A read GTK makes
// emit belongs in the generator's list of emitting reads (gen/src/Frames.cpp),
// which keeps its frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Arguments.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

std::vector<std::string> framelessOperations() {
  const char* path = std::getenv("LUMO_FRAMELESS_TABLE");
  std::ifstream table(path != nullptr ? path : LUMO_FRAMELESS_TSV);
  std::vector<std::string> identifiers;
  for (std::string line; std::getline(table, line);) {
    if (!line.empty()) identifiers.push_back(line);
  }
  return identifiers;
}

// The signals emitted since the hooks went in, by name, in order.
std::string emitted;

gboolean noteEmission(GSignalInvocationHint* hint, guint, const GValue*, gpointer) {
  emitted += std::string(emitted.empty() ? "" : " ") + g_signal_name(hint->signal_id);
  return TRUE;
}

void noteNotify(GObject*, GParamSpec* property, gpointer) {
  emitted += std::string(emitted.empty() ? "" : " ") + "notify::" + property->name;
}

void hookSignalsOf(GType type) {
  const bool made = G_TYPE_IS_CLASSED(type) ? g_type_class_peek(type) != nullptr
                                            : g_type_default_interface_peek(type) != nullptr;
  if (made) {
    guint count = 0;
    guint* ids = g_signal_list_ids(type, &count);
    for (guint i = 0; i < count; ++i) {
      GSignalQuery query;
      g_signal_query(ids[i], &query);
      if ((query.signal_flags & G_SIGNAL_NO_HOOKS) == 0) g_signal_add_emission_hook(ids[i], 0, noteEmission, nullptr, nullptr);
    }
    g_free(ids);
  }
  guint count = 0;
  GType* children = g_type_children(type, &count);
  for (guint i = 0; i < count; ++i) hookSignalsOf(children[i]);
  g_free(children);
}

struct Attempt {
  const Operation* op;
  GType receiver;
};

TEST(Census, OperationsWithoutAFrameRunNoHandler) {
  const std::vector<std::string> identifiers = thisShard(framelessOperations(), [](const std::string& s) { return s; });
  if (identifiers.empty()) GTEST_SKIP() << "no table of frameless operations beside the generated units";
  std::map<std::string, const Operation*> bySymbol;
  for (const Operation& op : gtkOperations()) bySymbol[op.symbol] = &op;
  std::vector<Attempt> attempts;
  std::size_t objectReceivers = 0;
  std::vector<std::string> unmade;  // no class that has the operation is made without arguments
  for (const std::string& identifier : identifiers) {
    const auto found = bySymbol.find(identifier);
    if (found == bySymbol.end() || !found->second->isMethod()) continue;
    const GType owner = found->second->ownerType();
    if (!G_TYPE_IS_OBJECT(owner) && !G_TYPE_IS_INTERFACE(owner)) continue;  // records have no signals
    ++objectReceivers;
    const std::vector<GType> receivers = instancesOf(owner, 2);
    if (receivers.empty()) unmade.push_back(identifier);
    for (GType receiver : receivers) attempts.push_back(Attempt{found->second, receiver});
  }
  const auto outcomes = runEach(attempts.size(), [&](std::size_t i) {
    GObject* object = makeInstance(attempts[i].receiver);
    hookSignalsOf(G_TYPE_OBJECT);
    hookSignalsOf(G_TYPE_INTERFACE);
    g_signal_connect(object, "notify", G_CALLBACK(noteNotify), nullptr);
    emitted.clear();
    Prepared none = prepare(*attempts[i].op, {});
    GIArgument result{};
    invoke(*attempts[i].op, object, none, result);
    return emitted.empty() ? std::string("quiet") : "emitted " + emitted;
  });
  std::map<std::string, std::string> emitting;
  std::set<std::string> unsettled;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const std::string& symbol = attempts[i].op->symbol;
    if (outcomes[i].finished() && outcomes[i].report != "quiet") {
      emitting[symbol] += std::string("on ") + g_type_name(attempts[i].receiver) + ": " + outcomes[i].report + "; ";
    } else if (!outcomes[i].finished()) {
      unsettled.insert(symbol + " on " + g_type_name(attempts[i].receiver) + ": " + outcomes[i].describe());
    }
  }
  std::cout << identifiers.size() << " frameless operations, " << objectReceivers << " of objects, "
            << attempts.size() << " calls, " << unmade.size() << " without an instance to call them on\n";
  for (const std::string& line : unsettled) std::cout << "  not settled: " << line << "\n";
  std::string list;
  for (const auto& [symbol, what] : emitting) list += "  " + symbol + "\t" + what + "\n";
  EXPECT_TRUE(emitting.empty()) << "reads that emit, written without a frame:\n" << list;
}

}  // namespace
