// A record kept on the frame of the call it tells of, for the length of
// that call: this thread's records of one kind stack as their calls nest,
// the innermost reachable from anywhere on the thread. The records live in
// the frames and cost no allocation; a frame the program leaves without a
// return (exit() or a jump out of a run) keeps its record whole, and the
// kind's stack is forgotten at once (`forgetAll`) where the library learns
// of it.
#pragma once

#include <utility>

namespace Lumo::Gtk::Guards {

template <class Record>
class OnFrame {
 public:
  template <class... Fields>
  explicit OnFrame(Fields&&... fields) : record_{std::forward<Fields>(fields)...}, outer_{top} {
    top = this;
  }
  ~OnFrame() { top = outer_; }
  OnFrame(const OnFrame&) = delete;
  OnFrame& operator=(const OnFrame&) = delete;

  Record& record() noexcept { return record_; }

  // This thread's innermost record `ask` answers true of, or nullptr.
  template <class Ask>
  static Record* find(Ask&& ask) {
    for (OnFrame* frame = top; frame != nullptr; frame = frame->outer_) {
      if (ask(frame->record_)) return &frame->record_;
    }
    return nullptr;
  }

  template <class Ask>
  static bool any(Ask&& ask) {
    return find(std::forward<Ask>(ask)) != nullptr;
  }

  template <class Visit>
  static void forEach(Visit&& visit) {
    for (OnFrame* frame = top; frame != nullptr; frame = frame->outer_) visit(frame->record_);
  }

  static bool none() noexcept { return top == nullptr; }

  static void forgetAll() noexcept { top = nullptr; }

 private:
  Record record_;
  OnFrame* outer_;
  static constinit thread_local OnFrame* top __attribute__((tls_model("initial-exec")));
};

template <class Record>
constinit thread_local OnFrame<Record>* OnFrame<Record>::top = nullptr;

}  // namespace Lumo::Gtk::Guards
