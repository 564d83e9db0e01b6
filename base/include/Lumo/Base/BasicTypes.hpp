// What a wrapper type declares about itself, as concepts over the type, and
// the operations that make wrappers from C pointers.
//
// A generated wrapper W provides:
//   using CType = ::GtkButton;                       the C structure
//   static constexpr WrapperKind kind = ...;         what sort of value it wraps
//   explicit W(Lumo::Base::ManagedPtr);              adopts a managed pointer
//   static ::GType gtypeLookup();                    when it has a GType
//   using ParentTypes = TypeList<...>;               every ancestor and interface
// Plain records (no GType) also provide
//   static CType* duplicate(const CType*); static void release(CType*);
//   static CType* zeroAllocation();                  when they can be allocated
//
// Operations (each fails with an Exception naming itself, never on NULL reads):
//   newObject (own reference; floating sunk)   wrapObject (adopt; floating sunk)
//   refObject (own plain reference; floating left floating: a value lent or
//              shown to the binding, which GTK may still be about to hand on)
//   Borrowed       (a value GTK lends a handler for the call: no reference
//                   taken; a copy of the wrapper takes its own plain one)
//   withNewObject / withTransient / Transient  (lend for a handler's run; a lent
//                                               wrapper used after its run fails)
//   newBoxed / wrapBoxed, newPtr / wrapPtr, viewPtr
//   disownObject / disownBoxed / handBackToFree  (hand back: every copy sees it)
//   handOverObject / handOverBoxed   (hand-over of a handler's result: C gets a
//                                     reference or copy, the wrapper stays valid)
//   unsafeCastTo, unsafeManagedPtrCastPtr / GetPtr, withManagedPtr, touchManagedPtr
//   (of a temporary that owns its value alone, OwnsItsValueAlone, the
//   pointer accessors give the value for a read in the same statement, and
//   refuse at compile time a pointer kept past it: PointerOfTemporary)
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/ManagedPtr.hpp"
#include "Lumo/Base/PointerOfTemporary.hpp"

namespace Lumo::Base {

enum class WrapperKind {
  Object,          // a GObject instance: reference counted
  Interface,       // an interface of GObject instances
  PlainInterface,  // an interface whose instances are not GObjects
  Boxed,           // a record with a GType: copied and freed through it
  Plain,           // a record without a GType: copied and freed by the wrapper
  Opaque,          // a record the binding never allocates, copies or frees
  Fundamental,     // a reference-counted value of its own fundamental type (GVariant, GParamSpec)
};

template <class... Ts>
struct TypeList {};

template <class T, class List>
inline constexpr bool listContains = false;
template <class T, class... Ts>
inline constexpr bool listContains<T, TypeList<Ts...>> = (std::is_same_v<T, Ts> || ...);

template <class W>
concept ManagedPtrNewtype = std::derived_from<W, Wrapper> && requires { typename W::CType; } &&
                            std::constructible_from<W, ManagedPtr>;

// A class of the program's derived from a wrapper class that is no wrapper
// itself: the library makes wrappers of GTK's instances, which are never an
// object of such a class, so an operation that gives one back cannot take it.
template <class T>
concept DerivedFromWrapper = std::derived_from<T, Wrapper> && !ManagedPtrNewtype<T>;

template <class W>
concept TypedObject = requires {
  { W::gtypeLookup() } -> std::same_as<::GType>;
};

template <class W>
concept HasParentTypes = requires { typename W::ParentTypes; };

// The ancestors and interfaces of W (empty for a type that lists none).
template <class W>
struct ParentTypesOf {
  using type = TypeList<>;
};
template <HasParentTypes W>
struct ParentTypesOf<W> {
  using type = typename W::ParentTypes;
};

// W is P, or lists P among its ancestors and interfaces.
template <class W, class P>
concept DescendsFrom = std::same_as<W, P> || listContains<P, typename ParentTypesOf<W>::type>;

template <class W>
concept GObject = ManagedPtrNewtype<W> && TypedObject<W> &&
                  (W::kind == WrapperKind::Object || W::kind == WrapperKind::Interface);

// Two wrappers are equal when they wrap the same instance: wrappers of one
// type, of a type and one of its ancestors or interfaces, or of any two object
// and interface types (which both convert to GObject's wrapper). Found through
// Wrapper by argument-dependent lookup, so wrapper types declare none of
// their own: one friend per class would cost every includer a declaration.
template <class A, class B>
  requires std::derived_from<A, Wrapper> && std::derived_from<B, Wrapper> &&
           (std::same_as<A, B> || DescendsFrom<A, B> || DescendsFrom<B, A> || (GObject<A> && GObject<B>))
bool operator==(const A& a, const B& b) noexcept {
  return a.managedPtr() == b.managedPtr();
}

// An interface whose implementors need not be GObjects: an instance a GValue
// or a property holds is one all the same.
template <class W>
concept GPlainInterface = ManagedPtrNewtype<W> && TypedObject<W> && W::kind == WrapperKind::PlainInterface;

// What an object held by a GValue or a property may be read as.
template <class W>
concept ObjectValued = GObject<W> || GPlainInterface<W>;

template <class W>
concept GBoxed = ManagedPtrNewtype<W> && TypedObject<W> && W::kind == WrapperKind::Boxed;

template <class W>
concept BoxedPtr = ManagedPtrNewtype<W> && requires(typename W::CType* p) {
  { W::duplicate(p) } -> std::same_as<typename W::CType*>;
  W::release(p);
};

template <class W>
concept CallocPtr = BoxedPtr<W> && requires {
  { W::zeroAllocation() } -> std::same_as<typename W::CType*>;
};

// A record wrapper whose copies share one value: GLib copies the record by a
// reference (the generator asks GLib; a `ref` method says so where GLib
// gives no answer), as cairo's context and GTK's target list. Whoever holds
// the value keeps it, as for an object.
template <class W>
concept ReferenceCountedRecord = requires {
  requires W::referenceCounted;
};

// A value held in place by its wrapper (the runtime's GValue): the wrapper is
// the value.
template <class W>
concept HeldInPlace = requires {
  requires W::heldInPlace;
};

// A wrapper that owns its value alone: a record copied, not shared, by a copy
// of the wrapper (a boxed value returned by copy, a plain record), and a
// value held in place. The value goes with the last wrapper over it, so a
// temporary's goes at the end of the statement that made it. Objects and
// records copied by a reference are not: GTK keeps them while it holds them.
template <class W>
concept OwnsItsValueAlone =
    HeldInPlace<W> || (ManagedPtrNewtype<W> && (W::kind == WrapperKind::Boxed || W::kind == WrapperKind::Plain) &&
                       !ReferenceCountedRecord<W>);

// A temporary wrapper that owns its value alone: a C pointer taken from it
// would point at freed memory from the next statement on.
template <class W>
concept TemporaryOwningItsValue = !std::is_lvalue_reference_v<W> && OwnsItsValueAlone<std::remove_cvref_t<W>>;

// The C pointer of a wrapper, typed, for a call made by `operation`. Takes no
// reference: the wrapper keeps the value alive for the call. The location is
// taken by value, so that only a failure makes it. A temporary that owns its
// value alone is refused (below): its value is freed with it.
template <ManagedPtrNewtype W>
[[gnu::always_inline]] inline typename W::CType* unsafeManagedPtrCastPtr(
    const W& wrapper, std::string_view operation = "unsafeManagedPtrCastPtr",
    std::source_location where = std::source_location::current()) {
  return static_cast<typename W::CType*>(wrapper.managedPtr().get(operation, where));
}
template <ManagedPtrNewtype W>
typename W::CType* unsafeManagedPtrGetPtr(const W& wrapper, std::string_view operation = "unsafeManagedPtrGetPtr",
                                          const std::source_location& where = std::source_location::current()) {
  return unsafeManagedPtrCastPtr(wrapper, operation, where);
}

// The pointer accessors given a temporary that owns its value alone: its
// value is freed with it at the end of the statement, so they give the
// pointer for that statement's read only (Lumo/Base/PointerOfTemporary.hpp):
// `*unsafeManagedPtrGetPtr(temporary)` copies the value at once, and a
// pointer kept past the statement does not compile. Named, the wrapper keeps
// the value as long as its name lives. The last argument is the place the
// pointer is held in, which lives as long as the statement.
template <class W>
  requires TemporaryOwningItsValue<W>
PointerOfTemporary<typename std::remove_cvref_t<W>::CType, PointerAccessor::Cast>&& unsafeManagedPtrCastPtr(
    W&& wrapper, std::string_view operation = "unsafeManagedPtrCastPtr",
    std::source_location where = std::source_location::current(),
    PointerOfTemporary<typename std::remove_cvref_t<W>::CType, PointerAccessor::Cast>&& pointer = {}) {
  return std::move(pointer).holding(unsafeManagedPtrCastPtr(std::as_const(wrapper), operation, where));
}
template <class W>
  requires TemporaryOwningItsValue<W>
PointerOfTemporary<typename std::remove_cvref_t<W>::CType, PointerAccessor::Get>&& unsafeManagedPtrGetPtr(
    W&& wrapper, std::string_view operation = "unsafeManagedPtrGetPtr",
    const std::source_location& where = std::source_location::current(),
    PointerOfTemporary<typename std::remove_cvref_t<W>::CType, PointerAccessor::Get>&& pointer = {}) {
  return std::move(pointer).holding(unsafeManagedPtrGetPtr(std::as_const(wrapper), operation, where));
}

namespace detail {
// The cast below of a wrapper not usable as it is: a fresh one's pointer,
// once the runtime is told of it, or a failure raised under the operation's
// record.
void* usedFirstIn(const CallSite& operation, const ManagedPtr& pointer, std::source_location where);
}  // namespace detail

// The same for an operation that runs without a call-chain frame of its own:
// a failure puts the operation's record on the chain before its own, as the
// frame would have, so its report is the same. The location is taken by
// value, so that only a failure makes it.
template <ManagedPtrNewtype W>
typename W::CType* unsafeManagedPtrCastPtr(const W& wrapper, const CallSite& operation,
                                           std::source_location where = std::source_location::current()) {
  const ManagedPtr& pointer = wrapper.managedPtr();
  if (pointer.isUsableAsIs()) [[likely]] return static_cast<typename W::CType*>(pointer.peek());
  return static_cast<typename W::CType*>(detail::usedFirstIn(operation, pointer, where));
}
// The same of a temporary that owns its value alone: the pointer for the
// statement's read only, as above.
template <class W>
  requires TemporaryOwningItsValue<W> && ManagedPtrNewtype<std::remove_cvref_t<W>>
PointerOfTemporary<typename std::remove_cvref_t<W>::CType, PointerAccessor::Cast>&& unsafeManagedPtrCastPtr(
    W&& wrapper, const CallSite& operation, std::source_location where = std::source_location::current(),
    PointerOfTemporary<typename std::remove_cvref_t<W>::CType, PointerAccessor::Cast>&& pointer = {}) {
  return std::move(pointer).holding(unsafeManagedPtrCastPtr(std::as_const(wrapper), operation, where));
}

// Keeps `wrapper` reachable up to this point; the reference is the proof.
template <ManagedPtrNewtype W>
inline void touchManagedPtr(const W&) noexcept {}

template <ManagedPtrNewtype W, class Action>
decltype(auto) withManagedPtr(const W& wrapper, Action&& action,
                              const std::source_location& where = std::source_location::current()) {
  return std::forward<Action>(action)(unsafeManagedPtrCastPtr(wrapper, "withManagedPtr", where));
}

namespace detail {
// A wrapper asked of NULL by `operation`, called at `where`.
[[noreturn]] void nullPointer(std::string_view operation,
                              const std::source_location& where = std::source_location::current());
// What a library over the runtime does with an object a wrapper lets go of
// where a plain unref may not do: the GTK library lets some widgets go as
// GTK lets go of the widgets it owns. One hook, set as that library loads;
// it drops the reference itself. Until then one that only drops it.
using LastRelease = void (*)(void* object) noexcept;
extern LastRelease lastRelease;
// The release of a wrapper over an object whose meeting chose none (a copy
// of a borrowed wrapper, an object met before the GTK library set its hook
// of meetings): GLib's unref for one met lately with another reference, or
// the hook, which tells for itself.
void releaseObject(void* object) noexcept;
inline constexpr ManagedPtr::Release unrefObject = releaseObject;

// What a library over the runtime learns of each object the binding meets:
// every object a wrapper is made over, whether GTK hands it over, lends it
// to a handler or returns it. The GTK library watches a widget's
// destruction from there on, and answers with the release the object's
// wrappers take: GLib's unref, or one that lets the object go as GTK would
// where a plain unref breaks. One hook, set as that library loads; until
// then one that answers with `releaseObject`.
using ObjectMeeting = ManagedPtr::Release (*)(void* object) noexcept;
// The same for an object GTK has just made and hands over floating: the hook
// also says whether the wrapper is to be a fresh one (ManagedPtr::fresh),
// whose meeting waits for its first use.
using MadeObjectMeeting = ManagedPtr::Release (*)(void* object, bool& fresh) noexcept;
// The hook, and the objects it was told of lately and need not hear of
// again, by their address, so that an object wrapped again and again costs
// a load of its entry and a comparison. The hook keeps the entries, taking one away before its
// object's address may be another's. One object with the hook, reached by one load of its place;
// an entry is 16 bytes, the step of objects' addresses, so its offset is the address under a mask.
// Room for the widgets a sort function reads of a list of ten thousand rows, each row and its
// child met at every call (each met again costs GLib's look at its data otherwise; at 8,192
// entries one meeting in seven of such a list's sort missed its entry): 512 KiB, untouched
// until used.
inline constexpr std::size_t metLatelySlots = 32768;
struct MetLately {
  void* object;
  void* unused;
};
struct ObjectMeetings {
  MetLately lately[metLatelySlots];
  ObjectMeeting meet;
  MadeObjectMeeting meetMade;
};
extern ObjectMeetings objectMeetings;
[[gnu::always_inline]] inline void*& metLatelySlot(const void* object) noexcept {
  return objectMeetings.lately[(reinterpret_cast<std::uintptr_t>(object) >> 4) % metLatelySlots].object;
}
// Whether `object` is its entry's. The entry is read once, as an atomic
// load of it would read it, but in the comparison itself: GCC keeps an
// atomic load an instruction of its own, and this check is in every wrapping.
[[gnu::always_inline]] inline bool metLately(const void* object) noexcept {
#if defined(__x86_64__) && defined(__GCC_ASM_FLAG_OUTPUTS__)
  bool same;
  asm("cmp %2, %1" : "=@ccz"(same) : "m"(metLatelySlot(object)), "r"(object));
  return same;
#else
  return __atomic_load_n(&metLatelySlot(object), __ATOMIC_RELAXED) == object;
#endif
}
// The release of a wrapper over `object`: GLib's unref for one met lately
// (the hook enters only objects a plain unref lets go), or the hook's answer.
[[gnu::always_inline]] inline ManagedPtr::Release meetObject(void* object) noexcept {
  if (metLately(object)) [[likely]] return g_object_unref;
  return objectMeetings.meet(object);
}
template <TypedObject W>
void freeBoxed(void* pointer) noexcept {
  g_boxed_free(W::gtypeLookup(), pointer);
}
template <BoxedPtr W>
void releasePlain(void* pointer) noexcept {
  W::release(static_cast<typename W::CType*>(pointer));
}
}  // namespace detail

namespace detail {
// A wrapper over an object a constructor of GTK's has just made and hands
// over floating, its reference sunk: a fresh one where the hook of meetings
// says so.
template <GObject W>
[[gnu::always_inline]] inline W adoptFloating(typename W::CType* object) {
  g_object_ref_sink(object);
  bool fresh = false;
  const ManagedPtr::Release release = objectMeetings.meetMade(object, fresh);
  return W(fresh ? ManagedPtr::fresh(object, release) : ManagedPtr::owned(object, release));
}
}  // namespace detail

// A wrapper with a reference of its own; a floating reference is sunk.
// Inline in every caller, as wrapObject: wrapping a result is most of what a
// getter does beyond the C call, and a call of its own would cost as much.
template <GObject W>
[[gnu::always_inline]] inline W newObject(typename W::CType* object, std::source_location where = std::source_location::current()) {
  if (object == nullptr) detail::nullPointer("newObject", where);
  // g_object_ref_sink would do the same, at the cost of an atomic exchange.
  if (g_object_is_floating(object)) {
    g_object_ref_sink(object);
  } else {
    g_object_ref(object);
  }
  return W(ManagedPtr::owned(object, detail::meetObject(object)));
}

// Adopts the full reference that comes with `object` (sinking it if floating).
template <GObject W>
[[gnu::always_inline]] inline W wrapObject(typename W::CType* object, std::source_location where = std::source_location::current()) {
  if (object == nullptr) detail::nullPointer("wrapObject", where);
  if (g_object_is_floating(object)) g_object_ref_sink(object);
  return W(ManagedPtr::owned(object, detail::meetObject(object)));
}

// The same for the result of one of GTK's constructors, newObject's for a
// result GTK keeps and wrapObject's for one it hands over: an object still
// floating was made by the call and is known to nothing but its wrapper,
// which is a fresh one where the hook of meetings says so.
template <GObject W>
[[gnu::always_inline]] inline W newMadeObject(typename W::CType* object, std::source_location where = std::source_location::current()) {
  if (object != nullptr && g_object_is_floating(object)) return detail::adoptFloating<W>(object);
  return newObject<W>(object, where);
}
template <GObject W>
[[gnu::always_inline]] inline W wrapMadeObject(typename W::CType* object, std::source_location where = std::source_location::current()) {
  if (object != nullptr && g_object_is_floating(object)) return detail::adoptFloating<W>(object);
  return wrapObject<W>(object, where);
}

// A wrapper with a plain reference of its own, for an object the binding is
// lent or shown without ownership (a handler's argument, an element of a list
// GTK lends, an object read out of a GValue): a floating reference stays
// GTK's, so that GTK can still hand the object on after the binding lets go.
template <GObject W>
[[gnu::always_inline]] inline W refObject(typename W::CType* object, std::source_location where = std::source_location::current()) {
  if (object == nullptr) detail::nullPointer("refObject", where);
  g_object_ref(object);
  return W(ManagedPtr::owned(object, detail::meetObject(object)));
}

// Runs `action` with a wrapper over `object` that holds a reference of its own
// while any copy of it lives (used for the emitter of a signal).
template <GObject W, class Action>
decltype(auto) withNewObject(typename W::CType* object, Action&& action,
                             std::source_location where = std::source_location::current()) {
  if (object == nullptr) detail::nullPointer("withNewObject", where);
  g_object_ref(object);
  return std::forward<Action>(action)(W(ManagedPtr::owned(object, detail::meetObject(object))));
}

// Runs `action` with a wrapper over a structure GTK lends for the run only;
// the wrapper expires when the run ends, and using it later fails.
template <ManagedPtrNewtype W, class Action>
decltype(auto) withTransient(typename W::CType* pointer, Action&& action,
                             const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) detail::nullPointer("withTransient", where);
  W wrapper(ManagedPtr::lent(pointer));
  struct Expire {
    const ManagedPtr& ptr;
    ~Expire() { const_cast<ManagedPtr&>(ptr).expire(); }
  } expire{wrapper.managedPtr()};
  return std::forward<Action>(action)(wrapper);
}

namespace detail {
// How a copy of a borrowed wrapper takes a value of its own, and drops it.
template <ManagedPtrNewtype W>
struct Ownership {};
template <GObject W>
struct Ownership<W> {
  // A plain reference: a lent object GTK still floats (one it has just made
  // and not yet handed on) keeps its floating reference, which is GTK's.
  static void* acquire(void* object) noexcept { return g_object_ref(object); }
  static constexpr ManagedPtr::Release release = unrefObject;
};
template <GBoxed W>
struct Ownership<W> {
  static void* acquire(void* record) noexcept { return g_boxed_copy(W::gtypeLookup(), record); }
  static constexpr ManagedPtr::Release release = freeBoxed<W>;
};
template <BoxedPtr W>
  requires(!GBoxed<W>)
struct Ownership<W> {
  static void* acquire(void* record) noexcept { return W::duplicate(static_cast<typename W::CType*>(record)); }
  static constexpr ManagedPtr::Release release = releasePlain<W>;
};
}  // namespace detail

template <class W>
concept Borrowable = ManagedPtrNewtype<W> && requires { detail::Ownership<W>::acquire; };

// A wrapper over a value GTK lends a handler for the call (an argument with
// transfer none), absent for NULL: no reference is taken or dropped while the
// handler runs. Handlers get it by const reference; a copy (a capture, a
// container, a member) takes a reference or copy of its own and stays valid
// after the call.
template <Borrowable W>
class Borrowed {
 public:
  explicit Borrowed(typename W::CType* pointer) noexcept
      : loan_(pointer, detail::Ownership<W>::acquire, detail::Ownership<W>::release),
        wrapper_(pointer == nullptr ? std::optional<W>() : std::optional<W>(W(ManagedPtr::borrowed(loan_)))) {
    if constexpr (GObject<W>) {
      if (pointer != nullptr) detail::meetObject(pointer);
    }
  }
  // A wrapper over a loan has nothing to release: it is left as it is, which
  // spares every handler's run the wrapper's release path.
  ~Borrowed() {}
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;

  // The borrowed wrapper; `operation` is named when the value is NULL. The
  // place comes by value: a handler's run then stores it only to fail.
  const W& get(std::string_view operation = "Borrowed",
               std::source_location where = std::source_location::current()) const {
    if (!wrapper_) [[unlikely]] detail::nullPointer(operation, where);
    return *wrapper_;
  }
  const std::optional<W>& optional() const noexcept { return wrapper_; }

 private:
  ManagedPtr::Loan loan_;  // outlives the wrapper over it
  union {
    std::optional<W> wrapper_;
  };
};

// The scope form of withTransient, for code that converts several arguments
// in a row: the wrapper over the lent structure (absent for NULL) expires when
// the Transient goes out of scope.
template <ManagedPtrNewtype W>
class Transient {
 public:
  explicit Transient(typename W::CType* pointer)
      : wrapper_(pointer == nullptr ? std::optional<W>() : std::optional<W>(W(ManagedPtr::lent(pointer)))) {}
  ~Transient() {
    if (wrapper_) const_cast<ManagedPtr&>(wrapper_->managedPtr()).expire();
  }
  Transient(const Transient&) = delete;
  Transient& operator=(const Transient&) = delete;

  // The lent wrapper; `operation` is named when the structure is NULL.
  const W& get(std::string_view operation = "withTransient",
               std::source_location where = std::source_location::current()) const {
    if (!wrapper_) [[unlikely]] detail::nullPointer(operation, where);
    return *wrapper_;
  }
  const std::optional<W>& optional() const noexcept { return wrapper_; }

 private:
  std::optional<W> wrapper_;
};

// A wrapper over a copy made through the GType; `pointer` stays the caller's.
template <GBoxed W>
W newBoxed(const typename W::CType* pointer, const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) detail::nullPointer("newBoxed", where);
  void* copy = g_boxed_copy(W::gtypeLookup(), pointer);
  return W(ManagedPtr::owned(copy, detail::freeBoxed<W>));
}

// Adopts a boxed structure the caller owns; freed once through the GType.
// Inline in every caller, as wrapObject: whether GCC inlines it otherwise
// turns on how much code the rest of the caller's shard has, and a call of
// its own costs a store's insertion as much as its guard's mark.
template <GBoxed W>
[[gnu::always_inline]] inline W wrapBoxed(typename W::CType* pointer, const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) detail::nullPointer("wrapBoxed", where);
  return W(ManagedPtr::owned(pointer, detail::freeBoxed<W>));
}

// A wrapper over the record's own copy of `pointer`.
template <BoxedPtr W>
W newPtr(const typename W::CType* pointer, const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) detail::nullPointer("newPtr", where);
  return W(ManagedPtr::owned(W::duplicate(const_cast<typename W::CType*>(pointer)), detail::releasePlain<W>));
}

// Adopts a record block the caller owns.
template <BoxedPtr W>
W wrapPtr(typename W::CType* pointer, const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) detail::nullPointer("wrapPtr", where);
  return W(ManagedPtr::owned(pointer, detail::releasePlain<W>));
}

// A non-owning wrapper (opaque records, plain interfaces).
template <ManagedPtrNewtype W>
W viewPtr(typename W::CType* pointer, const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) detail::nullPointer("viewPtr", where);
  return W(ManagedPtr::unowned(pointer));
}

// Hands the instance and the wrapper's reference back to the caller: from now
// on no copy of the wrapper releases or uses it (free and unref methods).
template <GObject W>
typename W::CType* disownObject(const W& wrapper) {
  return static_cast<typename W::CType*>(const_cast<ManagedPtr&>(wrapper.managedPtr()).handBack("disownObject"));
}
template <ManagedPtrNewtype W>
typename W::CType* disownBoxed(const W& wrapper) {
  return static_cast<typename W::CType*>(const_cast<ManagedPtr&>(wrapper.managedPtr()).handBack("disownBoxed"));
}

// Hands a value over to C that takes ownership of it (a handler's result
// returned with a full reference): C gets a reference or copy of its own and
// every wrapper copy stays valid.
template <GObject W>
typename W::CType* handOverObject(const W& wrapper) {
  return static_cast<typename W::CType*>(g_object_ref(wrapper.managedPtr().get("handOverObject")));
}
template <GBoxed W>
typename W::CType* handOverBoxed(const W& wrapper) {
  return static_cast<typename W::CType*>(g_boxed_copy(W::gtypeLookup(), wrapper.managedPtr().get("handOverBoxed")));
}

// Hands the structure of an owning wrapper to a free or unref method: from
// now on no copy of the wrapper releases or uses it. Fails for a wrapper that
// does not own its structure.
template <ManagedPtrNewtype W>
typename W::CType* handBackToFree(const W& wrapper, std::string_view operation) {
  return static_cast<typename W::CType*>(const_cast<ManagedPtr&>(wrapper.managedPtr()).handBackOwned(operation));
}

namespace detail {
[[noreturn]] void castFailed(::GTypeInstance* instance, ::GType target, const std::source_location& where);
}

namespace detail {
// The GType a cast to `To` checks against, asked once: a wrapper's lookup is
// a call into the library and another into GTK at every cast otherwise (a
// sort function casting each row's child pays both twice a call).
template <GObject To>
[[gnu::always_inline]] inline ::GType castTarget() {
  static const ::GType target = To::gtypeLookup();
  return target;
}
// The instance of `from` for a cast to `To`, checked as GLib's cast macros
// check it: an exact class first, then GLib's walk of the ancestors.
template <GObject To, GObject From>
[[gnu::always_inline]] inline void checkCast(const From& from, const std::source_location& where) {
  auto* instance = static_cast<::GTypeInstance*>(from.managedPtr().get("unsafeCastTo", where));
  const ::GType target = castTarget<To>();
  if (!G_TYPE_CHECK_INSTANCE_TYPE(instance, target)) detail::castFailed(instance, target, where);
}
}  // namespace detail

// The same instance as a `To`, sharing the managed pointer; fails when the
// instance is not of To's GType.
// Inline, as wrapping is: a sort function casting each row's child pays a
// call's saved registers otherwise.
template <GObject To, GObject From>
[[gnu::always_inline]] inline To unsafeCastTo(const From& from,
                                              const std::source_location& where = std::source_location::current()) {
  detail::checkCast<To>(from, where);
  return To(from.managedPtr());
}
// The same for a wrapper about to go (a getter's result cast at once): its
// managed pointer moves to the `To`, with no copy counted and dropped. A
// failed cast leaves it as it was.
template <GObject To, GObject From>
  requires(!std::is_reference_v<From>)
[[gnu::always_inline]] inline To unsafeCastTo(From&& from,
                                              const std::source_location& where = std::source_location::current()) {
  detail::checkCast<To>(from, where);
  return To(std::move(const_cast<ManagedPtr&>(from.managedPtr())));
}

}  // namespace Lumo::Base
