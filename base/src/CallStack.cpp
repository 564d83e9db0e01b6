#include "Lumo/Base/CallStack.hpp"

namespace Lumo::Base {

namespace detail {
constinit thread_local ThreadCallChain callChain __attribute__((tls_model("initial-exec"))){nullptr, 0};
}

std::string describe(const CallSite& site) {
  std::string text;
  text.append(site.callee).append(", called at ").append(site.path);
  text.append(":").append(std::to_string(site.line)).append(":").append(std::to_string(site.column));
  text.append(" in ").append(site.package).append(":").append(site.unit);
  return text;
}

namespace {

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether `file` is the source of the unit whose records name `path`
// ("./Lumo/Gtk/Objects/Entry" for ".../Lumo/Gtk/Objects/Entry.cpp"), or the
// header that the records of its inline reads name with its suffix
// ("./Lumo/Gtk/Objects/Entry.hpp").
bool isSourceOf(std::string_view file, std::string_view path) {
  if (path.substr(0, 2) == "./") path.remove_prefix(2);
  if (path.empty()) return false;
  if (!endsWith(path, ".hpp")) {
    if (!endsWith(file, ".cpp")) return false;
    file.remove_suffix(4);
  }
  return endsWith(file, path) && (file.size() == path.size() || file[file.size() - path.size() - 1] == '/');
}

}  // namespace

CallSite operationSite(std::string_view callee, const std::source_location& where) {
  CallSite site{callee, "", where.file_name(), where.line(), where.column()};
  if (const CallFrame* top = detail::callChain.top; top != nullptr && isSourceOf(site.path, top->site_->path)) {
    site.unit = top->site_->unit;
    site.path = top->site_->path;
  }
  return site;
}

std::vector<CallSite> currentCallChain() {
  std::vector<CallSite> chain;
  for (const CallFrame* frame = detail::callChain.top; frame != nullptr; frame = frame->previous_) {
    // A record without an operation only says which unit's code runs.
    if (frame->site_->callee.empty()) continue;
    const CallFrame* older = frame->previous_;
    if (older != nullptr && older->site_->callee == frame->site_->callee) continue;
    chain.push_back(*frame->site_);
  }
  return chain;
}

}  // namespace Lumo::Base
