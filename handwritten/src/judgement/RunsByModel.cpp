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

// How a judged call meets a run listed on its models: visited in turn; or,
// a walk lending GTK's own iterator, visited only for what such a walk is
// told (RunsOn::nextLent); or, a tree view's walk that reads nothing more
// by its standing alone (RunningCall::mayRead), never visited. A run
// reading again whose standing tells it links the runs inside it anew
// (RunningCall::relinkReaders), which starts the lists anew.
enum class Visit : std::uint8_t { Never, InTurn, Lent };

Visit visitOf(const RunningCall& run) {
  if (!run.mayRead()) return Visit::Never;
  return run.standing().kind == Stands::Lent ? Visit::Lent : Visit::InTurn;
}

// A run listed, and what it is listed under. A run with more than a few
// (a chain of many models) is listed as on every model.
struct ListedRun {
  const RunningCall* run;
  std::uint64_t serial;
  std::array<const void*, 6> under;
  std::uint8_t count;
  bool everywhere;
  Visit visit;
};

// What is listed on one object (or on every model), from the outermost:
// the places in the lists' runs of those visited, in turn and lent, and
// the kinds of all the runs listed on it, each of the runs up to one.
struct ListedOn {
  std::vector<std::uint32_t> inTurn;
  std::vector<std::uint32_t> lent;
  std::vector<RunKinds> kinds;

  void add(std::uint32_t place, const ListedRun& listed) {
    if (listed.visit == Visit::InTurn) inTurn.push_back(place);
    if (listed.visit == Visit::Lent) lent.push_back(place);
    kinds.push_back((kinds.empty() ? RunKinds{} : kinds.back()).with(listed.run->kind()));
  }
  // Takes off `listed`, the last added.
  void takeOff(const ListedRun& listed) {
    if (listed.visit == Visit::InTurn) inTurn.pop_back();
    if (listed.visit == Visit::Lent) lent.pop_back();
    kinds.pop_back();
  }
  RunKinds allKinds() const { return kinds.empty() ? RunKinds{} : kinds.back(); }
};

struct RunLists {
  std::vector<ListedRun> runs;                  // from the outermost
  std::unordered_map<const void*, ListedOn> on;
  ListedOn everywhere;
  std::vector<const RunningCall*> fresh;        // the runs put on the stack since, at a look
  // The receiver listed last in this look, but for an own run of a view,
  // and the lists of what it was listed under: the runs nested in one
  // another's handlers are mostly on one view, listed under the same,
  // asked of GTK once. A list taken off the map, or a look begun, leaves
  // none (`lastReceiver` nullptr).
  const void* lastReceiver = nullptr;
  std::uint8_t lastCount = 0;
  bool lastEverywhere = false;
  std::array<const void*, 6> lastUnder{};
  std::array<ListedOn*, 6> lastOn{};
  // Changed with every run listed or taken off: what was found last for
  // `asked` stands while it is the same (a call's guards ask in turn of the
  // same models, and so does the next call inside the same runs).
  std::uint64_t version = 0;
  unsigned long relinkedAt = 0;  // runsRelinked as the lists were last brought up
  std::uint64_t askedAt = ~std::uint64_t{0};
  const void* asked[2] = {nullptr, nullptr};
  const ListedOn* found[2] = {nullptr, nullptr};
  // No run listed on either of `asked`, nor on every model, is one a
  // judged call visits: mostly so, the runs beneath being on other models,
  // or walks nested in one another's handlers that read nothing more.
  bool noneVisited = true;
  // The kinds of the runs listed on `asked` (and on every model), whether
  // a judged call visits them or not.
  RunKinds foundKinds;
};

void forgetLastListed(RunLists& lists) noexcept {
  lists.lastReceiver = nullptr;
  lists.lastCount = 0;
}

void clear(RunLists& lists) noexcept {
  ++lists.version;
  lists.runs.clear();
  lists.on.clear();
  lists.everywhere = {};
  forgetLastListed(lists);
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
  ListedRun listed{&run, run.serial(), {}, 0, false, visitOf(run)};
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
  // A run on the receiver listed last in this look is listed under the
  // same, as GTK would answer the same of it.
  if (lists.lastReceiver != nullptr && run.receiver() == lists.lastReceiver && !isOwnRun(run)) {
    ListedRun& listed = lists.runs.emplace_back(
        ListedRun{&run, run.serial(), lists.lastUnder, lists.lastCount, lists.lastEverywhere, visitOf(run)});
    if (listed.everywhere) {
      lists.everywhere.add(place, listed);
      return;
    }
    for (std::uint8_t i = 0; i < listed.count; ++i) lists.lastOn[i]->add(place, listed);
    return;
  }
  ListedRun& listed = lists.runs.emplace_back(listingOf(run));
  forgetLastListed(lists);
  if (listed.everywhere) {
    lists.everywhere.add(place, listed);
  } else {
    for (std::uint8_t i = 0; i < listed.count; ++i) {
      ListedOn& on = lists.on[listed.under[i]];
      on.add(place, listed);
      lists.lastOn[i] = &on;
    }
  }
  if (isOwnRun(run)) return;
  lists.lastReceiver = run.receiver();
  lists.lastCount = listed.count;
  lists.lastEverywhere = listed.everywhere;
  lists.lastUnder = listed.under;
}

// Takes the runs past the first `kept` off the lists, from the innermost:
// each is the last of every list it is on.
void keepFirst(RunLists& lists, std::size_t kept) {
  while (lists.runs.size() > kept) {
    ++lists.version;
    const ListedRun& last = lists.runs.back();
    if (last.everywhere) {
      lists.everywhere.takeOff(last);
    } else {
      for (std::uint8_t i = 0; i < last.count; ++i) {
        const auto found = lists.on.find(last.under[i]);
        found->second.takeOff(last);
        if (found->second.kinds.empty()) {
          lists.on.erase(found);
          forgetLastListed(lists);
        }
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
  // What the views show may have changed since the last look.
  forgetLastListed(lists);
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

const ListedOn* listOn(const RunLists& lists, const void* object) {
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
  RunKinds kinds = lists.everywhere.allKinds();
  bool visited = !lists.everywhere.inTurn.empty() || !lists.everywhere.lent.empty();
  for (const ListedOn* listed : lists.found) {
    if (listed == nullptr) continue;
    kinds = kinds | listed->allKinds();
    visited = visited || !listed->inTurn.empty() || !listed->lent.empty();
  }
  lists.foundKinds = kinds;
  lists.noneVisited = !visited;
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

RunsOn::Places::Places(const std::vector<std::uint32_t>* a, const std::vector<std::uint32_t>* b,
                       const std::vector<std::uint32_t>* c)
    : lists_{a, b, c} {
  for (std::size_t i = 0; i < 3; ++i) left_[i] = lists_[i] != nullptr ? lists_[i]->size() : 0;
}

std::ptrdiff_t RunsOn::Places::next() {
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
  if (from == 3) return -1;
  // A run on both models comes once.
  for (std::size_t i = 0; i < 3; ++i) {
    if (left_[i] != 0 && (*lists_[i])[left_[i] - 1] == place) --left_[i];
  }
  return place;
}

RunsOn::RunsOn(const void* object, const void* other) : top_(topRun()) {
  if (other == object) other = nullptr;
  // Mostly the innermost run is the only one: nothing is listed, and the
  // lists left of an earlier stack are brought up to it at a later look.
  if (top_ == nullptr || top_->outer() == nullptr) return;
  const RunLists& lists = listsAsked(top_, object, other);
  // Mostly the runs beneath are all on other models, or read nothing
  // more: the innermost alone.
  if (lists.noneVisited) return;
  on_[0] = lists.found[0];
  on_[1] = lists.found[1];
  on_[2] = &lists.everywhere;
  beneath_ = true;
}

namespace {

// The lists of `on` that `member` names.
template <class Member>
RunsOn::Places placesOf(const void* const (&on)[3], Member member) {
  const std::vector<std::uint32_t>* lists[3] = {nullptr, nullptr, nullptr};
  for (std::size_t i = 0; i < 3; ++i) {
    if (on[i] != nullptr) lists[i] = &(static_cast<const ListedOn*>(on[i])->*member);
  }
  return RunsOn::Places(lists[0], lists[1], lists[2]);
}

}  // namespace

const RunningCall* RunsOn::next() {
  if (const RunningCall* top = std::exchange(top_, nullptr)) return top;
  if (!beneath_) return nullptr;
  // The places are taken only once the innermost has been judged: a
  // refusal or a stop there needs none.
  if (!inTurnTaken_) {
    inTurn_ = placesOf(on_, &ListedOn::inTurn);
    inTurnTaken_ = true;
  }
  const std::ptrdiff_t place = inTurn_.next();
  return place < 0 ? nullptr : runLists().runs[static_cast<std::size_t>(place)].run;
}

const RunningCall* RunsOn::nextLent() {
  if (!beneath_) return nullptr;
  if (!lentTaken_) {
    lent_ = placesOf(on_, &ListedOn::lent);
    lentTaken_ = true;
  }
  const std::ptrdiff_t place = lent_.next();
  return place < 0 ? nullptr : runLists().runs[static_cast<std::size_t>(place)].run;
}

RunKinds kindsOn(const void* object, const void* other) {
  const RunningCall* top = topRun();
  if (top == nullptr) return {};
  // A lone run: its own kind, with nothing asked.
  if (top->outer() == nullptr) return top->kindsUnderWay();
  if (other == object) other = nullptr;
  RunLists& lists = listsAsked(top, object, other);
  // The kinds of all the runs listed on either, whether a judged call
  // visits them or not, found as they were asked.
  return RunKinds{}.with(top->kind()) | lists.foundKinds;
}

void noteReadingAgain(const RunningCall& run) noexcept {
  RunLists& lists = perThread<RunLists>();
  // Mostly nothing is listed, or the lists are to be started anew anyway.
  if (lists.runs.empty() || lists.relinkedAt != runsRelinked) return;
  const std::ptrdiff_t place = placeOf(lists, run.serial());
  if (place < 0) return;
  const ListedRun& listed = lists.runs[static_cast<std::size_t>(place)];
  if (listed.run == &run && listed.visit == Visit::Never) keepFirst(lists, static_cast<std::size_t>(place));
}

void forgetRunsOn() noexcept {
  RunLists& lists = runLists();
  if (!lists.runs.empty()) clear(lists);
}

}  // namespace Lumo::Gtk::Guards::Runs
