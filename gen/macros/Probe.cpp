// The headers the generated units include (GTK's, and those the units of
// Gio and HarfBuzz name besides): the preprocessor lists the macros they
// define, which no name the generator writes may be. GTK's X11
// header is left out: only the units of X11 entities include it, and its
// macros (DestroyNotify, None) are names GLib's own types have.
#include <cairo-gobject.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gfiledescriptorbased.h>
#include <gio/gunixfdmessage.h>
#include <gio/gunixinputstream.h>
#include <gio/gunixmounts.h>
#include <gio/gunixoutputstream.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>
#include <hb-gobject.h>

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Lumo/Base/Attributes.hpp"
#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Enum.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Function.hpp"
#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Base/GError.hpp"
#include "Lumo/Base/GParamSpec.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/GVariant.hpp"
#include "Lumo/Base/ManagedPtr.hpp"
#include "Lumo/Base/Overloading.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Base/Signals.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Base/Utils.hpp"
