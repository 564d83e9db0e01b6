// A text cell renderer's language: GTK releases the language it holds (an
// interned text) as if it were an object, when the renderer is finalized
// and when a write replaces it, which crashes the process.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/NeverDestroyed.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

void refuseIf(bool refused, std::string_view operation, const char* message) {
  if (refused) throw Lumo::Base::Error(std::string(operation), message);
}

// The language a text cell renderer holds now, if any: the interned one,
// which every renderer of the same language holds.
PangoLanguage* languageOf(::GObject* renderer) {
  gchar* language = nullptr;
  g_object_get(renderer, "language", &language, nullptr);
  PangoLanguage* held = language != nullptr ? pango_language_from_string(language) : nullptr;
  g_free(language);
  return held;
}

bool hasLanguage(::GObject* renderer) { return languageOf(renderer) != nullptr; }

// Whether GObject finds the text renderer's "language" by `attribute` on
// `renderer`'s class: by its name, or by a type's name and "::" before it.
bool namesLanguage(::GObject* renderer, std::string_view attribute) {
  const std::string name(attribute);
  GParamSpec* found = g_object_class_find_property(G_OBJECT_GET_CLASS(renderer), name.c_str());
  if (found == nullptr) return false;
  // A subclass may override the property: the same one, redirected.
  if (GParamSpec* target = g_param_spec_get_redirect_target(found)) found = target;
  return found == g_object_class_find_property(G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_CELL_RENDERER_TEXT)),
                                               "language");
}

// The text renderer's own private data, and its size: GObject lays each
// class's private data before the instance, the deepest class's first, so
// the text renderer's ends where the cell renderer's begins (the same
// offsets for every subclass's instance).
struct PrivateData {
  gint offset;
  gsize size;
};

PrivateData textRendererPrivate() {
  const gint own = g_type_class_get_instance_private_offset(g_type_class_peek(GTK_TYPE_CELL_RENDERER_TEXT));
  const gint parent = g_type_class_get_instance_private_offset(g_type_class_peek(GTK_TYPE_CELL_RENDERER));
  return {own, parent > own ? static_cast<gsize>(parent - own) : 0};
}

PangoLanguage** wordAt(::GObject* renderer, gint offset, gsize at) {
  return reinterpret_cast<PangoLanguage**>(reinterpret_cast<char*>(renderer) + offset + at);
}

// Where the renderer keeps its language among its private data, found once
// from the first renderer given one: the only word there that holds it (the
// interned language, which nothing else of a renderer points to). Not
// found (none, or more than one word holding it): -1.
gssize languageWord(::GObject* renderer, PangoLanguage* language) {
  static const gssize found = [renderer, language] {
    const PrivateData data = textRendererPrivate();
    gssize word = -1;
    int holding = 0;
    for (gsize at = 0; at + sizeof(PangoLanguage*) <= data.size; at += sizeof(PangoLanguage*)) {
      if (*wordAt(renderer, data.offset, at) == language) {
        word = static_cast<gssize>(at);
        ++holding;
      }
    }
    return holding == 1 ? word : gssize{-1};
  }();
  return found;
}

// The renderer's language let go as it is disposed, before it is finalized:
// GTK then finds none to release. GObject notifies weak references in the
// dispose GObject's class ends with, whatever chain the renderer's class
// took; a renderer given back a reference there renders on without a
// language.
extern "C" void letGoOfLanguage(gpointer word, ::GObject* renderer) {
  PangoLanguage** held = wordAt(renderer, textRendererPrivate().offset, reinterpret_cast<gsize>(word));
  if (PangoLanguage* language = languageOf(renderer); language != nullptr && *held == language) *held = nullptr;
}

// Whether the renderer lets go of its language as it is disposed already.
GQuark lettingGoQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-lets-go-of-language");
  return quark;
}

}  // namespace

void keepRendererWithLanguage(::GObject* instance, const char*, const ::GValue*) {
  PangoLanguage* language = languageOf(instance);
  if (language == nullptr || g_object_get_qdata(instance, lettingGoQuark()) != nullptr) return;
  static std::mutex guard;
  const std::lock_guard<std::mutex> lock(guard);
  const gssize word = languageWord(instance, language);
  if (word >= 0 && *wordAt(instance, textRendererPrivate().offset, static_cast<gsize>(word)) == language) {
    g_object_set_qdata(instance, lettingGoQuark(), GINT_TO_POINTER(1));
    g_object_weak_ref(instance, letGoOfLanguage, reinterpret_cast<gpointer>(word));
    return;
  }
  // Where the renderer's language cannot be found, the renderer is kept for
  // the rest of the program, held here so that it stays reachable to a leak
  // checker.
  static Lumo::Base::NeverDestroyed<std::vector<::GObject*>> kept;
  g_object_set_qdata(instance, lettingGoQuark(), GINT_TO_POINTER(1));
  kept->push_back(G_OBJECT(g_object_ref(instance)));
}

void refuseLanguageReplacement(std::string_view operation, GtkCellRendererText* renderer) {
  refuseIf(renderer != nullptr && hasLanguage(G_OBJECT(renderer)), operation,
           "the renderer has a language already: GTK would release it as an object; give another language to a "
           "new renderer");
}

void refuseLanguageFromModel(std::string_view operation, ::GObject* cell, std::string_view attribute) {
  if (cell == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(cell, GTK_TYPE_CELL_RENDERER_TEXT)) return;
  keepRendererWithLanguage(cell, "language", nullptr);
  refuseIf(namesLanguage(cell, attribute), operation,
           "a text renderer's language cannot come from a model column: GTK releases each language it writes from "
           "the model as an object, and the first one written ends the process; give the renderer its language by "
           "its \"language\" property, once for every row");
}

}  // namespace Lumo::Gtk::Guards
