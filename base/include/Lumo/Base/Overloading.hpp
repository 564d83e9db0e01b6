// Documentation records and compile-time label resolution.
//
//   ResolvedSymbolInfo{qualifiedName, documentationLink}
//                          the documentation record of a property, signal,
//                          method or field ("Lumo.Gtk.Objects.Widget.focusOnClick")
//   FixedString            a string usable as a template argument: labels
//   OwnAttributes<T>, OwnSignals<T>, OwnMethods<T>
//                          the descriptors T itself declares (a TypeList);
//                          generated units specialise them; HasAttributeList<T>
//                          holds when T declares attributes
//   AttrInfoFor<T, "label">, SignalInfoFor<T, "label">, MethodInfoFor<T, "label">
//                          the descriptor a label names on T: T's own first,
//                          then each of ParentTypes<T> in its order (parent
//                          chain nearest first, then interfaces), so the
//                          nearest declaration wins; no match fails to compile
//   AttrInfo<Info>, SignalInfo<Info>, MethodInfo<Info>
//                          what a descriptor of each kind declares
//   OverloadedMethodInfo<Info>, OverloadedMethod<Info, T, Args...>
//                          the two capabilities of a method descriptor: its
//                          documentation record, and the method it resolves to
//                          taking a T and Args
//   MethodProxy<Info>, methodProxy<T, "label">
//                          the content-free constant naming a method
//   callMethod<"label">(object, args...)
//                          Info::resolvedMethod(object, args...) for the
//                          method the label names on the object's type
//
// A descriptor declares `static constexpr std::string_view label = "...";`;
// a method descriptor adds `resolvedMethod` (a function, or a function template
// forwarding to the method, taking the object first; it runs the method on a
// new call chain whose first record names the method) and
// `static const ResolvedSymbolInfo& methodDocRecord()`.
//
// The method descriptors of GTK's classes and interfaces are in their own
// headers, "Lumo/Gtk/Labels/Button.hpp" (or all of them: "Lumo/Gtk/Labels.hpp"),
// so that only programs that name methods by label parse them.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Base {

struct ResolvedSymbolInfo {
  std::string_view qualifiedName;
  std::string_view documentationLink;
};

template <std::size_t N>
struct FixedString {
  char value[N]{};
  consteval FixedString(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) value[i] = text[i];
  }
  constexpr std::string_view view() const noexcept { return {value, N - 1}; }
};

template <class T>
struct OwnAttributes {
  using type = TypeList<>;
};
template <class T>
struct OwnSignals {
  using type = TypeList<>;
};
template <class T>
struct OwnMethods {
  using type = TypeList<>;
};

// W declares attributes of its own (properties or fields reachable by label).
template <class W>
concept HasAttributeList = !std::is_same_v<typename OwnAttributes<W>::type, TypeList<>>;

namespace detail {

struct LabelNotFound {};

template <FixedString L, class List>
struct FindLabel {
  using type = LabelNotFound;
};
template <FixedString L, class Info, class... Rest>
struct FindLabel<L, TypeList<Info, Rest...>> {
  using type = std::conditional_t<Info::label == L.view(), Info, typename FindLabel<L, TypeList<Rest...>>::type>;
};

template <FixedString L, template <class> class Table, class Owners>
struct FindInOwners {
  using type = LabelNotFound;
};
template <FixedString L, template <class> class Table, class Owner, class... Rest>
struct FindInOwners<L, Table, TypeList<Owner, Rest...>> {
  using own = typename FindLabel<L, typename Table<Owner>::type>::type;
  using type = std::conditional_t<std::is_same_v<own, LabelNotFound>,
                                  typename FindInOwners<L, Table, TypeList<Rest...>>::type, own>;
};

template <class T, class List>
struct Prepend;
template <class T, class... Ts>
struct Prepend<T, TypeList<Ts...>> {
  using type = TypeList<T, Ts...>;
};

template <class T, FixedString L, template <class> class Table>
using Found = typename FindInOwners<L, Table, typename Prepend<T, typename ParentTypesOf<T>::type>::type>::type;

// Its arguments are the label and the type: the compiler's note on a failed
// assertion of it ("labelDeclaredOn<...{"lable"}, Lumo::Gtk::Button, ...>
// evaluates to false") names both.
template <FixedString L, class T, template <class> class Table>
inline constexpr bool labelDeclaredOn = !std::is_same_v<Found<T, L, Table>, LabelNotFound>;

template <class T, FixedString L, template <class> class Table>
struct Resolve {
  using type = Found<T, L, Table>;
  static_assert(labelDeclaredOn<L, T, Table>,
                "the label names nothing on this type or its ancestors (method labels of a class need its "
                "Lumo/Gtk/Labels header); the note below names the label and the type");
};

// An attribute label is the lower camel case of a property's or field's name
// (as GTK writes it, "focus-on-click" is "focusOnClick"); the method labels'
// header has nothing to do with it.
template <FixedString L, class T>
inline constexpr bool attributeLabelDeclaredOn = labelDeclaredOn<L, T, OwnAttributes>;

template <class T, FixedString L>
struct Resolve<T, L, OwnAttributes> {
  using type = Found<T, L, OwnAttributes>;
  static_assert(attributeLabelDeclaredOn<L, T>,
                "no property or field of this type or its ancestors has this attribute label; the note below "
                "names the label and the type");
};

}  // namespace detail

// Info is a descriptor a label resolved to. Where the label names nothing,
// the failed assertion of the resolution is the error to report: code that
// goes on to use the descriptor compiles only for one that resolved, so that
// no error follows that assertion.
template <class Info>
concept Resolved = !std::is_same_v<Info, detail::LabelNotFound>;

template <class T, FixedString L>
using AttrInfoFor = typename detail::Resolve<std::remove_cvref_t<T>, L, OwnAttributes>::type;
template <class T, FixedString L>
using SignalInfoFor = typename detail::Resolve<std::remove_cvref_t<T>, L, OwnSignals>::type;
template <class T, FixedString L>
using MethodInfoFor = typename detail::Resolve<std::remove_cvref_t<T>, L, OwnMethods>::type;

template <class Info>
concept OverloadedMethodInfo = requires {
  { Info::methodDocRecord() } -> std::same_as<const ResolvedSymbolInfo&>;
};

// What each kind of descriptor declares besides: its label, and for an
// attribute which of its slots apply, for a signal its handler type.
template <class Info>
concept AttrInfo = requires {
  { Info::label } -> std::convertible_to<std::string_view>;
  { Info::canRead } -> std::convertible_to<bool>;
  { Info::canWrite } -> std::convertible_to<bool>;
  { Info::canReset } -> std::convertible_to<bool>;
  { Info::canConstruct } -> std::convertible_to<bool>;
  // Absent for a property whose descriptor stands alone (no accessors).
  { Info::attributeDocRecord() } -> std::convertible_to<std::optional<ResolvedSymbolInfo>>;
};

template <class Info>
concept SignalInfo = requires {
  { Info::label } -> std::convertible_to<std::string_view>;
  typename Info::HandlerType;
  { Info::signalDocRecord() } -> std::same_as<const ResolvedSymbolInfo&>;
};

template <class Info>
concept MethodInfo = OverloadedMethodInfo<Info> && requires {
  { Info::label } -> std::convertible_to<std::string_view>;
};

template <class Info, class T, class... Args>
concept OverloadedMethod = requires(const T& object, Args&&... args) {
  Info::resolvedMethod(object, std::forward<Args>(args)...);
};

template <MethodInfo Info>
struct MethodProxy {
  using info = Info;
};

template <class T, FixedString L>
inline constexpr MethodProxy<MethodInfoFor<T, L>> methodProxy{};

template <FixedString L, class T, class... Args>
  requires OverloadedMethod<MethodInfoFor<T, L>, T, Args...>
decltype(auto) callMethod(const T& object, Args&&... args) {
  return MethodInfoFor<T, L>::resolvedMethod(object, std::forward<Args>(args)...);
}

}  // namespace Lumo::Base
