#include "BoxedCopies.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <glib-object.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LumoGen::BoxedCopies {

namespace {

using GetType = GType (*)();

// The libraries a namespace's functions are in ("libgobject-2.0.so.0,libglib-2.0.so.0"),
// those that load.
std::vector<void*> librariesOf(std::string_view names) {
  std::vector<void*> handles;
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    const std::string name(names.substr(0, comma));
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    if (name.empty()) continue;
    if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL)) handles.push_back(handle);
  }
  return handles;
}

// A get-type function is named so by GLib's convention; the generator calls
// no other function a GIR file names.
bool namesAGetTypeFunction(std::string_view symbol) {
  return symbol.ends_with("_get_type") || symbol.ends_with("_get_gtype");
}

GetType getTypeIn(const std::vector<void*>& libraries, const std::string& symbol) {
  if (!namesAGetTypeFunction(symbol)) return nullptr;
  for (void* library : libraries) {
    if (void* function = dlsym(library, symbol.c_str())) return reinterpret_cast<GetType>(function);
  }
  return nullptr;
}

// The blocks standing for an instance, tried in turn until one gives an
// answer: 1s first, a positive count for a reference function; 0s then, no
// pointer for a copy to follow, for a copy that fails on the 1s.
constexpr unsigned char blockFills[] = {1, 0};

// What a child tells of one record; any other end of it tells nothing.
enum Answer : unsigned char { SamePointer = 0, AnotherPointer = 1, NoAnswer = 2 };

[[noreturn]] void copyInChild(GetType getType, unsigned char fill) {
  alarm(2);
  const GType type = getType();
  if (!G_TYPE_IS_BOXED(type) || G_TYPE_IS_ABSTRACT(type)) _exit(NoAnswer);
  // Room before the pointer too: a count kept ahead of the instance (GLib's
  // reference-counted boxes) reads the same bytes.
  alignas(std::max_align_t) static unsigned char block[8192];
  std::memset(block, fill, sizeof block);
  void* instance = block + sizeof block / 2;
  const void* copy = g_boxed_copy(type, instance);
  _exit(copy == instance ? SamePointer : copy != nullptr ? AnotherPointer : NoAnswer);
}

// Waits for a child; its answer, or NoAnswer where it did not end with one.
unsigned char answerOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return NoAnswer;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) > NoAnswer) return NoAnswer;
  return static_cast<unsigned char>(WEXITSTATUS(status));
}

// In a child of the generator's (which loads no library itself, nor runs
// their code): the namespace's libraries loaded, each record's copy in a
// child of its own, the answers written to `out` a byte a record.
[[noreturn]] void answerForNamespace(const std::string& libraries, const std::vector<const std::string*>& getTypes,
                                     int out) {
  // GLib's criticals and errors of a copy refusing the block are no output of the generator's.
  const int nowhere = open("/dev/null", O_WRONLY);
  if (nowhere >= 0) {
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
  }
  // A library that never finishes loading leaves the rest unanswered, not the build waiting.
  alarm(60);
  const std::vector<void*> loaded = librariesOf(libraries);
  for (const std::string* symbol : getTypes) {
    unsigned char answer = NoAnswer;
    if (GetType getType = getTypeIn(loaded, *symbol)) {
      for (const unsigned char fill : blockFills) {
        const pid_t child = fork();
        if (child == 0) copyInChild(getType, fill);
        if (child > 0) answer = answerOf(child);
        if (answer != NoAnswer) break;
      }
    }
    if (write(out, &answer, 1) != 1) _exit(1);
  }
  _exit(0);
}

std::vector<unsigned char> answersFor(const Namespace& ns, const std::vector<const std::string*>& getTypes) {
  std::vector<unsigned char> answers;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return answers;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    answerForNamespace(ns.sharedLibrary, getTypes, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  if (child > 0) {
    unsigned char answer = 0;
    for (ssize_t got; (got = read(pipeEnds[0], &answer, 1)) != 0;) {
      if (got == 1) {
        answers.push_back(answer);
      } else if (errno != EINTR) {
        break;
      }
    }
    answerOf(child);
  }
  close(pipeEnds[0]);
  return answers;
}

}  // namespace

void ask(Model& model) {
  for (auto& [name, ns] : model.namespaces) {
    if (ns->sharedLibrary.empty()) continue;
    std::vector<Record*> records;
    std::vector<const std::string*> getTypes;
    for (Record& record : ns->records) {
      if (record.getType.empty()) continue;
      records.push_back(&record);
      getTypes.push_back(&record.getType);
    }
    if (records.empty()) continue;
    const std::vector<unsigned char> answers = answersFor(*ns, getTypes);
    for (std::size_t i = 0; i < answers.size() && i < records.size(); ++i) {
      if (answers[i] == SamePointer) records[i]->copiedByReference = true;
      if (answers[i] == AnotherPointer) records[i]->copiedByReference = false;
    }
  }
}

}  // namespace LumoGen::BoxedCopies
