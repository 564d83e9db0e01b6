// The runs under way found by what they stand on (RunJudgement.hpp): a call
// judged inside runs visits the innermost and those further out on its
// models, whatever the number of runs on other models beneath.
//
// Each run is listed once, the first time a judged call finds it beneath
// the innermost run, under its receiver, its selection's view and each
// model of the chain it walks as they are then: a run's receiver holds its
// models for the run's extent, and a model the library gives a view
// starts the lists anew. The lists are kept in the order of the stack, and
// brought up to now at each look: the runs put on the stack since are
// listed, those gone taken off from the top, as runs end in the reverse of
// the order they began in. A run is known again by its number
// (RunningCall::serial), which no later run takes.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards::Runs {

constinit thread_local unsigned long runsRelinked __attribute__((tls_model("initial-exec"))) = 0;

namespace {

// A run listed, and what it is listed under. A run with more than a few
// (a chain of many models) is listed as on every model.
struct ListedRun {
  const RunningCall* run;
  std::uint64_t serial;
  std::array<const void*, 6> under;
  std::uint8_t count;
  bool everywhere;
};

struct RunLists {
  std::vector<ListedRun> runs;                                      // from the outermost
  std::unordered_map<const void*, std::vector<std::uint32_t>> on;  // places in `runs`, from the outermost
  std::vector<std::uint32_t> everywhere;
  std::vector<const RunningCall*> fresh;                            // the runs put on the stack since, at a look
  // Changed with every run listed or taken off: what was found last for
  // `asked` stands while it is the same (a call's guards ask in turn of the
  // same models, and so does the next call inside the same runs).
  std::uint64_t version = 0;
  unsigned long relinkedAt = 0;  // runsRelinked as the lists were last brought up
  std::uint64_t askedAt = ~std::uint64_t{0};
  const void* asked[2] = {nullptr, nullptr};
  const std::vector<std::uint32_t>* found[2] = {nullptr, nullptr};
  // No run listed is on either of `asked`, nor on every model: mostly so,
  // the runs beneath being on other models.
  bool noneFound = true;
  // The kinds of the runs listed on `asked`, once kindsOn has asked them:
  // the innermost run's kind is added at each call, as the lists never
  // hold it.
  bool kindsFound = false;
  RunKinds foundKinds;
};

void clear(RunLists& lists) noexcept {
  ++lists.version;
  lists.runs.clear();
  lists.on.clear();
  lists.everywhere.clear();
}

// The thread's lists, started anew where runs were relinked since. Asked
// several times by each call judged inside runs: the usual path is inline.
[[gnu::noinline]] void startAnew(RunLists& lists) noexcept {
  clear(lists);
  lists.relinkedAt = runsRelinked;
}

[[gnu::always_inline]] inline RunLists& runLists() {
  RunLists& lists = perThread<RunLists>();
  if (lists.relinkedAt != runsRelinked) [[unlikely]] startAnew(lists);
  return lists;
}

void add(ListedRun& listed, const void* object) {
  if (object == nullptr) return;
  for (std::uint8_t i = 0; i < listed.count; ++i) {
    if (listed.under[i] == object) return;
  }
  if (listed.count == listed.under.size()) {
    listed.everywhere = true;
    return;
  }
  listed.under[listed.count++] = object;
}

// What `run` is listed under: as walksModel and the judgement's concerns
// ask of it.
ListedRun listingOf(const RunningCall& run) {
  ListedRun listed{&run, run.serial(), {}, 0, false};
  // A view's own run whose emission has ended is judged no more, and its
  // view may be gone: listed under nothing.
  if (isOwnRun(run) && !stillEmitting(run)) return listed;
  ::GObject* receiver = run.receiver();
  add(listed, receiver);
  add(listed, selectionsView(receiver));
  GtkTreeModel* model = GTK_IS_TREE_MODEL(receiver) ? GTK_TREE_MODEL(receiver) : shownModel(receiver);
  for (; model != nullptr && !listed.everywhere; model = childModel(model)) add(listed, model);
  return listed;
}

void list(RunLists& lists, const RunningCall& run) {
  ++lists.version;
  const auto place = static_cast<std::uint32_t>(lists.runs.size());
  ListedRun& listed = lists.runs.emplace_back(listingOf(run));
  if (listed.everywhere) {
    lists.everywhere.push_back(place);
    return;
  }
  for (std::uint8_t i = 0; i < listed.count; ++i) lists.on[listed.under[i]].push_back(place);
}

// Takes the runs past the first `kept` off the lists, from the innermost:
// each is the last of every list it is on.
void keepFirst(RunLists& lists, std::size_t kept) {
  while (lists.runs.size() > kept) {
    ++lists.version;
    const ListedRun& last = lists.runs.back();
    if (last.everywhere) {
      lists.everywhere.pop_back();
    } else {
      for (std::uint8_t i = 0; i < last.count; ++i) {
        const auto found = lists.on.find(last.under[i]);
        found->second.pop_back();
        if (found->second.empty()) lists.on.erase(found);
      }
    }
    lists.runs.pop_back();
  }
}

// The place of the listed run numbered `serial`, or -1.
std::ptrdiff_t placeOf(const RunLists& lists, std::uint64_t serial) {
  const auto found = std::lower_bound(lists.runs.begin(), lists.runs.end(), serial,
                                      [](const ListedRun& listed, std::uint64_t s) { return listed.serial < s; });
  return found != lists.runs.end() && found->serial == serial ? found - lists.runs.begin() : -1;
}

// The lists brought up to a stack below `top` that has changed since the
// last look.
[[gnu::noinline]] void catchUp(RunLists& lists, const RunningCall* top) {
  const std::uint64_t last = lists.runs.empty() ? 0 : lists.runs.back().serial;
  // Mostly one run or none was put on the stack since the last look.
  std::vector<const RunningCall*>& fresh = lists.fresh;
  fresh.clear();
  const RunningCall* running = top->outer();
  for (; running != nullptr && running->serial() > last; running = running->outer()) fresh.push_back(running);
  std::size_t kept = 0;
  if (running != nullptr) {
    const std::ptrdiff_t place = placeOf(lists, running->serial());
    if (place >= 0 && lists.runs[static_cast<std::size_t>(place)].run == running) {
      kept = static_cast<std::size_t>(place) + 1;
    } else {
      // Never so: the stack's runs are all listed but the newest. Listed
      // anew, from the outermost.
      for (; running != nullptr; running = running->outer()) fresh.push_back(running);
    }
  }
  keepFirst(lists, kept);
  for (auto run = fresh.rbegin(); run != fresh.rend(); ++run) list(lists, **run);
}

// Brings the lists up to the stack below `top`, the innermost run, which
// is not listed: it is visited first whatever it stands on.
[[gnu::always_inline]] inline void bringUpToNow(RunLists& lists, const RunningCall* top) {
  // Mostly the stack below the innermost is as it was at the last look.
  const RunningCall* below = top->outer();
  if (!lists.runs.empty() && lists.runs.back().run == below && lists.runs.back().serial == below->serial()) [[likely]] {
    return;
  }
  catchUp(lists, top);
}

const std::vector<std::uint32_t>* listOn(const RunLists& lists, const void* object) {
  if (object == nullptr) return nullptr;
  const auto found = lists.on.find(object);
  return found != lists.on.end() ? &found->second : nullptr;
}

// Finds what is listed on `object` and `other`.
[[gnu::noinline]] void ask(RunLists& lists, const void* object, const void* other) {
  lists.askedAt = lists.version;
  lists.asked[0] = object;
  lists.asked[1] = other;
  lists.found[0] = listOn(lists, object);
  lists.found[1] = listOn(lists, other);
  lists.noneFound = lists.found[0] == nullptr && lists.found[1] == nullptr && lists.everywhere.empty();
  lists.kindsFound = false;
}

// The lists below `top`, brought up to now, with what is listed on `object`
// and `other` found.
[[gnu::always_inline]] inline RunLists& listsAsked(const RunningCall* top, const void* object, const void* other) {
  RunLists& lists = runLists();
  bringUpToNow(lists, top);
  if (lists.askedAt != lists.version || lists.asked[0] != object || lists.asked[1] != other) [[unlikely]] {
    ask(lists, object, other);
  }
  return lists;
}

}  // namespace

RunsOn::RunsOn(const void* object, const void* other) : top_(topRun()) {
  if (other == object) other = nullptr;
  // Mostly the innermost run is the only one: nothing is listed, and the
  // lists left of an earlier stack are brought up to it at a later look.
  if (top_ == nullptr || top_->outer() == nullptr) return;
  const RunLists& lists = listsAsked(top_, object, other);
  // Mostly the runs beneath are all on other models: the innermost alone.
  if (lists.noneFound) return;
  lists_[0] = lists.found[0];
  lists_[1] = lists.found[1];
  lists_[2] = lists.everywhere.empty() ? nullptr : &lists.everywhere;
  for (std::size_t i = 0; i < 3; ++i) left_[i] = lists_[i] != nullptr ? lists_[i]->size() : 0;
}

const RunningCall* RunsOn::next() {
  if (const RunningCall* top = std::exchange(top_, nullptr)) return top;
  // The innermost of the lists' last places, each list taken from its end.
  std::size_t from = 3;
  std::uint32_t place = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (left_[i] == 0) continue;
    const std::uint32_t at = (*lists_[i])[left_[i] - 1];
    if (from == 3 || at > place) {
      from = i;
      place = at;
    }
  }
  if (from == 3) return nullptr;
  // A run on both models comes once.
  for (std::size_t i = 0; i < 3; ++i) {
    if (left_[i] != 0 && (*lists_[i])[left_[i] - 1] == place) --left_[i];
  }
  return runLists().runs[place].run;
}

RunKinds kindsOn(const void* object, const void* other) {
  const RunningCall* top = topRun();
  if (top == nullptr) return {};
  // A lone run: its own kind, with nothing asked.
  if (top->outer() == nullptr) return top->kindsUnderWay();
  if (other == object) other = nullptr;
  RunLists& lists = listsAsked(top, object, other);
  const RunKinds kinds = RunKinds{}.with(top->kind());
  if (lists.noneFound) return kinds;
  // The runs listed stand until the lists change: their kinds are asked
  // once, whatever the innermost run is now.
  if (!lists.kindsFound) {
    RunsOn runs(object, other);
    runs.next();  // the innermost, whose kind is added at each call
    RunKinds found;
    for (const RunningCall* running = runs.next(); running != nullptr; running = runs.next()) {
      found = found.with(running->kind());
    }
    lists.foundKinds = found;
    lists.kindsFound = true;
  }
  return kinds | lists.foundKinds;
}

void forgetRunsOn() noexcept {
  RunLists& lists = runLists();
  if (!lists.runs.empty()) clear(lists);
}

}  // namespace Lumo::Gtk::Guards::Runs
