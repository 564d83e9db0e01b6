// The overrides text: amendments applied to the GIR trees before the model is
// built. One directive a line:
//   namespace NS                 the namespace `ignore` names refer to
//   C-docs-url NS URL            where NS's C documentation lives
//   ignore Entity.member | fn    leave a callable out
//   set-attr PATH ATTR VALUE     set an attribute on every element PATH names
//   delete-attr PATH ATTR        remove an attribute
//   add-node PATH KIND           append an empty <KIND/> child
//   delete-node PATH             remove the elements
//   if COND ... endif            lines kept only when COND holds
// Lines apply in order, so later lines win. A path that names nothing is a
// warning; anything else malformed stops with the file, line and reason.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GirDocument.hpp"

namespace LumoGen {

struct OverrideDirective {
  int line = 0;
  std::string keyword;
  std::vector<std::string> operands;
};

class Overrides {
 public:
  // Parses the text; conditions listed in `trueConditions` hold, the other
  // known ones do not.
  static Overrides parse(const std::string& text, const std::string& fileName,
                         const std::set<std::string>& trueConditions = {"linux"});
  static Overrides load(const std::string& path);

  const std::vector<OverrideDirective>& directives() const noexcept { return directives_; }
  const std::string& fileName() const noexcept { return fileName_; }
  // Applies every directive to the documents, found by namespace name.
  void apply(const std::map<std::string, GirDocument*>& documents) const;
  // URLs from C-docs-url lines, by namespace.
  const std::map<std::string, std::string>& cDocsUrls() const noexcept { return cDocsUrls_; }

 private:
  std::string fileName_;
  std::vector<OverrideDirective> directives_;
  std::map<std::string, std::string> cDocsUrls_;
};

// The elements an overrides path names inside a namespace element:
// "Widget/intersect/@parameters/intersection".
std::vector<pugi::xml_node> resolvePath(pugi::xml_node ns, const std::vector<std::string>& segments);

}  // namespace LumoGen
