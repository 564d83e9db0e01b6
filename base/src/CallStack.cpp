#include "Lumo/Base/CallStack.hpp"

namespace Lumo::Base {

namespace {
thread_local CallFrame* topFrame = nullptr;
}

std::string describe(const CallSite& site) {
  std::string text;
  text.append(site.callee).append(", called at ").append(site.path);
  text.append(":").append(std::to_string(site.line)).append(":").append(std::to_string(site.column));
  text.append(" in ").append(site.package).append(":").append(site.unit);
  return text;
}

CallFrame::CallFrame(const CallSite& site) noexcept : site_(&site), previous_(topFrame) {
  topFrame = this;
}

CallFrame::~CallFrame() { topFrame = previous_; }

NewCallChain::Detached::Detached() noexcept : saved(topFrame) { topFrame = nullptr; }

NewCallChain::Detached::~Detached() { topFrame = saved; }

std::vector<CallSite> currentCallChain() {
  std::vector<CallSite> chain;
  for (const CallFrame* frame = topFrame; frame != nullptr; frame = frame->previous_) {
    chain.push_back(*frame->site_);
  }
  return chain;
}

}  // namespace Lumo::Base
