// The runs under way found by what they stand on (RunJudgement.hpp): a call
// judged inside runs visits the innermost and those further out on its
// models, whatever the number of runs on other models beneath.
//
// Each run is listed once, as the first run inside it on another object
// begins (or at the look of a call judged inside, where none has begun or
// the lists were started anew since), under its receiver, its selection's
// view and each model of the chain it walks as they are then: a run's
// receiver holds its models for the run's extent, and a model the library
// gives a view starts the lists anew. The lists are kept in the order of
// the stack, and brought up to now at each look: the runs put on the stack
// since are listed, those gone taken off from the top, as runs end in the
// reverse of the order they began in. A run is known again by its number
// (RunningCall::serial), which no later run takes. A judged call thus
// finds the runs on its models at once, the first inside a new stack as
// the thousandth.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstdint>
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

// What is listed on one object (or on every model): its innermost run of
// those visited in turn and lent (a Link each), the kinds of all the runs
// listed on it, and their count. Each listed run keeps what its objects'
// lists held before it (ListedRun::before), so that a list is a chain from
// its innermost run outwards and a run taken off restores it: listing and
// taking off allocate nothing once the lists have grown to the program's
// stacks.
struct ListedOn {
  Link inTurn = noLink;
  Link lent = noLink;
  RunKinds kinds;
  std::uint32_t count = 0;
};

// A run listed, and what it is listed under. A run with more than a few
// (a chain of many models) is listed as on every model, its `before` the
// first of those.
struct ListedRun {
  const RunningCall* run;
  std::uint64_t serial;
  std::array<const void*, 6> under;
  std::uint8_t count;
  bool everywhere;
  Visit visit;
  std::array<ListedOn, 6> before;
};

// The runs listed, from the outermost: a place taken off is kept as it was
// for the next run listed there, which writes over what it uses of it.
class ListedRuns {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ListedRun& operator[](std::size_t place) { return places_[place]; }
  const ListedRun& operator[](std::size_t place) const { return places_[place]; }
  const ListedRun& back() const { return places_[size_ - 1]; }
  const ListedRun* begin() const { return places_.data(); }
  const ListedRun* end() const { return places_.data() + size_; }
  ListedRun& push() {
    if (size_ == places_.size()) places_.emplace_back();
    return places_[size_++];
  }
  void pop() { --size_; }
  void clear() { size_ = 0; }

 private:
  std::vector<ListedRun> places_;
  std::size_t size_ = 0;
};

constexpr Link linkOf(std::size_t place, std::size_t slot) { return static_cast<Link>(place * 8 + slot); }
constexpr std::size_t placeOfLink(Link link) { return static_cast<std::size_t>(link) / 8; }
constexpr std::size_t slotOfLink(Link link) { return static_cast<std::size_t>(link) % 8; }

// The lists on each object, by its address: open addressing, probed in
// line, a key taken out shifting its followers back, so that nothing is
// allocated but as the table grows.
class ListsByObject {
 public:
  ListedOn* find(const void* object) {
    if (used_ == 0) return nullptr;
    for (std::size_t at = home(object);; at = (at + 1) & mask()) {
      if (slots_[at].key == object) return &slots_[at].on;
      if (slots_[at].key == nullptr) return nullptr;
    }
  }
  ListedOn& findOrAdd(const void* object) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    std::size_t at = home(object);
    for (; slots_[at].key != nullptr; at = (at + 1) & mask()) {
      if (slots_[at].key == object) return slots_[at].on;
    }
    ++used_;
    slots_[at].key = object;
    slots_[at].on = {};
    return slots_[at].on;
  }
  void erase(const void* object) {
    std::size_t at = home(object);
    while (slots_[at].key != object) at = (at + 1) & mask();
    --used_;
    // Each follower of the probe moves into the hole where its home lies
    // at or before it.
    for (std::size_t next = (at + 1) & mask(); slots_[next].key != nullptr; next = (next + 1) & mask()) {
      const std::size_t wanted = home(slots_[next].key);
      if (((next - wanted) & mask()) >= ((next - at) & mask())) {
        slots_[at] = slots_[next];
        at = next;
      }
    }
    slots_[at].key = nullptr;
  }
  void clear() {
    if (used_ == 0) return;
    for (Slot& slot : slots_) slot.key = nullptr;
    used_ = 0;
  }

 private:
  struct Slot {
    const void* key = nullptr;
    ListedOn on;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(const void* object) const {
    // Objects lie apart by their sizes: the bits above the allocator's
    // alignment, mixed.
    auto bits = reinterpret_cast<std::uintptr_t>(object) >> 4;
    bits *= 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(bits >> 32) & mask();
  }
  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, slots_.size() * 2)));
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.key != nullptr) findOrAdd(slot.key) = slot.on;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

struct RunLists {
  ListedRuns runs;
  ListsByObject on;
  ListedOn everywhere;
  std::vector<const RunningCall*> fresh;  // the runs put on the stack since, at a look
  // Changed with every run listed or taken off: what was found last for
  // `asked` stands while it is the same (a call's guards ask in turn of the
  // same models, and so does the next call inside the same runs).
  std::uint64_t version = 0;
  unsigned long relinkedAt = 0;  // runsRelinked as the lists were last brought up
  std::uint64_t askedAt = ~std::uint64_t{0};
  const void* asked[2] = {nullptr, nullptr};
  ListedOn found[2];
  // No run listed on either of `asked`, nor on every model, is one a
  // judged call visits: mostly so, the runs beneath being on other models,
  // or walks nested in one another's handlers that read nothing more.
  bool noneVisited = true;
  // The kinds of the runs listed on `asked` (and on every model), whether
  // a judged call visits them or not.
  RunKinds foundKinds;
  // The kinds of object met last, as GLib's checks of their types answer
  // them (ModelShape).
  std::array<std::pair<GType, std::uint8_t>, 4> shapes{};
  std::uint8_t nextShape = 0;
};

void clear(RunLists& lists) noexcept {
  ++lists.version;
  lists.runs.clear();
  lists.on.clear();
  lists.everywhere = {};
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

// What an object a run stands on is to its listing, as GLib's checks of
// its type answer: asked once for each of the last few types met, as
// the runs beneath are mostly on a few kinds of store and view.
enum ModelShape : std::uint8_t {
  IsModel = 1,
  IsFilter = 2,
  IsSort = 4,
  IsSelection = 8,
  IsTreeView = 16,
  ShowsModel = 32,  // an icon view, a combo box, a completion
};

std::uint8_t shapeAsked(::GObject* object) {
  std::uint8_t shape = 0;
  if (GTK_IS_TREE_MODEL(object)) shape |= IsModel;
  if (GTK_IS_TREE_MODEL_FILTER(object)) shape |= IsFilter;
  if (GTK_IS_TREE_MODEL_SORT(object)) shape |= IsSort;
  if (GTK_IS_TREE_SELECTION(object)) shape |= IsSelection;
  if (GTK_IS_TREE_VIEW(object)) shape |= IsTreeView;
  if (GTK_IS_ICON_VIEW(object) || GTK_IS_COMBO_BOX(object) || GTK_IS_ENTRY_COMPLETION(object)) shape |= ShowsModel;
  return shape;
}

std::uint8_t shapeOf(RunLists& lists, ::GObject* object) {
  const GType type = G_OBJECT_TYPE(object);
  for (const auto& [known, shape] : lists.shapes) {
    if (known == type) return shape;
  }
  const std::uint8_t shape = shapeAsked(object);
  lists.shapes[lists.nextShape] = {type, shape};
  lists.nextShape = static_cast<std::uint8_t>((lists.nextShape + 1) % lists.shapes.size());
  return shape;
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

// What `run` is listed under, in `listed`: as walksModel and the
// judgement's concerns ask of it (selectionsView, shownModel and
// childModel, by the shapes of the objects met).
void listUnder(RunLists& lists, ListedRun& listed, const RunningCall& run) {
  listed.count = 0;
  listed.everywhere = false;
  // A view's own run whose emission has ended is judged no more, and its
  // view may be gone: listed under nothing.
  if (isOwnRun(run) && !stillEmitting(run)) return;
  ::GObject* receiver = run.receiver();
  if (receiver == nullptr) return;
  add(listed, receiver);
  const std::uint8_t shape = shapeOf(lists, receiver);
  GtkTreeModel* model = nullptr;
  if ((shape & IsModel) != 0) {
    model = reinterpret_cast<GtkTreeModel*>(receiver);
  } else if ((shape & IsSelection) != 0) {
    ::GObject* view = selectionsView(receiver);
    add(listed, view);
    if (view != nullptr) model = gtk_tree_view_get_model(reinterpret_cast<GtkTreeView*>(view));
  } else if ((shape & IsTreeView) != 0) {
    model = gtk_tree_view_get_model(reinterpret_cast<GtkTreeView*>(receiver));
  } else if ((shape & ShowsModel) != 0) {
    model = shownModel(receiver);
  }
  while (model != nullptr && !listed.everywhere) {
    add(listed, model);
    const std::uint8_t modelShape = shapeOf(lists, reinterpret_cast<::GObject*>(model));
    if ((modelShape & IsFilter) != 0) {
      model = gtk_tree_model_filter_get_model(reinterpret_cast<GtkTreeModelFilter*>(model));
    } else if ((modelShape & IsSort) != 0) {
      model = gtk_tree_model_sort_get_model(reinterpret_cast<GtkTreeModelSort*>(model));
    } else {
      model = nullptr;
    }
  }
}

// Puts `listed`, at `place`, on `on`, keeping what `on` held in `before`.
void putOn(ListedOn& on, ListedOn& before, const ListedRun& listed, Link link) {
  before = on;
  if (listed.visit == Visit::InTurn) on.inTurn = link;
  if (listed.visit == Visit::Lent) on.lent = link;
  on.kinds = on.kinds.with(listed.run->kind());
  ++on.count;
}

void list(RunLists& lists, const RunningCall& run) {
  ++lists.version;
  const std::size_t place = lists.runs.size();
  ListedRun& listed = lists.runs.push();
  listed.run = &run;
  listed.serial = run.serial();
  listed.visit = visitOf(run);
  listUnder(lists, listed, run);
  if (listed.everywhere) {
    putOn(lists.everywhere, listed.before[0], listed, linkOf(place, 0));
    return;
  }
  for (std::uint8_t i = 0; i < listed.count; ++i) {
    putOn(lists.on.findOrAdd(listed.under[i]), listed.before[i], listed, linkOf(place, i));
  }
}

// Takes the runs past the first `kept` off the lists, from the innermost:
// each is the last of every list it is on.
[[gnu::always_inline]] inline void keepFirst(RunLists& lists, std::size_t kept) {
  while (lists.runs.size() > kept) {
    ++lists.version;
    const ListedRun& last = lists.runs.back();
    if (last.everywhere) {
      lists.everywhere = last.before[0];
    } else {
      for (std::uint8_t i = 0; i < last.count; ++i) {
        if (last.before[i].count == 0) {
          lists.on.erase(last.under[i]);
        } else {
          *lists.on.find(last.under[i]) = last.before[i];
        }
      }
    }
    lists.runs.pop();
  }
}

// The place of the listed run numbered `serial`, or -1.
std::ptrdiff_t placeOf(const RunLists& lists, std::uint64_t serial) {
  // Mostly the last listed, or the one before it where a run inside it has
  // ended since.
  const std::size_t size = lists.runs.size();
  for (std::size_t back = 1; back <= 2 && back <= size; ++back) {
    if (lists.runs[size - back].serial == serial) return static_cast<std::ptrdiff_t>(size - back);
  }
  const auto found = std::lower_bound(lists.runs.begin(), lists.runs.end(), serial,
                                      [](const ListedRun& listed, std::uint64_t s) { return listed.serial < s; });
  return found != lists.runs.end() && found->serial == serial ? found - lists.runs.begin() : -1;
}

// The lists brought up to a stack below `top` that has changed since the
// last look.
[[gnu::noinline]] void catchUp(RunLists& lists, const RunningCall* top) {
  // Mostly the run below the innermost began a run inside it just now, and
  // the runs beneath it are listed.
  const RunningCall* below = top->outer();
  const RunningCall* beneath = below->outer();
  if (lists.runs.empty() ? beneath == nullptr
                         : beneath != nullptr && lists.runs.back().run == beneath &&
                               lists.runs.back().serial == beneath->serial()) {
    list(lists, *below);
    return;
  }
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

// Finds what is listed on `object` and `other`.
[[gnu::noinline]] void ask(RunLists& lists, const void* object, const void* other) {
  lists.askedAt = lists.version;
  lists.asked[0] = object;
  lists.asked[1] = other;
  RunKinds kinds = lists.everywhere.kinds;
  bool visited = lists.everywhere.inTurn != noLink || lists.everywhere.lent != noLink;
  for (std::size_t i = 0; i < 2; ++i) {
    const ListedOn* listed = lists.asked[i] != nullptr ? lists.on.find(lists.asked[i]) : nullptr;
    lists.found[i] = listed != nullptr ? *listed : ListedOn{};
    kinds = kinds | lists.found[i].kinds;
    visited = visited || lists.found[i].inTurn != noLink || lists.found[i].lent != noLink;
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

std::ptrdiff_t RunsOn::Places::next() {
  // The innermost of the chains' places.
  std::ptrdiff_t place = -1;
  for (const Link at : at_) {
    if (at != noLink) place = std::max(place, static_cast<std::ptrdiff_t>(placeOfLink(at)));
  }
  if (place < 0) return -1;
  // A run on both models comes once: every chain at it goes on outwards.
  const ListedRuns& runs = runLists().runs;
  for (Link& at : at_) {
    if (at == noLink || static_cast<std::ptrdiff_t>(placeOfLink(at)) != place) continue;
    const ListedOn& before = runs[placeOfLink(at)].before[slotOfLink(at)];
    at = lent_ ? before.lent : before.inTurn;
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
  inTurn_ = Places(lists.found[0].inTurn, lists.found[1].inTurn, lists.everywhere.inTurn, false);
  lent_ = Places(lists.found[0].lent, lists.found[1].lent, lists.everywhere.lent, true);
  beneath_ = true;
}

const RunningCall* RunsOn::next() {
  if (const RunningCall* top = std::exchange(top_, nullptr)) return top;
  if (!beneath_) return nullptr;
  // A run listed as it began reading may have told its row expanded or
  // collapsed since, and reads nothing more.
  for (std::ptrdiff_t place = inTurn_.next(); place >= 0; place = inTurn_.next()) {
    const RunningCall* run = runLists().runs[static_cast<std::size_t>(place)].run;
    if (run->mayRead()) return run;
  }
  return nullptr;
}

const RunningCall* RunsOn::nextLent() {
  if (!beneath_) return nullptr;
  const std::ptrdiff_t place = lent_.next();
  return place < 0 ? nullptr : runLists().runs[static_cast<std::size_t>(place)].run;
}

void listBeneath(const RunningCall* top) noexcept {
  // A run begun inside one on the same object is mostly GTK asking again
  // inside its own work (a filter's visible function asked of a row its
  // own write changed, an expansion inside another's handler), once for
  // each run it begins in: the runs beneath the one it began in are
  // listed, and that one is left to the look of a call judged inside.
  const RunningCall* outer = top->outer();
  RunLists& lists = runLists();
  // Listed already, by a look inside it: kept.
  if (!lists.runs.empty() && lists.runs.back().run == outer && lists.runs.back().serial == outer->serial()) return;
  const RunningCall* listedBelow = outer->receiver() == top->receiver() ? outer : top;
  if (listedBelow->outer() != nullptr) bringUpToNow(lists, listedBelow);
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
