// Attributes (properties and record fields) named by label.
//
// A descriptor (AttrInfo) is a struct of static members:
//   static constexpr std::string_view label = "focusOnClick";
//   static constexpr bool canRead, canWrite, canReset, canConstruct;
//   attributeRead(object) -> value
//   attributeWrite(object, value)
//   attributeReset(object)
//   template <class O> attributeInitialValue<O>(value) -> ConstructionValue<O>
//   attributeValueAdapt(value) -> the value to store
//   static const ResolvedSymbolInfo& attributeDocRecord();
// A slot that does not apply has its can… flag false (the generic operations
// below then refuse it when the caller is built) and, if called directly, fails
// with UndefinedError.
//
//   inline constexpr AttrLabelProxy<"focusOnClick"> widgetFocusOnClick{};
//   get(button, widgetFocusOnClick)                 the value, through attributeRead
//   set(button, widgetFocusOnClick = false, ...)    each through attributeWrite
//   set(klass, widgetClass_draw = handler)          a handler of a function-pointer
//                                                   field adapted to a C pointer first
//   clear(button, widgetImage)                      through attributeReset
//   construct<Button>(widgetFocusOnClick = false)   a ConstructionValue<Button>
//   newWithAttributes<Button>(widgetFocusOnClick = false, ...)
//                     an object made from the settings' construction values, or
//                     a zero-filled record with the settings then written
// Labels resolve on the object's type with the nearest declaration winning
// (Overloading.hpp).
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <type_traits>
#include <utility>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Overloading.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Base/Utils.hpp"

namespace Lumo::Base {

// One setting: the label and the value to give it.
template <FixedString L, class V>
struct AttrSetting {
  V value;
};

// The content-free constant that names an attribute by its label.
template <FixedString L>
struct AttrLabelProxy {
  static constexpr std::string_view label = L.view();
  template <class V>
  constexpr AttrSetting<L, std::decay_t<V>> operator=(V&& value) const {
    return {std::forward<V>(value)};
  }
};

template <class O, FixedString L>
decltype(auto) get(const O& object, AttrLabelProxy<L>) {
  using Info = AttrInfoFor<O, L>;
  if constexpr (Resolved<Info>) {
    static_assert(Info::canRead, "the attribute cannot be read");
    return Info::attributeRead(object);
  }
}

// A descriptor of a function-pointer field takes a C++ handler, which its
// attributeValueAdapt turns into the C pointer that attributeWrite stores; a
// value already in that C form is stored as it is.
template <class Info, class V>
concept TakesHandler = requires {
  typename Info::Handler;
  typename Info::WriteValue;
} && !std::is_convertible_v<const V&, typename Info::WriteValue>;

template <class O, FixedString L, class V>
void applySetting(const O& object, const AttrSetting<L, V>& setting) {
  using Info = AttrInfoFor<O, L>;
  if constexpr (Resolved<Info>) {
    static_assert(Info::canWrite, "the attribute cannot be written");
    if constexpr (TakesHandler<Info, V>) {
      Info::attributeWrite(object, Info::attributeValueAdapt(setting.value));
    } else {
      Info::attributeWrite(object, setting.value);
    }
  }
}

template <class O, class... Settings>
void set(const O& object, const Settings&... settings) {
  (applySetting(object, settings), ...);
}

template <class O, FixedString L>
void clear(const O& object, AttrLabelProxy<L>) {
  using Info = AttrInfoFor<O, L>;
  if constexpr (Resolved<Info>) {
    static_assert(Info::canReset, "the attribute cannot be reset");
    Info::attributeReset(object);
  }
}

template <class O, FixedString L, class V>
ConstructionValue<O> construct(const AttrSetting<L, V>& setting) {
  using Info = AttrInfoFor<O, L>;
  if constexpr (Resolved<Info>) {
    static_assert(Info::canConstruct, "the attribute cannot be given at construction");
    return Info::template attributeInitialValue<O>(setting.value);
  } else {
    return ConstructionValue<O>{};
  }
}

template <class O, class... Settings>
O newWithAttributes(const Settings&... settings) {
  if constexpr (GObject<O>) {
    return constructObject<O>(std::vector<ConstructionValue<O>>{construct<O>(settings)...});
  } else {
    O record = [] {
      if constexpr (GBoxed<O> && requires { O::zeroAllocation(); }) {
        return wrapBoxed<O>(O::zeroAllocation());  // the record's own zero fill
      } else if constexpr (GBoxed<O>) {
        return wrapBoxed<O>(callocBoxedBytes<O>());
      } else {
        static_assert(CallocPtr<O>, "records made from settings need a zero allocation");
        return wrapPtr<O>(O::zeroAllocation());
      }
    }();
    set(record, settings...);
    return record;
  }
}

}  // namespace Lumo::Base
