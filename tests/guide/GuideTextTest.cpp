// The guide's text, where it must agree with something else: its contents
// with its sections, and its lists of results GTK may give as NULL with the
// generator's table of departures, which decides them. The lists are written
// from the table: run this program with LUMO_GUIDE_REWRITE=1 to write them
// into the guide after the table changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Irregular.hpp"

namespace Irregular = LumoGen::Irregular;

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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
      << "the guide's list differs from the table of departures: run this test with LUMO_GUIDE_REWRITE=1 to "
         "write the table's";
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
