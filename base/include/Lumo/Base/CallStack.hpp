// Call-site records and the per-thread chain of operations in progress.
//
// Every generated operation pushes a frame naming itself for the length of its
// run; an exception raised by the runtime copies the chain at the point of the
// failure, newest first.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace Lumo::Base {

inline constexpr std::string_view packageIdentifier = "lumo-gtk-3.0";

// Where a runtime operation was called from: the operation's own name, the
// generated unit and the position in that unit's source.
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

class CallFrame;

namespace detail {
// The newest frame of the calling thread. Reached directly by the inline
// push and pop below, so that a frame costs a few instructions and no call.
extern constinit thread_local CallFrame* topFrame __attribute__((tls_model("initial-exec")));
}  // namespace detail

// RAII frame: pushes its site on the calling thread's chain for its lifetime.
class CallFrame {
 public:
  explicit CallFrame(const CallSite& site) noexcept : site_(&site), previous_(detail::topFrame) {
    detail::topFrame = this;
  }
  ~CallFrame() { detail::topFrame = previous_; }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

 private:
  const CallSite* site_;
  CallFrame* previous_;
  friend std::vector<CallSite> currentCallChain();
};

// RAII: starts a new chain on the calling thread for its lifetime, with
// `site` as its first record; the frames already on the chain are left out of
// it and come back when it ends. A method reached by its label runs under one.
class NewCallChain {
 public:
  explicit NewCallChain(const CallSite& site) noexcept : frame_(site) {}

 private:
  struct Detached {
    Detached() noexcept : saved(detail::topFrame) { detail::topFrame = nullptr; }
    ~Detached() { detail::topFrame = saved; }
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;
    CallFrame* saved;
  };
  Detached detached_;  // constructed before, and destroyed after, the frame
  CallFrame frame_;
};

// The calling thread's chain, newest first.
std::vector<CallSite> currentCallChain();

}  // namespace Lumo::Base
