#include "GirDocument.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Diagnostics.hpp"

namespace LumoGen {

GirDocument::GirDocument(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) throw InputError(path_, 0, "cannot open the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  lineStarts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') lineStarts_.push_back(static_cast<std::ptrdiff_t>(i + 1));
  }
  const pugi::xml_parse_result result =
      doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), result.offset) - lineStarts_.begin();
    throw InputError(path_, static_cast<int>(line), std::string("malformed XML: ") + result.description());
  }
  if (!ns()) throw InputError(path_, 1, "no <repository><namespace> element");
  if (namespaceName().empty()) throw InputError(path_, lineOf(ns()), "<namespace> lacks the attribute 'name'");
}

int GirDocument::lineOf(pugi::xml_node node) const {
  const std::ptrdiff_t offset = node.offset_debug();
  if (offset < 0) return 0;
  return static_cast<int>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin());
}

}  // namespace LumoGen
