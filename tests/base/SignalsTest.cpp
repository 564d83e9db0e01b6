// Signal handlers made from C++ functions: connection before and after the
// default handler, details, release of the trampoline, and an exception in a
// handler ending at the top-level handler instead of unwinding through GLib.
#include <gtest/gtest.h>

#include "Fixture.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Base/Signals.hpp"

namespace lb = Lumo::Base;

namespace {

// One C entry point serves the handlers made by pokeHandler. It has the shape of a libffi closure
// function: the argument array, the result slot and the handle arrive untyped, and runEntryPoint
// gives them the types of PokeHandler. The string passed along names this callback in the failure
// report that the death test matches. With noexcept, an exception can't leave it into the C frames
// that called it.
extern "C" void testPokeEntry(ffi_cif*, void* result, void** arguments, void* handle) noexcept {
  lb::runEntryPoint<PokeHandler>("testPokeEntry", result, arguments, handle);
}

// Each call makes a new trampoline, which liveFunPtrCount counts. The caller hands the pointer to
// connectSignalFunPtr, which from then on answers for its release, even when the connection is
// refused.
void* pokeHandler(lb::CHandler<PokeHandler> handler) {
  return reinterpret_cast<void*>(lb::makeFunPtr<PokeHandler>(testPokeEntry, pokeSignature, std::move(handler)));
}

// Appends `name` to the instance's log and returns `result`.
void* logging(const char* name, gint result) {
  // The lambda keeps the pointer `name`, not a copy of the text, so the string must outlive the
  // connection. The callers pass literals.
  return pokeHandler([name, result](TestThing* self, gint, gdouble, const gchar*, gpointer) {
    self->log->push_back(name);
    return result;
  });
}

// `detailed` may carry a detail, as in "poke::a". The emission is variadic, so the values must
// match the signal's parameter types exactly, and the address for the result comes last. The
// values 3, 0.5 and "text" are the ones the first test expects to see.
gint poke(TestThing* thing, const char* detailed = "poke") {
  gint result = 0;
  g_signal_emit_by_name(thing, detailed, 3, 0.5, "text", &result);
  return result;
}

// The letters follow the C widths of this machine.
static_assert(lb::signatureOf<PokeHandler>() == pokeSignature);
// The first letter stands for the result and the others for the parameters in order: guint gives
// w, the signed gboolean gives W, and the flags enum gives w like guint. GType, gsize and gulong
// share U here, which needs a gulong as wide as gsize.
static_assert(lb::signatureOf<GType (*)(gsize, gint64, gulong, guint, gboolean, ::GConnectFlags)>() == "UULUwWw");
// A void result is v, and data pointers and function pointers both map to p.
static_assert(lb::signatureOf<void (*)(gfloat, gdouble, const char*, void (*)())>() == "vfdpp");

TEST(Signals, HandlerReceivesTheArgumentsAndGivesTheResult) {
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  TestThing* raw = lb::unsafeManagedPtrCastPtr(thing);
  // The text is held as std::string, so the later comparison is by content and not by address.
  std::tuple<TestThing*, gint, gdouble, std::string> seen;
  lb::connectSignalFunPtr(thing, "poke",
                          pokeHandler([&](TestThing* self, gint n, gdouble d, const gchar* s, gpointer) {
                            seen = {self, n, d, s};
                            return 99;
                          }),
                          lb::SignalConnectAfter);
  EXPECT_EQ(poke(raw), 99);  // after the default handler: its result wins
  EXPECT_EQ(seen, std::make_tuple(raw, 3, 0.5, std::string("text")));
}

TEST(Signals, BeforeAndAfterTheDefaultHandler) {
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  TestThing* raw = lb::unsafeManagedPtrCastPtr(thing);
  // The "after" handler is connected first on purpose: the order in the log must then come from
  // the connect flags and not from the order of connection.
  lb::connectSignalFunPtr(thing, "poke", logging("after", 2), lb::SignalConnectAfter);
  lb::connectSignalFunPtr(thing, "poke", logging("before", 1), lb::SignalConnectBefore);
  poke(raw);
  EXPECT_EQ(*raw->log, (std::vector<std::string>{"before", "default", "after"}));
}

TEST(Signals, DetailSelectsTheEmissions) {
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  TestThing* raw = lb::unsafeManagedPtrCastPtr(thing);
  // A handler with a detail runs only for emissions with that detail, one without runs for both.
  // So "poke::a" logs a, any, default, and "poke::b" logs any, default.
  lb::connectSignalFunPtr(thing, "poke", logging("a", 0), lb::SignalConnectBefore, "a");
  lb::connectSignalFunPtr(thing, "poke", logging("any", 0), lb::SignalConnectBefore);
  poke(raw, "poke::a");
  poke(raw, "poke::b");
  EXPECT_EQ(*raw->log, (std::vector<std::string>{"a", "any", "default", "any", "default"}));
}

TEST(Signals, TrampolineFreedOnDisconnectAndOnFinalization) {
  // Counts are compared with this starting value instead of zero, so trampolines alive from
  // elsewhere don't disturb the test.
  const std::size_t before = lb::liveFunPtrCount();
  auto captured = std::make_shared<int>(0);
  // The weak pointer shows when the last copy of `captured` is gone without keeping it alive
  // itself.
  std::weak_ptr<int> watch = captured;
  TestThing* raw = newTestThing();
  {
    // The wrapper lives in an inner scope so that its end finalizes the object while the test can
    // still count trampolines.
    Thing thing = lb::wrapObject<Thing>(raw);
    const lb::SignalHandlerId id = lb::connectSignalFunPtr(
        thing, "poke", pokeHandler([captured](TestThing*, gint, gdouble, const gchar*, gpointer) { return ++*captured; }),
        lb::SignalConnectBefore);
    // This second handler is never disconnected by hand; it is the one that finalization has to
    // release.
    lb::connectSignalFunPtr(thing, "poke", logging("kept", 0), lb::SignalConnectBefore);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(lb::liveFunPtrCount(), before + 2);
    poke(raw);
    EXPECT_EQ(*watch.lock(), 1);
    // Dropping the test's own reference leaves the handler's capture as the only owner. It has to
    // happen before the disconnection, or `watch` could not expire there.
    captured.reset();

    // The call goes straight to GLib, so the release has to follow from the end of the connection
    // and not from a wrapper function.
    g_signal_handler_disconnect(raw, id);
    EXPECT_EQ(lb::liveFunPtrCount(), before + 1);
    EXPECT_TRUE(watch.expired()) << "the handler's captures outlived the disconnection";
  }
  EXPECT_EQ(lb::liveFunPtrCount(), before) << "finalization left a trampoline";
}

// GLib holds on to the closure while it runs, so a handler may end its own connection: the
// trampoline and its captures are released only after the run has returned.
TEST(Signals, HandlerDisconnectingItselfRunsToTheEnd) {
  const std::size_t before = lb::liveFunPtrCount();
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  TestThing* raw = lb::unsafeManagedPtrCastPtr(thing);
  // The handler needs an id that exists only once connecting has returned. Sharing a cell solves
  // this: the lambda copies the pointer, and the id is stored before the first emission.
  auto id = std::make_shared<lb::SignalHandlerId>(0);
  *id = lb::connectSignalFunPtr(thing, "poke",
                                pokeHandler([id](TestThing* self, gint, gdouble, const gchar*, gpointer) {
                                  g_signal_handler_disconnect(self, *id);
                                  self->log->push_back("once");  // captures still whole
                                  return 5;
                                }),
                                lb::SignalConnectAfter);
  // From here the handler owns the id alone, so releasing the captures too early would take the id
  // away during the run.
  id.reset();
  EXPECT_EQ(poke(raw), 5);
  // With the handler gone the default handler's result, -7, comes back. The first emission logged
  // default and once, the second only default.
  EXPECT_EQ(poke(raw), -7);
  EXPECT_EQ(*raw->log, (std::vector<std::string>{"default", "once", "default"}));
  // `thing` is still alive here, so the release came from the disconnection and not from
  // finalization.
  EXPECT_EQ(lb::liveFunPtrCount(), before);
}

TEST(Signals, UnknownSignalOrDetailIsRefusedAndThePointerReleased) {
  const std::size_t before = lb::liveFunPtrCount();
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  Object plain = lb::wrapObject<Object>(static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr)));
  // Both entries go without a detail: one name is unknown, the other malformed by its single
  // colon. The path with a detail is tried on the plain object below.
  for (auto [signal, signalDetail] : {std::pair<const char*, std::optional<std::string_view>>{"no-such", std::nullopt},
                                      {"poke:", std::nullopt}}) {
    try {
      lb::connectSignalFunPtr(thing, signal, logging("x", 0), lb::SignalConnectBefore, signalDetail);
      ADD_FAILURE() << signal;
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), "connectSignalFunPtr");
      EXPECT_NE(std::string(e.what()).find(signal), std::string::npos) << e.what();
    }
  }
  // A plain GObject has no "poke" at all.
  EXPECT_THROW(lb::connectSignalFunPtr(plain, "poke", logging("x", 0), lb::SignalConnectBefore, "a"), lb::Error);
  // Three trampolines were made and none was connected, so the refusing call itself must have
  // released each of them.
  EXPECT_EQ(lb::liveFunPtrCount(), before);
}

// Handler cells: the connection's closure runs a fixed entry point with the
// cell as its data, and releases the cell when the connection ends.
extern "C" gint testPokeCellEntry(TestThing* self, gint n, gdouble d, const gchar* s, gpointer cell) noexcept {
  // The cell is passed twice: first as the cell to run, then as the last argument of the handler,
  // where the user data belongs.
  return lb::runHandlerCell<PokeHandler>("testPokeCellEntry", cell, self, n, d, s, cell);
}

// The new cell belongs to the connecting call from the moment it is passed, also when that call
// throws. Connecting after the default handler lets the handler's result replace -7.
lb::SignalHandlerId connectCell(const Thing& thing, const char* signal, lb::CHandler<PokeHandler> handler) {
  return lb::connectSignalHandlerCell(thing, signal, G_CALLBACK(testPokeCellEntry),
                                      lb::newHandlerCell<PokeHandler>(std::move(handler)), lb::SignalConnectAfter,
                                      std::nullopt);
}

TEST(Signals, HandlerCellsGoOnDisconnectFinalizationAndRefusal) {
  const std::size_t before = lb::liveFunPtrCount();
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  TestThing* raw = newTestThing();
  {
    Thing thing = lb::wrapObject<Thing>(raw);
    const lb::SignalHandlerId id =
        connectCell(thing, "poke", [captured](TestThing*, gint n, gdouble, const gchar*, gpointer) {
          // For the emission below this gives 3 + 1 = 4, but the "kept" handler runs later and its
          // 0 is what poke returns.
          return n + ++*captured;
        });
    connectCell(thing, "poke", [](TestThing* self, gint, gdouble, const gchar*, gpointer) {
      self->log->push_back("kept");
      return 0;
    });
    // Handler cells are counted by liveFunPtrCount just as trampolines are.
    EXPECT_EQ(lb::liveFunPtrCount(), before + 2);
    captured.reset();
    // This cell is connected and disconnected in one statement, so its 9 must not show up in the
    // next emission.
    g_signal_handler_disconnect(raw, connectCell(thing, "poke", [](auto...) { return 9; }));
    EXPECT_EQ(poke(raw), 0);
    EXPECT_EQ(*raw->log, (std::vector<std::string>{"default", "kept"}));

    g_signal_handler_disconnect(raw, id);
    EXPECT_TRUE(watch.expired()) << "the handler's captures outlived the disconnection";
    EXPECT_EQ(lb::liveFunPtrCount(), before + 1);

    // Refused connections release their cell: no such signal (which GLib
    // reports, unless a detail makes the runtime check first), a wrapper
    // given away.
    int reports = 0;
    // GLib's messages are counted here and not printed. A C callback can't have captures, so the
    // counter travels as user data.
    const guint quiet = g_log_set_handler(
        "GLib-GObject", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) { ++*static_cast<int*>(count); }, &reports);
    EXPECT_THROW(connectCell(thing, "no-such", [](auto...) { return 0; }), lb::Error);
    // The log handler holds the address of the local `reports`, so it must be removed before that
    // variable's scope ends.
    g_log_remove_handler("GLib-GObject", quiet);
    EXPECT_EQ(reports, 1);
    EXPECT_THROW(lb::connectSignalHandlerCell(thing, "no-such", G_CALLBACK(testPokeCellEntry),
                                              lb::newHandlerCell<PokeHandler>([](auto...) { return 0; }),
                                              lb::SignalConnectBefore, "a"),
                 lb::Error);
    // disownObject empties the wrapper and hands over its reference, which is dropped at once. A
    // connection through the empty wrapper must fail with ManagedPtrError and still release the
    // cell.
    Thing given = lb::wrapObject<Thing>(newTestThing());
    g_object_unref(lb::disownObject(given));
    EXPECT_THROW(connectCell(given, "poke", [](auto...) { return 0; }), lb::ManagedPtrError);
    // After three refusals only the "kept" cell is left; the end of the scope releases it.
    EXPECT_EQ(lb::liveFunPtrCount(), before + 1);
  }
  EXPECT_EQ(lb::liveFunPtrCount(), before) << "finalization left a handler cell";
}

// A known cell's connection, as GLib gave it, is told by the cell alone for
// every run of its handler, to the end of a run that has disconnected it
// (GLib names it no longer), and forgotten once the connection lets go of
// the cell; a cell connected otherwise, or one whose connection is refused,
// is never known.
TEST(Signals, AKnownCellsConnectionIsToldToTheEndOfARunThatDisconnectsIt) {
  const std::size_t before = lb::liveFunPtrCount();
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  TestThing* raw = lb::unsafeManagedPtrCastPtr(thing);
  // Turning the connection into a pair makes it comparable in one check. An unknown cell gives a
  // null instance and the id 0.
  const auto told = [](const void* cell) {
    const lb::HandlerConnection connection = lb::knownConnectionOf(cell);
    return std::pair(connection.instance, connection.id);
  };
  using Told = std::pair<const void*, lb::SignalHandlerId>;
  for (const std::optional<std::string_view> detail : {std::optional<std::string_view>{}, {"a"}}) {
    SCOPED_TRACE(detail ? "detailed" : "plain");
    // `id` and `seen` are captured by reference, so they are declared before the handler, and the
    // handler is gone before they are.
    lb::SignalHandlerId id = 0;
    std::vector<Told> seen;
    void* cell = lb::newHandlerCell<PokeHandler>([&](TestThing* self, gint, gdouble, const gchar*, gpointer) {
      seen.push_back(told(lb::runningHandlerCell()));
      g_signal_handler_disconnect(self, id);
      // Asked again after the disconnection, the lookup must still give the same answer, because
      // this run has not ended yet.
      seen.push_back(told(lb::runningHandlerCell()));
      return 1;
    });
    id = lb::connectKnownSignalHandlerCell(thing, "poke", G_CALLBACK(testPokeCellEntry), cell, lb::SignalConnectAfter,
                                           detail);
    EXPECT_EQ(told(cell), Told(raw, id));
    EXPECT_EQ(poke(raw, detail ? "poke::a" : "poke"), 1);
    EXPECT_EQ(seen, (std::vector<Told>{{raw, id}, {raw, id}}));
    // Only the cell's address is looked up: its memory may serve another.
    EXPECT_EQ(told(cell), Told(nullptr, 0));
  }
  void* plain = lb::newHandlerCell<PokeHandler>([](auto...) { return 0; });
  const lb::SignalHandlerId plainId = lb::connectSignalHandlerCell(thing, "poke", G_CALLBACK(testPokeCellEntry), plain,
                                                                   lb::SignalConnectBefore, std::nullopt);
  // The plain connect function records nothing, even though the cell is connected and alive.
  EXPECT_EQ(told(plain), Told(nullptr, 0));
  void* refused = lb::newHandlerCell<PokeHandler>([](auto...) { return 0; });
  // The detail makes the runtime look up the signal first, so the refusal comes without a GLib
  // message.
  EXPECT_THROW(lb::connectKnownSignalHandlerCell(thing, "no-such", G_CALLBACK(testPokeCellEntry), refused,
                                                 lb::SignalConnectBefore, "a"),
               lb::Error);
  EXPECT_EQ(told(refused), Told(nullptr, 0));
  g_signal_handler_disconnect(raw, plainId);
  EXPECT_EQ(lb::liveFunPtrCount(), before);
}

// A NULL signal name is refused, by pointer and by cell, with or without a
// detail, and one that is not UTF-8 is shown by its bytes; either releases
// what it was given.
TEST(Signals, NullAndNonUtf8NamesAreRefusedAndTheHandlerReleased) {
  const std::size_t before = lb::liveFunPtrCount();
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  const char* none = nullptr;
  // The explicit length 5 covers p, o, 0xFF, k, e. The bad byte is at index 2, which is the offset
  // the expected messages name.
  const std::string bytes("po\xffke", 5);
  // Gives the error as "operation: message", or "connected" if nothing was thrown, so a missing
  // refusal shows up as a readable mismatch.
  const auto refusal = [](const std::function<void()>& connect) {
    try {
      connect();
    } catch (const lb::Error& e) {
      // The error text must be valid UTF-8 even when the signal name is not.
      EXPECT_TRUE(g_utf8_validate(e.what(), -1, nullptr));
      return e.operation() + ": " + e.message();
    }
    return std::string("connected");
  };
  const auto byCell = [&](const char* signal, std::optional<std::string_view> signalDetail) {
    lb::connectSignalHandlerCell(thing, signal, G_CALLBACK(testPokeCellEntry),
                                 lb::newHandlerCell<PokeHandler>([](auto...) { return 0; }), lb::SignalConnectBefore,
                                 signalDetail);
  };
  for (std::optional<std::string_view> signalDetail : {std::optional<std::string_view>(), {"a"}}) {
    EXPECT_EQ(refusal([&] {
                lb::connectSignalFunPtr(thing, none, logging("x", 0), lb::SignalConnectBefore, signalDetail);
              }),
              "connectSignalFunPtr: no signal name given");
    // Cells are refused under the same operation name as function pointers, so both paths share
    // one expected text.
    EXPECT_EQ(refusal([&] { byCell(none, signalDetail); }), "connectSignalFunPtr: no signal name given");
  }
  EXPECT_EQ(refusal([&] { lb::connectSignalFunPtr(thing, bytes, logging("x", 0), lb::SignalConnectBefore); }),
            "connectSignalFunPtr: no signal or detail (not UTF-8: the bytes from offset 2 (0xFF) form no "
            "character) on LumoTestThing");
  EXPECT_EQ(refusal([&] { byCell(bytes.c_str(), "a"); }),
            "connectSignalFunPtr: no signal or detail (not UTF-8: the bytes from offset 2 (0xFF) form no "
            "character) on LumoTestThing");
  // Six handlers were made, four in the loop and two for the bad bytes, and all must be released.
  EXPECT_EQ(lb::liveFunPtrCount(), before);
}

constexpr lb::CallSite handlerSite{"thingPokeCallback", "Lumo.Test.Thing", "Lumo/Test/Thing.cpp", 40, 7};

TEST(SignalsDeathTest, ExceptionInAHandlerEndsAtTheTopLevelHandler) {
  // In this style the child process runs the test binary afresh up to this test, instead of going
  // on from a fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected text is a regular expression matched against the child's stderr, hence the
  // escaped parentheses. It asks for the signal, the error, the entry point and the call frame.
  EXPECT_DEATH(
      {
        Thing thing = lb::wrapObject<Thing>(newTestThing());
        lb::connectSignalFunPtr(thing, "poke",
                                pokeHandler([](TestThing*, gint, gdouble, const gchar*, gpointer) -> gint {
                                  // The frame must be open when the error is constructed, since
                                  // the error takes its call chain from the open frames.
                                  lb::CallFrame frame(handlerSite);
                                  throw lb::Error("thingPokeCallback", "the handler failed");
                                }),
                                lb::SignalConnectBefore);
        try {
          poke(lb::unsafeManagedPtrCastPtr(thing));
        } catch (...) {
          std::fprintf(stderr, "the exception crossed GLib's frames\n");
          // A death test needs a nonzero exit, so leaving with 0 makes it fail if the exception
          // ever gets this far.
          std::exit(0);
        }
      },
      "\"poke\" handler connected by connectSignalFunPtr: thingPokeCallback: the handler failed "
      "\\(Lumo::Base::Error, uncaught in C callback testPokeEntry\\)\n  "
      "thingPokeCallback, called at Lumo/Test/Thing.cpp:40:7");
}

}  // namespace
