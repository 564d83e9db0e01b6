// The guide's text, where it must agree with something else: its contents
// with its sections, its lists of results GTK may give as NULL with the
// generator's table of departures, which decides them, and its list of the
// calls refused on a destroyed widget with the generator's table of guards;
// and the README's list of limits, one short bullet each.
// The lists are written from the tables: run this program with
// LUMO_GUIDE_REWRITE=1 to write them into the guide after a table changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "GuardTable.hpp"
#include "Irregular.hpp"
#include "Naming.hpp"
#include "GuideFile.hpp"

namespace Irregular = LumoGen::Irregular;

namespace {

// The guide's section titles ("## ..."), outside its code blocks.
std::vector<std::string> sectionTitles(const std::string& guide) {
  std::vector<std::string> titles;
  bool inCode = false;
  for (const std::string& line : linesOf(guide)) {
    if (line.rfind("```", 0) == 0) inCode = !inCode;
    if (!inCode && line.rfind("## ", 0) == 0) titles.push_back(line.substr(3));
  }
  return titles;
}

// The anchor a Markdown renderer gives a title: lower case, punctuation
// dropped, spaces as hyphens.
std::string anchorOf(const std::string& title) {
  std::string anchor;
  for (const unsigned char c : title) {
    if (std::isalnum(c)) {
      anchor += static_cast<char>(std::tolower(c));
    } else if (c == ' ' || c == '-' || c == '_') {
      anchor += c == ' ' ? '-' : static_cast<char>(c);
    }
  }
  return anchor;
}

// The anchors a text links to ("[...](#anchor)"), in its order.
std::vector<std::string> linkedAnchors(const std::string& text) {
  std::vector<std::string> anchors;
  const std::regex link(R"(\]\(#([^)]+)\))");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), link); match != std::sregex_iterator(); ++match) {
    anchors.push_back((*match)[1]);
  }
  return anchors;
}

// The text of the "Contents" section.
std::string contentsOf(const std::string& guide) {
  const std::size_t start = guide.find("\n## Contents\n");
  if (start == std::string::npos) return {};
  return guide.substr(start, guide.find("\n## ", start + 1) - start);
}

// Each C function of GTK with the name of its operation, as the installed
// headers declare them: a comment naming the C function, then the
// declaration.
std::map<std::string, std::string> operationNames() {
  std::map<std::string, std::string> names;
  const std::regex declared(R"(([A-Za-z_][A-Za-z0-9_]*)\()");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(LUMO_GENERATED_INCLUDE "/Lumo/Gtk")) {
    if (entry.path().extension() != ".hpp") continue;
    const std::vector<std::string> lines = linesOf(readFile(entry.path()));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].rfind("// gtk_", 0) != 0 || lines[i].find(' ', 3) != std::string::npos) continue;
      std::smatch name;
      if (std::regex_search(lines[i + 1], name, declared)) names.emplace(lines[i].substr(3), name[1]);
    }
  }
  return names;
}

// Words joined into lines of at most 80 characters, a bullet's continuation
// lines indented by two.
std::string wrapped(const std::string& text) {
  std::istringstream words(text);
  std::string out, line;
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      out += line + "\n";
      line = "  " + word;
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  return out + line + "\n";
}

// The list of one column of the table: a bullet for each text the column
// holds, with the operations whose rows hold it.
std::string listOf(std::string Irregular::Departures::* column) {
  const std::map<std::string, std::string> names = operationNames();
  std::map<std::string, std::vector<std::string>> byText;
  for (const std::string& identifier : Irregular::identifiers()) {
    const std::string& text = Irregular::of(identifier).*column;
    if (text.empty()) continue;
    const auto name = names.find(identifier);
    byText[text].push_back(name == names.end() ? "(no operation for " + identifier + ")" : name->second);
  }
  std::vector<std::pair<std::vector<std::string>, std::string>> bullets;
  for (auto& [text, operations] : byText) {
    std::sort(operations.begin(), operations.end());
    bullets.emplace_back(operations, text);
  }
  std::sort(bullets.begin(), bullets.end());
  std::string list;
  for (const auto& [operations, text] : bullets) {
    std::string bullet = "- " + std::string(1, static_cast<char>(std::toupper(text[0]))) + text.substr(1) + ":";
    for (std::size_t i = 0; i < operations.size(); ++i) {
      bullet += " `" + operations[i] + "`" + (i + 1 < operations.size() ? "," : ".");
    }
    list += wrapped(bullet);
  }
  return list;
}

// The operations refused on a widget GTK has destroyed, as the table of
// guards lists them, and the setters of the properties it lists: the names in
// their order, wrapped as a paragraph.
std::string refusedOnDestroyed() {
  const std::map<std::string, std::string> names = operationNames();
  std::set<std::string> refused;
  for (const LumoGen::Guards::Guard& guard : LumoGen::Guards::table()) {
    if (guard.rule != "destroyed") continue;
    const std::size_t colon = guard.identifier.find(':');
    if (colon == std::string::npos) {
      const auto name = names.find(guard.identifier);
      refused.insert(name == names.end() ? "(no operation for " + guard.identifier + ")" : name->second);
    } else {
      // "GtkExpander:label-widget" is set by setExpanderLabelWidget.
      refused.insert("set" + guard.identifier.substr(3, colon - 3) +
                     LumoGen::Naming::upperCamel(guard.identifier.substr(colon + 1)));
    }
  }
  std::string list;
  for (const std::string& name : refused) list += (list.empty() ? "" : ", ") + ("`" + name + "`");
  // A paragraph: its lines are not indented as a bullet's.
  std::string paragraph;
  for (const std::string& line : linesOf(wrapped(list + "."))) {
    paragraph += line.substr(line.rfind("  ", 0) == 0 ? 2 : 0) + "\n";
  }
  return paragraph;
}

// The text between the marker lines `begin` and `end`, or npos positions.
struct Block {
  std::size_t start = std::string::npos;
  std::size_t end = std::string::npos;
};
Block blockBetween(const std::string& guide, const std::string& begin, const std::string& end) {
  const std::size_t opening = guide.find(begin + "\n");
  if (opening == std::string::npos) return {};
  const std::size_t start = opening + begin.size() + 1;
  return {start, guide.find(end + "\n", start)};
}

// Compares a generated list with the guide's, or writes it into the guide.
void expectListInGuide(const std::string& begin, const std::string& end, const std::string& list) {
  std::string guide = readFile(LUMO_GUIDE);
  const Block block = blockBetween(guide, begin, end);
  ASSERT_NE(block.end, std::string::npos) << "the guide has no lines " << begin << " ... " << end;
  if (std::getenv("LUMO_GUIDE_REWRITE") != nullptr) {
    guide.replace(block.start, block.end - block.start, list);
    std::ofstream(LUMO_GUIDE, std::ios::binary) << guide;
    return;
  }
  EXPECT_EQ(guide.substr(block.start, block.end - block.start), list)
      << "the guide's list differs from the generator's table: run this test with LUMO_GUIDE_REWRITE=1 to "
         "write the table's";
}

bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifiers of C++ source text, its comments and literals left out.
void addCodeIdentifiers(std::string_view code, std::set<std::string>& names) {
  for (std::size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (code.substr(i, 2) == "//") {
      i = code.find('\n', i);
    } else if (code.substr(i, 2) == "/*") {
      i = code.find("*/", i + 2);
      if (i != std::string_view::npos) i += 2;
    } else if (code.substr(i, 2) == "R\"") {
      // A raw text: R"delimiter( ... )delimiter"
      const std::size_t open = code.find('(', i);
      const std::string close = ")" + std::string(code.substr(i + 2, open - i - 2)) + "\"";
      i = code.find(close, open);
      if (i != std::string_view::npos) i += close.size();
    } else if (c == '"' || c == '\'') {
      for (++i; i < code.size() && code[i] != c; ++i) {
        if (code[i] == '\\') ++i;
      }
      ++i;
    } else if (isIdentifierStart(c)) {
      const std::size_t start = i;
      while (i < code.size() && isIdentifierChar(code[i])) ++i;
      names.emplace(code.substr(start, i - start));
    } else {
      ++i;
    }
    if (i == std::string_view::npos) break;
  }
}

// Every identifier the headers a program includes declare or use: the
// generated units', the runtime's and the hand-written ones'.
const std::set<std::string>& headerNames() {
  static const std::set<std::string> names = [] {
    std::set<std::string> found;
    for (const char* root : {LUMO_GENERATED_INCLUDE, LUMO_BASE_INCLUDE, LUMO_HANDWRITTEN_INCLUDE}) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".hpp") addCodeIdentifiers(readFile(entry.path()), found);
      }
    }
    return found;
  }();
  return names;
}

// A text of the guide or the README that names things, with where it is.
struct Written {
  std::string text;
  std::size_t line;
};

// What a Markdown text names: the spans between backticks of its prose and
// tables, the lines of its code blocks other than C++, and the comments of
// its C++ blocks. The code of the C++ blocks, which the guide's tests
// compile, goes into `compiled`.
std::vector<Written> namingsOf(const std::string& markdown, std::set<std::string>& compiled) {
  std::vector<Written> namings;
  const std::vector<std::string> lines = linesOf(markdown);
  std::string prose, code;
  std::size_t proseLine = 1;
  bool inBlock = false, cpp = false;
  // Spans may run on over a line's end, as Markdown's do.
  const auto spansOf = [&namings](const std::string& text, std::size_t firstLine) {
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] != '`') {
        ++i;
        continue;
      }
      std::size_t ticks = text.find_first_not_of('`', i) - i;
      const std::string fence(ticks, '`');
      const std::size_t end = text.find(fence, i + ticks);
      if (end == std::string::npos) break;
      const auto line = firstLine + static_cast<std::size_t>(std::count(text.begin(), text.begin() + i, '\n'));
      namings.push_back({text.substr(i + ticks, end - i - ticks), line});
      i = end + ticks;
    }
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.rfind("```", 0) == 0) {
      if (!inBlock) {
        spansOf(prose, proseLine);
        prose.clear();
        cpp = line == "```cpp";
      } else {
        if (cpp) addCodeIdentifiers(code, compiled);
        code.clear();
        proseLine = n + 2;
      }
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock) {
      prose += line + "\n";
    } else if (!cpp) {
      namings.push_back({line, n + 1});
    } else {
      code += line + "\n";
      if (const std::size_t comment = line.find("//"); comment != std::string::npos) {
        namings.push_back({line.substr(comment), n + 1});
      }
    }
  }
  spansOf(prose, proseLine);
  return namings;
}

// The library's names a text writes: each name of a chain that begins with
// `Lumo::` (`Lumo::Base::GError`), and each name in lower camel case
// (`treeStoreAppend`, `onButtonClicked`), which is how the library's
// operations are named and C's and GLib's functions are not. A member
// (`.name`), a part of a path or a command's option is not one, nor a
// quoted text (a builder description's `handler="onPressed"`).
std::vector<std::string> libraryNamesIn(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < text.size();) {
    if (!isIdentifierStart(text[i]) || (i > 0 && isIdentifierChar(text[i - 1]))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && isIdentifierChar(text[i])) ++i;
    const std::string name = text.substr(start, i - start);
    const char before = start > 0 ? text[start - 1] : ' ';
    if (name == "Lumo" && text.compare(i, 2, "::") == 0) {
      names.push_back(name);
      while (text.compare(i, 2, "::") == 0 && i + 2 < text.size() && isIdentifierStart(text[i + 2])) {
        const std::size_t part = i += 2;
        while (i < text.size() && isIdentifierChar(text[i])) ++i;
        names.push_back(text.substr(part, i - part));
      }
      continue;
    }
    const auto upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    const bool lowerCamel = std::islower(static_cast<unsigned char>(name[0])) &&
                            std::any_of(name.begin(), name.end(), upper) && name.find('_') == std::string::npos;
    const bool member = before == '.' || before == '>' || before == ':' || before == '-' || before == '/' ||
                        before == '"' || before == '\'';
    if (lowerCamel && !member) names.push_back(name);
  }
  return names;
}

// Names the texts write on purpose as names the library does not have.
const std::set<std::string> namesOfNothing = {
    "imContextGetSurrounding",  // the guide's example of a name formed wrongly from an acronym
    // The README's callables that have no binding.
    "stockItemCopy", "clipboardWaitForRichText", "gestureStylusGetAxes",
};

// The library's names `file` writes that no header declares.
std::vector<std::string> undeclaredNamesOf(const char* file) {
  std::set<std::string> compiled;
  const std::vector<Written> namings = namingsOf(readFile(file), compiled);
  std::vector<std::string> undeclared;
  for (const Written& written : namings) {
    for (const std::string& name : libraryNamesIn(written.text)) {
      if (headerNames().count(name) != 0 || compiled.count(name) != 0 || namesOfNothing.count(name) != 0) continue;
      undeclared.push_back(std::string(file) + ":" + std::to_string(written.line) + ": " + name);
    }
  }
  return undeclared;
}

}  // namespace

TEST(GuideText, ContentsLinkEverySectionInOrder) {
  const std::string guide = readFile(LUMO_GUIDE);
  std::vector<std::string> anchors;
  for (const std::string& title : sectionTitles(guide)) {
    if (title != "Contents") anchors.push_back(anchorOf(title));
  }
  ASSERT_GT(anchors.size(), 10u);
  EXPECT_EQ(linkedAnchors(contentsOf(guide)), anchors);
  // The links in the text, and the README's into the guide, lead to sections too.
  for (const std::string& anchor : linkedAnchors(guide)) {
    EXPECT_NE(std::find(anchors.begin(), anchors.end(), anchor), anchors.end()) << "no section #" << anchor;
  }
  const std::string readme = readFile(LUMO_README);
  const std::regex intoGuide(R"(\(docs/guide\.md#([^)]+)\))");
  std::size_t linked = 0;
  for (auto match = std::sregex_iterator(readme.begin(), readme.end(), intoGuide); match != std::sregex_iterator();
       ++match, ++linked) {
    EXPECT_NE(std::find(anchors.begin(), anchors.end(), (*match)[1]), anchors.end())
        << "the README links to no section: #" << (*match)[1];
  }
  EXPECT_GT(linked, 0u);
}

TEST(GuideText, ListsOfNullResultsAreTheTables) {
  expectListInGuide("<!-- optional results: written from the table of departures -->",
                    "<!-- end of the optional results -->", listOf(&Irregular::Departures::resultMayBeNull));
  expectListInGuide("<!-- failing results: written from the table of departures -->",
                    "<!-- end of the failing results -->", listOf(&Irregular::Departures::resultNullFails));
}

TEST(GuideText, ListOfRefusalsOnDestroyedWidgetsIsTheTables) {
  expectListInGuide("<!-- refused on a destroyed widget: written from the table of guards -->",
                    "<!-- end of the refusals on a destroyed widget -->", refusedOnDestroyed());
}

// A name the guide or the README writes in its prose, its tables or its code
// blocks is one the headers declare (or, for the guide, one its compiled
// examples define), so that a renamed or misspelled operation is caught.
TEST(GuideText, TheLibrarysNamesTheTextsWriteAreDeclared) {
  // What counts as a library's name: not C's, a member, a path or a quoted text.
  EXPECT_EQ(libraryNamesIn("`treeStoreAppend(store, parent)`, `gtk_tree_store_append`, `error.domainName()`, "
                           "`Lumo/Gtk/Objects/TreeStore.hpp`, handler=\"onPressed\", `Lumo::Base::GError`"),
            (std::vector<std::string>{"treeStoreAppend", "Lumo", "Base", "GError"}));
  ASSERT_GT(headerNames().count("treeStoreInsertWithValues"), 0u);
  ASSERT_EQ(headerNames().count("treeStoreInsertWithValuesv"), 0u);
  EXPECT_EQ(undeclaredNamesOf(LUMO_GUIDE), std::vector<std::string>{});
  EXPECT_EQ(undeclaredNamesOf(LUMO_README), std::vector<std::string>{});
}

namespace {

// The bullets of the README's section `title`, each as one line: its lines
// joined by a space.
std::vector<std::string> bulletsOf(const std::string& markdown, const std::string& title) {
  std::vector<std::string> bullets;
  bool inSection = false;
  for (const std::string& line : linesOf(markdown)) {
    if (line.rfind("## ", 0) == 0) {
      inSection = line == "## " + title;
      continue;
    }
    if (!inSection) continue;
    if (line.rfind("- ", 0) == 0) {
      bullets.push_back(line.substr(2));
    } else if (!bullets.empty() && line.rfind("  ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos) {
      bullets.back() += " " + line.substr(line.find_first_not_of(' '));
    }
  }
  return bullets;
}

// Characters, not bytes: a UTF-8 text's code points.
std::size_t charactersOf(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// The README's limits are a list a reader takes in at a glance: each says in
// a line or two what the library does not do, and links to the guide, where
// the rules of what it refuses and takes are kept.
TEST(GuideText, TheReadmesLimitsAreShort) {
  EXPECT_EQ(bulletsOf("## A\n- one\n  two\n- three\n\n## B\n- four\n", "A"),
            (std::vector<std::string>{"one two", "three"}));
  const std::vector<std::string> limits = bulletsOf(readFile(LUMO_README), "What the library does not do");
  ASSERT_GT(limits.size(), 10u);
  for (const std::string& limit : limits) {
    EXPECT_LE(charactersOf(limit), 300u) << "a limit of " << charactersOf(limit) << " characters: " << limit;
  }
}
