// A container's walk of its children, and a child taken out or moved
// where the walk goes next. GTK's containers of many children hold them in
// a list (a sequence for a flow box and a list box) and step through it
// noting the next entry before they call the function for a child: the
// function may take out the child it is given, but a child taken out
// (destroyed, removed, a notebook's page removed or detached) or moved to
// another position whose entry the walk noted frees it, and GTK steps on
// into freed memory (C: reads of freed memory, then calls of the function
// with a freed widget). Any other child taken out is passed by, as C passes
// it.
//
// A box steps through its children packed at the start first, then from
// the last back through those packed at the end: the entry it notes is the
// one after the child, or before it; a header bar steps forward through
// its list both times. An overlay walks its main child before the list of
// those it lays over it. A text view walks a copy of its list, reading each
// child's record from it: a child taken out anywhere after the one the walk
// is at frees one. A container that walks the children of a box of its own
// (an action bar) is judged by the box's walk.
//
// The walks are the library's own (containerForeach, containerForall), and
// GTK's destruction of a container, which walks its children destroying
// each: a destroyed child leaves its container before its "destroy" runs,
// so the entry the walk goes to next is the container's first child then.
// A container's destruction is under way at its children once its
// "destroy" runs its class's handler, where the class's destruction is the
// container's own (a class of its own destruction may call the program
// before the walk starts there, which nothing tells).
#include "Lumo/Gtk/ContainerWalks.hpp"

#include <gtk/gtk.h>

#include <array>
#include <atomic>
#include <iterator>
#include <string>
#include <vector>

#include "FrameRecords.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// How a class's walk steps through its children.
enum class Steps {
  Forward,   // noting the next child the walk gives
  BoxEnds,   // a box's: the entry after the child, or before it for one packed at the end
  ListOrder,  // the entry after the child, packed at the start or the end
  Overlay,   // forward through the children laid over its main one, which notes none
  AllAfter,  // reading every child after the one it is at
  Notebook,  // forward, and with the internal children it reads the child's page after the call
};

// How a class moves a child to a position among the others: relinking its
// entry (freeing the one a walk noted) unless the position is the child's
// own, or a position out of range counted as the last; or always (a menu).
enum class Moves { None, Exact, Clamped, Always };

struct WalkingClass {
  const char* type;
  Steps steps;
  Moves moves = Moves::None;
  const char* position = nullptr;  // the child property of a child's place, which moves it
};

// The classes whose walk notes where it goes next, each by its own walk: a
// subclass walking its children its own way is not judged.
constexpr WalkingClass walkingClasses[] = {
    {"GtkBox", Steps::BoxEnds, Moves::Exact, "position"},
    {"GtkHeaderBar", Steps::ListOrder, Moves::Exact, "position"},
    {"GtkGrid", Steps::Forward},
    {"GtkTable", Steps::Forward},
    {"GtkFixed", Steps::Forward},
    {"GtkLayout", Steps::Forward},
    {"GtkStack", Steps::Forward, Moves::Clamped, "position"},
    {"GtkFlowBox", Steps::Forward},
    {"GtkListBox", Steps::Forward},
    {"GtkMenuShell", Steps::Forward, Moves::Always},
    {"GtkToolbar", Steps::Forward},
    {"GtkToolItemGroup", Steps::Forward, Moves::Exact, "position"},
    {"GtkNotebook", Steps::Notebook, Moves::Clamped, "position"},
    {"GtkOverlay", Steps::Overlay, Moves::Clamped, "index"},
    {"GtkTextView", Steps::AllAfter},
};

using Forall = void (*)(GtkContainer*, gboolean, GtkCallback, gpointer);

const WalkingClass* walkingClassFound(GtkContainer* container) {
  // Each class's type, kept once GTK has made it.
  static std::array<std::atomic<GType>, std::size(walkingClasses)> types{};
  const Forall forall = GTK_CONTAINER_GET_CLASS(container)->forall;
  for (std::size_t i = 0; i < std::size(walkingClasses); ++i) {
    const WalkingClass& walking = walkingClasses[i];
    // A class the container derives from is there.
    GType type = types[i].load(std::memory_order_relaxed);
    if (type == 0) {
      type = g_type_from_name(walking.type);
      types[i].store(type, std::memory_order_relaxed);
    }
    if (type == 0 || !G_TYPE_CHECK_INSTANCE_TYPE(container, type)) continue;
    const auto* klass = static_cast<GtkContainerClass*>(g_type_class_peek(type));
    return klass != nullptr && klass->forall == forall ? &walking : nullptr;
  }
  return nullptr;
}

// The answer for a container's type, which its type alone decides (a class
// it derives from has been made, and keeps its walk): the last type asked
// on the thread is kept with it, as a walk destroying each child asks it
// of one container at every child. Found anew, the classes GTK has not
// made yet are looked up by name each time, some 200 instructions each.
constinit thread_local GType lastWalkedType __attribute__((tls_model("initial-exec"))) = 0;
constinit thread_local const WalkingClass* lastWalkingClass __attribute__((tls_model("initial-exec"))) = nullptr;

const WalkingClass* walkingClassOf(GtkContainer* container) {
  const GType type = G_TYPE_FROM_INSTANCE(container);
  if (type != lastWalkedType) {
    lastWalkingClass = walkingClassFound(container);
    lastWalkedType = type;
  }
  return lastWalkingClass;
}

// A walk of the library's under way on this thread: the container, whether
// internal children are walked, the main loop's depth as it began, the
// child the function was last given, and once the program has taken that
// child out, the first child whose entry the walk had noted. A step records
// the child alone: the container holding it in its list (the walked one,
// or a box of its own) is found only once something is taken out or moved
// inside the walk (listOf), before the change, and kept for the rest of the
// child's call.
struct ChildWalk {
  GtkContainer* container;
  bool internals;
  int mainDepth;
  GtkWidget* at = nullptr;
  bool atLeft = false;
  bool listFound = false;  // `list` found since the walk came to `at`
  bool leftFromEnd = false;  // packed at the end of a box
  GtkContainer* list = nullptr;
  GtkWidget* notedAtLeaving = nullptr;
};
using WalkingChildren = OnFrame<ChildWalk>;

struct Step {
  GtkCallback callback;
  gpointer data;
  ChildWalk* walk;
};

// A step records the child and no more: the walk goes through most of its
// children with nothing taken out or moved.
void stepThrough(GtkWidget* child, gpointer given) {
  auto* step = static_cast<Step*>(given);
  ChildWalk& walk = *step->walk;
  walk.at = child;
  walk.atLeft = false;
  walk.listFound = false;
  step->callback(child, step->data);
}

// The container holding the child the walk is at in its list: its parent,
// where that is the walked container or lies inside it. A child a C part
// took out or moved elsewhere before anything was judged has none, and the
// walk judges nothing for it.
GtkContainer* listOf(ChildWalk& walk) {
  if (walk.listFound) [[likely]] return walk.list;
  walk.listFound = true;
  walk.list = nullptr;
  if (walk.at == nullptr) return nullptr;
  GtkWidget* parent = gtk_widget_get_parent(walk.at);
  if (parent == nullptr || !GTK_IS_CONTAINER(parent)) return nullptr;
  GtkWidget* walked = GTK_WIDGET(walk.container);
  if (parent == walked || gtk_widget_is_ancestor(parent, walked)) walk.list = GTK_CONTAINER(parent);
  return walk.list;
}

void walk(GtkContainer* container, bool internals, GtkCallback callback, gpointer data) {
  if (!leavingWatched) [[unlikely]] watchLeaving();
  WalkingChildren walking{container, internals, g_main_depth()};
  Step step{callback, data, &walking.record()};
  if (internals) {
    gtk_container_forall(container, stepThrough, &step);
  } else {
    gtk_container_foreach(container, stepThrough, &step);
  }
}

// The container's children as its walk gives them, the internal ones left
// out: the one after `child`, or the first for none.
GtkWidget* childAfter(GtkContainer* container, GtkWidget* child) {
  struct Search {
    GtkWidget* child;
    bool passed;
    GtkWidget* found;
  } search{child, child == nullptr, nullptr};
  gtk_container_foreach(
      container,
      [](GtkWidget* each, gpointer given) {
        auto* s = static_cast<Search*>(given);
        if (s->found != nullptr) return;
        if (s->passed) {
          s->found = each;
        } else {
          s->passed = each == s->child;
        }
      },
      &search);
  return search.found;
}

// The child after `child` of a list box or a flow box, which keep their
// children in a sequence and tell a child's index in it and the child at
// an index, each at a cost that grows as the sequence's depth does;
// `indexed` false for another container. A list box's placeholder, which
// only a walk of the internal children gives, stands in no sequence.
GtkWidget* childAfterByIndex(GtkContainer* container, GtkWidget* child, bool& indexed) {
  indexed = true;
  if (GTK_IS_LIST_BOX(container)) {
    const int index = GTK_IS_LIST_BOX_ROW(child) ? gtk_list_box_row_get_index(GTK_LIST_BOX_ROW(child)) : -1;
    return index < 0 ? nullptr : GTK_WIDGET(gtk_list_box_get_row_at_index(GTK_LIST_BOX(container), index + 1));
  }
  if (GTK_IS_FLOW_BOX(container)) {
    const int index = GTK_IS_FLOW_BOX_CHILD(child) ? gtk_flow_box_child_get_index(GTK_FLOW_BOX_CHILD(child)) : -1;
    return index < 0 ? nullptr : GTK_WIDGET(gtk_flow_box_get_child_at_index(GTK_FLOW_BOX(container), index + 1));
  }
  indexed = false;
  return nullptr;
}

// Whether `child` comes at `from` or after it as the container's walk
// gives them.
bool comesFrom(GtkContainer* container, GtkWidget* from, GtkWidget* child) {
  struct Search {
    GtkWidget* from;
    GtkWidget* child;
    bool passed = false;
    bool found = false;
  } search{from, child};
  gtk_container_foreach(
      container,
      [](GtkWidget* each, gpointer given) {
        auto* s = static_cast<Search*>(given);
        s->passed = s->passed || each == s->from;
        s->found = s->found || (s->passed && each == s->child);
      },
      &search);
  return search.found;
}

struct BoxPlace {
  int position;
  bool atEnd;
};

BoxPlace placeInBox(GtkContainer* box, GtkWidget* child) {
  int position = 0;
  GtkPackType packing = GTK_PACK_START;
  gtk_container_child_get(box, child, "position", &position, "pack-type", &packing, nullptr);
  return {position, packing == GTK_PACK_END};
}

// GTK 3's own record of a box (the private part its public struct points
// to), up to its spacing, and the head of each entry of its list of
// children: the list the box's walk steps through, each entry's place in it
// the child's position.
struct BoxHead {
  GList* children;
  const void* center;  // the entry of its centre widget, in the list too
  void* gadget;
  GtkOrientation orientation;
  gint16 spacing;
};
struct BoxEntryHead {
  GtkWidget* widget;
  guint16 padding;
  guint expand : 1;
  guint fill : 1;
  guint pack : 1;
};

GtkWidget* widgetOf(const GList* entry) {
  return entry != nullptr ? static_cast<const BoxEntryHead*>(entry->data)->widget : nullptr;
}

// The entry of `child` in the list of `box`, read from the box's record
// where the record agrees with what GTK's getters tell (its spacing and
// centre widget; its orientation is a property, whose getter costs more
// than the rest); nullptr where it does not, or holds no entry of the
// child. The list is read from its start to the child, as GTK's own
// removal of the child reads it: a child's position, asked of GTK, cost as
// much, and the child after it a walk of every child.
const GList* entryInBox(GtkContainer* box, GtkWidget* child) {
  const auto* head = static_cast<const BoxHead*>(static_cast<const void*>(GTK_BOX(box)->priv));
  if (head == nullptr) return nullptr;
  GtkWidget* center = gtk_box_get_center_widget(GTK_BOX(box));
  const bool agrees =
      head->spacing == gtk_box_get_spacing(GTK_BOX(box)) &&
      (head->center != nullptr ? static_cast<const BoxEntryHead*>(head->center)->widget == center : center == nullptr);
  if (!agrees) return nullptr;
  for (const GList* entry = head->children; entry != nullptr; entry = entry->next) {
    if (widgetOf(entry) == child) return entry;
  }
  return nullptr;
}

// Whether `child` of `box` is packed at its end.
bool packedAtEnd(GtkContainer* box, GtkWidget* child) {
  if (const GList* entry = entryInBox(box, child)) {
    return static_cast<const BoxEntryHead*>(entry->data)->pack == GTK_PACK_END;
  }
  return placeInBox(box, child).atEnd;
}

// The box's child at `position` in its list, or nullptr.
GtkWidget* boxChildAt(GtkContainer* box, int position) {
  struct Search {
    GtkContainer* box;
    int position;
    GtkWidget* found;
  } search{box, position, nullptr};
  gtk_container_foreach(
      box,
      [](GtkWidget* each, gpointer given) {
        auto* s = static_cast<Search*>(given);
        if (s->found == nullptr && placeInBox(s->box, each).position == s->position) s->found = each;
      },
      &search);
  return search.found;
}

// The child whose entry a box's walk at `at`, a child of `box` still,
// has noted, and whether `at` is packed at the end.
GtkWidget* notedInBox(GtkContainer* box, GtkWidget* at, bool& atEnd) {
  if (const GList* entry = entryInBox(box, at)) {
    atEnd = static_cast<const BoxEntryHead*>(entry->data)->pack == GTK_PACK_END;
    return widgetOf(atEnd ? entry->prev : entry->next);
  }
  const BoxPlace place = placeInBox(box, at);
  atEnd = place.atEnd;
  return boxChildAt(box, place.position + (place.atEnd ? -1 : 1));
}

// The first child whose entry a walk at `at`, a child of `list` still, has
// noted.
GtkWidget* firstNoted(GtkContainer* list, const WalkingClass& walking, GtkWidget* at) {
  switch (walking.steps) {
    case Steps::BoxEnds: {
      bool atEnd = false;
      return notedInBox(list, at, atEnd);
    }
    case Steps::ListOrder:
      return boxChildAt(list, placeInBox(list, at).position + 1);
    case Steps::Overlay:
      return gtk_bin_get_child(GTK_BIN(list)) == at ? nullptr : childAfter(list, at);
    default: {
      bool indexed = false;
      GtkWidget* next = childAfterByIndex(list, at, indexed);
      return indexed ? next : childAfter(list, at);
    }
  }
}

GtkWidget* notedBy(const ChildWalk& walk, const WalkingClass& walking) {
  if (walk.atLeft) return walk.notedAtLeaving;
  if (walk.at == nullptr || gtk_widget_get_parent(walk.at) != GTK_WIDGET(walk.list)) return nullptr;
  return firstNoted(walk.list, walking, walk.at);
}

// Whether a walk that has noted `noted` first goes on with `child`'s entry.
bool goesOnWith(GtkContainer* list, const WalkingClass& walking, GtkWidget* noted, GtkWidget* child) {
  if (noted == nullptr) return false;
  return noted == child || (walking.steps == Steps::AllAfter && comesFrom(list, noted, child));
}

// The child a destruction of the container walking its children goes to
// next: its child first in the walk's order, all before having left it. A
// box stepping through those packed at the start notes the entry after the
// child destroyed, which a child packed at the end before it may precede:
// the box is judged while its children are packed alike at the start. An
// overlay's main child, gone, leaves nothing telling
// whether the walk has begun on the others.
GtkWidget* notedByDestruction(GtkContainer* container, const WalkingClass& walking) {
  if (walking.steps != Steps::Forward && walking.steps != Steps::BoxEnds) return nullptr;
  GtkWidget* first = childAfter(container, nullptr);
  if (first == nullptr || walking.steps != Steps::BoxEnds) return first;
  struct Packings {
    GtkContainer* box;
    int children = 0;
    int atEnd = 0;
  } packings{container};
  gtk_container_foreach(
      container,
      [](GtkWidget* each, gpointer given) {
        auto* p = static_cast<Packings*>(given);
        ++p->children;
        if (placeInBox(p->box, each).atEnd) ++p->atEnd;
      },
      &packings);
  // At the end, the walk may be stepping through those at the start still
  // (the entry after the last of them, none where it was the list's last)
  // or back from the last (the one before it).
  return packings.atEnd == 0 ? first : nullptr;
}

// Whether GTK's destruction of the container is walking its children: its
// "destroy" runs the class's handler, the container's own.
bool destructionWalks(GtkContainer* container) {
  static const guint destroy = g_signal_lookup("destroy", GTK_TYPE_WIDGET);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(container);
  if (hint == nullptr || hint->signal_id != destroy || (hint->run_type & G_SIGNAL_RUN_CLEANUP) == 0) return false;
  const auto* containers = static_cast<GtkWidgetClass*>(g_type_class_peek(GTK_TYPE_CONTAINER));
  return GTK_WIDGET_GET_CLASS(container)->destroy == containers->destroy;
}

[[noreturn]] void refuse(std::string_view operation, std::string_view what, std::string_view walked,
                         std::string_view wayRound) {
  throw Lumo::Base::Error(std::string(operation),
                          "called on " + std::string(what) + " inside " + std::string(walked) +
                              ": GTK noted where it goes next among the children before calling the function, and "
                              "would step on into what this frees; note the change and make it " +
                              std::string(wayRound));
}

const char* walkName(const ChildWalk& walk) { return walk.internals ? "containerForall" : "containerForeach"; }

std::string wayRoundOf(const ChildWalk& walk) {
  const std::string walked = walkName(walk);
  if (g_main_depth() > walk.mainDepth) {
    return "after the walk returns (an idle added once it has ended): one added inside this turn of the main loop runs "
           "before " +
           walked + " returns";
  }
  return "from an idle (g_idle_add), or once " + walked + " has returned";
}

[[noreturn]] void refuseInside(std::string_view operation, std::string_view what, const ChildWalk& walk) {
  refuse(operation, what, std::string(walkName(walk)) + "'s walk of the children", wayRoundOf(walk));
}

// Finds each walk's list (listOf) while the child each walk is at is still
// where the walk found it, before a change judged takes it out or moves it.
[[gnu::noinline]] bool findListsOfWalks() {
  WalkingChildren::forEach([](ChildWalk& walk) { listOf(walk); });
  return true;
}

// Whether anything may walk `container`: a walk of the library's, or its
// destruction. Every entry asks it before it judges a change, so that the
// walks' lists are found first.
bool mayBeWalked(GtkWidget* container) {
  if (!WalkingChildren::none()) [[unlikely]] return findListsOfWalks();
  return container != nullptr && gtk_widget_in_destruction(container);
}

// Refuses `child` of `list` taken out (`leaving`) or moved where a walk
// of the list goes on with its entry; the child a walk was given, taken
// out, leaves the walk's noted entry as it was.
void refuseEntryFreed(std::string_view operation, GtkContainer* list, GtkWidget* child, bool leaving) {
  const WalkingClass* walking = walkingClassOf(list);
  if (walking == nullptr) return;
  WalkingChildren::forEach([&](ChildWalk& walk) {
    if (listOf(walk) != list) return;
    if (child == walk.at && !walk.atLeft) {
      if (!leaving) return;
      // With the internal children, a notebook reads the child's page (its
      // tab) after the call.
      if (walking->steps == Steps::Notebook && walk.internals) refuseInside(operation, "the child given", walk);
      walk.leftFromEnd = false;
      if (walking->steps == Steps::BoxEnds && gtk_widget_get_parent(walk.at) == GTK_WIDGET(list)) {
        walk.notedAtLeaving = notedInBox(list, walk.at, walk.leftFromEnd);
      } else {
        walk.notedAtLeaving = notedBy(walk, *walking);
      }
      walk.atLeft = true;
      return;
    }
    if (goesOnWith(list, *walking, notedBy(walk, *walking), child)) {
      refuseInside(operation, "a child the walk goes on to", walk);
    }
  });
  if (destructionWalks(list) && notedByDestruction(list, *walking) == child) {
    refuse(operation, "the child the destruction goes to next", "GTK's destruction of its container",
           "from an idle (g_idle_add) added here");
  }
}

void refuseChildLeaving(std::string_view operation, GtkContainer* list, GtkWidget* child) {
  refuseEntryFreed(operation, list, child, true);
}

// Whether moving `child` of `list` to `position` relinks its entry. An
// overlay counts the children it lays over its main one alone.
bool relinks(GtkContainer* list, const WalkingClass& walking, GtkWidget* child, int position) {
  if (walking.moves == Moves::Always) return true;
  int current = 0;
  gtk_container_child_get(list, child, walking.position, &current, nullptr);
  if (walking.moves == Moves::Exact) return position != current;
  int children = 0;
  gtk_container_foreach(list, [](GtkWidget*, gpointer count) { ++*static_cast<int*>(count); }, &children);
  if (walking.steps == Steps::Overlay && gtk_bin_get_child(GTK_BIN(list)) != nullptr) --children;
  return (position < 0 || position >= children ? children - 1 : position) != current;
}

void refuseMoveInWalk(std::string_view operation, GtkContainer* container, GtkWidget* child, int position) {
  if (container == nullptr || child == nullptr || !mayBeWalked(GTK_WIDGET(container))) [[likely]] return;
  if (gtk_widget_get_parent(child) != GTK_WIDGET(container)) return;
  const WalkingClass* walking = walkingClassOf(container);
  if (walking == nullptr || walking->moves == Moves::None || !relinks(container, *walking, child, position)) return;
  refuseEntryFreed(operation, container, child, false);
}

// The child of a grid in the row (or column) at `line` alone: GTK takes it
// out as it removes the line.
struct LineSearch {
  GtkContainer* grid;
  int line;
  bool row;
};

bool onlyInLine(const LineSearch& search, GtkWidget* child) {
  int attach = 0;
  int span = 0;
  gtk_container_child_get(search.grid, child, search.row ? "top-attach" : "left-attach", &attach,
                          search.row ? "height" : "width", &span, nullptr);
  return attach == search.line && span == 1;
}

// Whether a walk of a container through a box of its own (an action
// bar's) reads the box after the call: a box stepping through those packed
// at the start steps back through those at the end next, and the box,
// held by its container alone, goes with it.
bool readsBoxOfItsOwn(ChildWalk& walk, const WalkingClass& walking) {
  if (walking.steps != Steps::BoxEnds || listOf(walk) == walk.container || walk.at == nullptr) return false;
  if (walk.atLeft) return !walk.leftFromEnd;
  // A child a C part took out leaves its packing untold.
  return gtk_widget_get_parent(walk.at) == GTK_WIDGET(walk.list) && !packedAtEnd(walk.list, walk.at);
}

// The destruction of `widget`, of `parent`, where a walk may be under way.
[[gnu::noinline]] void judgeLeaving(std::string_view operation, GtkWidget* widget, GtkWidget* parent) {
  // GTK destroys a widget once.
  if (gtk_widget_in_destruction(widget)) return;
  if (parent != nullptr && GTK_IS_CONTAINER(parent)) refuseChildLeaving(operation, GTK_CONTAINER(parent), widget);
  // The container walked, or a widget holding it: its destruction takes out
  // every child, those the walk goes on to among them.
  WalkingChildren::forEach([&](ChildWalk& walk) {
    if (listOf(walk) == nullptr) return;
    GtkWidget* walked = GTK_WIDGET(walk.list);
    if (walked != widget && !gtk_widget_is_ancestor(walked, widget)) return;
    const WalkingClass* walking = walkingClassOf(walk.list);
    if (walking == nullptr) return;
    const bool readsPage = walking->steps == Steps::Notebook && walk.internals && !walk.atLeft;
    if (readsPage || notedBy(walk, *walking) != nullptr || readsBoxOfItsOwn(walk, *walking)) {
      refuseInside(operation, walked == widget ? "the container" : "a widget holding the container", walk);
    }
  });
}

}  // namespace

void containerForeach(GtkContainer* container, GtkCallback callback, void* data) {
  walk(container, false, callback, data);
}

void containerForall(GtkContainer* container, GtkCallback callback, void* data) {
  walk(container, true, callback, data);
}

void Runs::forgetContainerWalksLeft() noexcept {
  // Their records lie in frames that never return.
  WalkingChildren::forgetAll();
}

void refuseLeavingWalk(std::string_view operation, GtkWidget* widget) {
  if (widget == nullptr) return;
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (!mayBeWalked(parent)) [[likely]] return;
  judgeLeaving(operation, widget, parent);
}

void refuseRemovalFromWalk(std::string_view operation, GtkContainer* container, GtkWidget* child) {
  if (container == nullptr || child == nullptr || !mayBeWalked(GTK_WIDGET(container))) [[likely]] return;
  // A container may hold its children in a box of its own.
  GtkWidget* list = gtk_widget_get_parent(child);
  if (list == nullptr || !GTK_IS_CONTAINER(list)) return;
  if (list == GTK_WIDGET(container) || gtk_widget_is_ancestor(list, GTK_WIDGET(container))) {
    refuseChildLeaving(operation, GTK_CONTAINER(list), child);
  }
}

void refuseReorderInWalk(std::string_view operation, GtkContainer* container, GtkWidget* child, int position) {
  refuseMoveInWalk(operation, container, child, position);
}

void refuseChildPropertyInWalk(std::string_view operation, GtkContainer* container, GtkWidget* child,
                               std::string_view name, const GValue* value) {
  if (container == nullptr || value == nullptr || !G_VALUE_HOLDS_INT(value) || !mayBeWalked(GTK_WIDGET(container))) {
    return;
  }
  const WalkingClass* walking = walkingClassOf(container);
  if (walking == nullptr || walking->position == nullptr || name != walking->position) return;
  refuseMoveInWalk(operation, container, child, g_value_get_int(value));
}

void refuseReparentInWalk(std::string_view operation, GtkWidget* widget, GtkWidget* newParent) {
  GtkWidget* parent = widget != nullptr ? gtk_widget_get_parent(widget) : nullptr;
  if (parent == nullptr || parent == newParent || !GTK_IS_CONTAINER(parent) || !mayBeWalked(parent)) [[likely]] return;
  refuseChildLeaving(operation, GTK_CONTAINER(parent), widget);
}

void refuseGridLineRemovalInWalk(std::string_view operation, GtkContainer* grid, int line, bool row) {
  if (grid == nullptr || !mayBeWalked(GTK_WIDGET(grid))) [[likely]] return;
  // Found first, judged once GTK's walk of them has returned.
  struct Search {
    LineSearch line;
    std::vector<GtkWidget*> found;
  } search{{grid, line, row}, {}};
  gtk_container_foreach(
      grid,
      [](GtkWidget* child, gpointer given) {
        auto* s = static_cast<Search*>(given);
        if (onlyInLine(s->line, child)) s->found.push_back(child);
      },
      &search);
  for (GtkWidget* child : search.found) refuseChildLeaving(operation, grid, child);
}

void refusePageRemovalFromWalk(std::string_view operation, GtkNotebook* notebook, int pageNumber) {
  if (notebook == nullptr || !mayBeWalked(GTK_WIDGET(notebook))) [[likely]] return;
  if (pageNumber < 0) pageNumber = gtk_notebook_get_n_pages(notebook) - 1;
  GtkWidget* child = gtk_notebook_get_nth_page(notebook, pageNumber);
  if (child != nullptr) refuseChildLeaving(operation, GTK_CONTAINER(notebook), child);
}

}  // namespace Lumo::Gtk::Guards
