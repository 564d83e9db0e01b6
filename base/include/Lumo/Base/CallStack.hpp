// Call-site records and the per-thread chain of operations in progress.
//
// Every generated operation that can run a handler pushes a frame naming
// itself for the length of its run; one that cannot (a plain read of its
// receiver) names itself only when it fails (unsafeManagedPtrCastPtr with its
// site). An exception raised by the runtime copies the chain at the point of
// the failure, newest first.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace Lumo::Base {

inline constexpr std::string_view packageIdentifier = "lumo-gtk-3.0.43";

// Where a runtime operation was called from: the operation's own name, the
// generated unit and the position in that unit's source. A record without an
// operation only says which unit's code runs (a marshaller entered from C):
// chains leave it out, and the records of the operations it calls take its
// unit.
struct CallSite {
  std::string_view callee;
  std::string_view unit;
  std::string_view path;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::string_view package = packageIdentifier;

  std::uint32_t endColumn() const noexcept {
    return column + static_cast<std::uint32_t>(callee.size());
  }

  // The site of the expression that makes it, for hand-written callers:
  //   static constexpr CallSite site = CallSite::here("widgetShow", "Lumo.Gtk.Objects.Widget");
  static constexpr CallSite here(std::string_view callee, std::string_view unit,
                                 std::source_location where = std::source_location::current()) noexcept {
    return CallSite{callee, unit, where.file_name(), where.line(), where.column()};
  }
};

// One line of a chain: "callee, called at path:line:col in package:unit".
std::string describe(const CallSite& site);

// The record of the runtime operation `callee` called at `where`: in the unit
// of the calling thread's newest record when `where` lies in that unit's
// source, else at `where` itself (a call from the runtime's own code).
CallSite operationSite(std::string_view callee, const std::source_location& where);

class CallFrame;

namespace detail {
// The calling thread's chain: its newest frame, and how many handlers
// released during their own run wait for one of its frames to end
// (Runtime.hpp). Reached directly by the inline push and pop below, so that
// a frame costs a few instructions and no call.
struct ThreadCallChain {
  CallFrame* top;
  std::atomic<std::size_t> waiting;  // also counted down by GTK's main context, on its thread
};
extern constinit thread_local ThreadCallChain callChain __attribute__((tls_model("initial-exec")));

// Frees the handlers that waited for `frame` to end (Runtime.cpp).
void frameEnded(const CallFrame* frame) noexcept;
}  // namespace detail

// RAII frame: pushes its site on the calling thread's chain for its lifetime.
class CallFrame {
 public:
  [[gnu::always_inline]] explicit CallFrame(const CallSite& site) noexcept
      : site_(&site), previous_(detail::callChain.top) {
    detail::callChain.top = this;
  }
  [[gnu::always_inline]] ~CallFrame() {
    detail::ThreadCallChain& chain = detail::callChain;
    chain.top = previous_;
    if (chain.waiting.load(std::memory_order_relaxed) != 0) [[unlikely]] detail::frameEnded(this);
  }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

 private:
  const CallSite* site_;
  CallFrame* previous_;
  friend std::vector<CallSite> currentCallChain();
  friend CallSite operationSite(std::string_view callee, const std::source_location& where);
};

// RAII: the calling thread's chain is empty for its lifetime; the frames
// already on it come back when it ends. Property operations and marshallers
// run under one: they are given no caller's chain.
class DetachedCallChain {
 public:
  DetachedCallChain() noexcept : saved_(detail::callChain.top) { detail::callChain.top = nullptr; }
  ~DetachedCallChain() { detail::callChain.top = saved_; }
  DetachedCallChain(const DetachedCallChain&) = delete;
  DetachedCallChain& operator=(const DetachedCallChain&) = delete;

 private:
  CallFrame* saved_;
};

// RAII: starts a new chain on the calling thread for its lifetime, with
// `site` as its first record. A method reached by its label runs under one.
class NewCallChain {
 public:
  explicit NewCallChain(const CallSite& site) noexcept : frame_(site) {}

 private:
  DetachedCallChain detached_;  // constructed before, and destroyed after, the frame
  CallFrame frame_;
};

// The calling thread's chain, newest first. Of two neighbouring records that
// name the same operation only the older is kept: it is the record the caller
// gave (a label's record of the method, an operation's record in its unit),
// and the newer one, made by the callee for itself, says nothing more.
std::vector<CallSite> currentCallChain();

// RAII: puts the record of the runtime operation `callee`, called at `where`,
// in front of the calling thread's chain; a failing operation raises its
// exception under one, so the chain shows where the operation was called.
class OperationFrame {
 public:
  OperationFrame(std::string_view callee, const std::source_location& where) noexcept
      : site_(operationSite(callee, where)), frame_(site_) {}

 private:
  CallSite site_;
  CallFrame frame_;
};

}  // namespace Lumo::Base
