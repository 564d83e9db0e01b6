#include "Lumo/Base/CallStack.hpp"

namespace Lumo::Base {

namespace detail {
constinit thread_local CallFrame* topFrame __attribute__((tls_model("initial-exec"))) = nullptr;
}

std::string describe(const CallSite& site) {
  std::string text;
  text.append(site.callee).append(", called at ").append(site.path);
  text.append(":").append(std::to_string(site.line)).append(":").append(std::to_string(site.column));
  text.append(" in ").append(site.package).append(":").append(site.unit);
  return text;
}

std::vector<CallSite> currentCallChain() {
  std::vector<CallSite> chain;
  for (const CallFrame* frame = detail::topFrame; frame != nullptr; frame = frame->previous_) {
    chain.push_back(*frame->site_);
  }
  return chain;
}

}  // namespace Lumo::Base
