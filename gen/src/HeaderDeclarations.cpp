#include "HeaderDeclarations.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <type_traits>

#include "Diagnostics.hpp"
#include "HeaderMacros.hpp"

extern char** environ;

namespace LumoGen::HeaderDeclarations {

// The build's preprocessor and GTK's flags, as the build read GTK's headers.
extern const char* const compiler;
extern const char* const compilerFlags[];

namespace {

bool startsWord(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool inWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Runs `argv` with `input` on its standard input; its standard output when
// it exits with 0, nothing when it cannot start or fails. Its messages are
// not shown: a header that cannot be read only means nothing is judged.
std::optional<std::string> output(const std::vector<std::string>& argv, const std::string& input) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return std::nullopt;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    return std::nullopt;
  }
  // The input is a few lines, which the pipe holds whole; the output is
  // read to its end before the wait. A program that ends before it reads
  // (one refusing a flag) fails the write instead of ending the generator.
  void (*const onPipe)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(in[1]);
  if (onPipe != SIG_ERR) std::signal(SIGPIPE, onPipe);
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// pkg-config's flags for the packages, together, or else each that it knows.
std::vector<std::string> packageFlags(const std::vector<std::string>& packages) {
  if (packages.empty()) return {};
  std::vector<std::string> argv = {"pkg-config", "--cflags"};
  argv.insert(argv.end(), packages.begin(), packages.end());
  if (const auto flags = output(argv, "")) return wordsOf(*flags);
  std::vector<std::string> flags;
  for (const std::string& package : packages) {
    if (const auto one = output({"pkg-config", "--cflags", package}, "")) {
      const std::vector<std::string> words = wordsOf(*one);
      flags.insert(flags.end(), words.begin(), words.end());
    }
  }
  return flags;
}

// The prefix a GIR file lies in: "/usr" for /usr/share/gir-1.0/X.gir (its
// link followed); empty for one elsewhere.
std::filesystem::path girPrefix(const std::string& girFile) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(girFile, error);
  if (error) return {};
  const std::filesystem::path folder = file.parent_path();
  if (folder.filename() != "gir-1.0" || folder.parent_path().filename() != "share") return {};
  return folder.parent_path().parent_path();
}

bool isFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Whether each header is a file below one of the include folders the flags
// name or the system's: a file whose headers cannot be found (one of the
// generator's tests, a package not installed) costs no preprocessor run.
bool findable(const std::vector<std::string>& headers, const std::vector<std::string>& flags) {
  std::vector<std::filesystem::path> folders;
  for (const std::string& flag : flags) {
    if (flag.size() > 2 && flag.rfind("-I", 0) == 0) folders.emplace_back(flag.substr(2));
  }
  folders.emplace_back("/usr/local/include");
  folders.emplace_back("/usr/include");
  return std::all_of(headers.begin(), headers.end(), [&](const std::string& header) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::filesystem::path& folder) {
      std::error_code error;
      return std::filesystem::is_regular_file(folder / header, error);
    });
  });
}

}  // namespace

std::shared_ptr<const DeclaredNames> namesIn(std::string expanded) {
  auto names = std::make_shared<DeclaredNames>();
  names->text = std::move(expanded);
  const std::string_view text = names->text;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      // A literal's text declares nothing.
      for (++i; i < size && text[i] != c && text[i] != '\n'; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      while (i < size && (inWord(text[i]) || text[i] == '.')) ++i;
    } else if (startsWord(c)) {
      const std::size_t start = i;
      while (i < size && inWord(text[i])) ++i;
      const std::string_view word = text.substr(start, i - start);
      std::size_t next = i;
      while (next < size && std::isspace(static_cast<unsigned char>(text[next])) != 0) ++next;
      if (next < size && text[next] == '(') names->called.insert(word);
      names->words.insert(word);
    } else {
      ++i;
    }
  }
  return names;
}

std::vector<std::string> flagsFor(const Namespace& ns) {
  std::vector<std::string> flags;
  for (const char* const* flag = compilerFlags; *flag != nullptr; ++flag) flags.emplace_back(*flag);
  const std::filesystem::path prefix = girPrefix(ns.sourceFile);
  std::string packagePrefix;
  if (!prefix.empty() && !ns.packages.empty()) {
    if (const auto found = output({"pkg-config", "--variable=prefix", ns.packages.front()}, "")) {
      packagePrefix = wordsOf(*found).empty() ? "" : wordsOf(*found).front();
    }
  }
  for (const std::string& flag : packageFlags(ns.packages)) {
    const bool below = !packagePrefix.empty() && flag.rfind("-I" + packagePrefix + "/", 0) == 0;
    if (below && packagePrefix != prefix.string()) {
      const std::filesystem::path moved = prefix.string() + flag.substr(2 + packagePrefix.size());
      if (isFolder(moved)) flags.push_back("-I" + moved.string());
    }
    flags.push_back(flag);
  }
  if (!prefix.empty() && isFolder(prefix / "include")) flags.push_back("-I" + (prefix / "include").string());
  return flags;
}

std::shared_ptr<const DeclaredNames> read(const std::vector<const Namespace*>& spaces) {
  std::vector<std::string> argv = {compiler, "-std=c++20", "-E", "-P", "-x", "c++"};
  std::set<std::string> seen;
  std::string unit;
  for (const Namespace* ns : spaces) {
    const std::vector<std::string> flags = flagsFor(*ns);
    if (!findable(ns->cIncludes, flags)) return nullptr;
    for (const std::string& flag : flags) {
      if (seen.insert(flag).second) argv.push_back(flag);
    }
    for (const std::string& header : ns->cIncludes) unit += "#include <" + header + ">\n";
  }
  argv.emplace_back("-");
  std::optional<std::string> expanded = output(argv, unit);
  if (!expanded) return nullptr;
  return namesIn(std::move(*expanded));
}

std::string undeclaredReason(const Namespace& ns) {
  std::string headers;
  for (const std::string& header : ns.cIncludes) headers += (headers.empty() ? "" : ", ") + header;
  return "not declared by the headers the GIR names: " + headers;
}

namespace {

// Takes out of `list` each entity for which `gone` gives a reason, listing
// it as the GIR's tag names it ("union Soup.X").
template <typename Entity, typename Gone>
void takeOut(const Namespace& ns, std::vector<Entity>& list, const std::string& kind, Gone gone,
             std::set<std::string>& taken) {
  const auto end = std::remove_if(list.begin(), list.end(), [&](const Entity& entity) {
    const std::string qualified = ns.name + "." + entity.name;
    std::string reason = gone(entity);
    if (reason.empty()) return false;
    std::string tag = kind;
    if constexpr (std::is_same_v<Entity, Record>) tag = entity.isUnion ? "union" : "record";
    leaveOut(tag + " " + qualified, std::move(reason));
    taken.insert(qualified);
    return true;
  });
  list.erase(end, list.end());
}

// What is taken out of `ns` because it names what was: a class whose parent
// was, an interface whose prerequisite was; a class keeps its other
// interfaces. Whether anything was.
bool takeOutWhatNeeds(Namespace& ns, std::set<std::string>& taken) {
  const std::size_t before = taken.size();
  const auto needing = [&](const std::vector<std::string>& names) -> std::string {
    for (const std::string& name : names) {
      if (taken.count(name) != 0) return "it needs " + name + ", which is not bound";
    }
    return "";
  };
  takeOut(ns, ns.classes, "class", [&](const ObjectType& o) { return needing({o.parent}); }, taken);
  takeOut(ns, ns.interfaces, "interface", [&](const ObjectType& o) { return needing(o.prerequisites); }, taken);
  for (ObjectType& o : ns.classes) {
    for (std::size_t i = o.implements.size(); i-- > 0;) {
      if (taken.count(o.implements[i]) == 0) continue;
      o.implements.erase(o.implements.begin() + static_cast<std::ptrdiff_t>(i));
      o.implementsMentions.erase(o.implementsMentions.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return taken.size() != before;
}

}  // namespace

void leaveOutUndeclared(Model& model) {
  std::vector<Namespace*> unread;
  for (auto& [name, ns] : model.namespaces) {
    if (!ns->cIncludes.empty() && !HeaderMacros::readAll(ns->cIncludes)) unread.push_back(ns.get());
  }
  if (unread.empty()) return;
  // The headers of a run's files include each other's (PangoXft's those of
  // PangoFT2 and PangoFc): one unit reads them all, and what it declares
  // judges each. Where that unit fails, each file's headers are read alone.
  const auto together = read(std::vector<const Namespace*>(unread.begin(), unread.end()));
  for (Namespace* ns : unread) ns->declared = together || unread.size() == 1 ? together : read({ns});
  std::set<std::string> taken;
  for (Namespace* ns : unread) {
    if (!ns->declared) continue;
    const DeclaredNames& declared = *ns->declared;
    const std::string reason = undeclaredReason(*ns);
    const auto undeclared = [&](const auto& entity) {
      return entity.cType.empty() || declared.words.count(entity.cType) != 0 ? std::string() : reason;
    };
    const auto undeclaredCallback = [&](const Callable& callback) {
      return callback.cIdentifier.empty() || declared.words.count(callback.cIdentifier) != 0 ? std::string()
                                                                                              : reason;
    };
    takeOut(*ns, ns->classes, "class", undeclared, taken);
    takeOut(*ns, ns->interfaces, "interface", undeclared, taken);
    takeOut(*ns, ns->records, "record", undeclared, taken);
    takeOut(*ns, ns->enumerations, "enumeration", undeclared, taken);
    takeOut(*ns, ns->bitfields, "bitfield", undeclared, taken);
    takeOut(*ns, ns->callbacks, "callback type", undeclaredCallback, taken);
  }
  if (taken.empty()) return;
  for (bool more = true; more;) {
    more = false;
    for (auto& [name, ns] : model.namespaces) more = takeOutWhatNeeds(*ns, taken) || more;
  }
}

}  // namespace LumoGen::HeaderDeclarations
