// What the library keeps alive for GTK: object arguments GTK keeps without
// a reference of its own, and the languages of text renderers, which GTK
// releases as objects. Part of the guards (Guards.hpp).
#pragma once

#include <glib-object.h>

#include <string_view>

typedef struct _GtkCellRendererText GtkCellRendererText;

namespace Lumo::Gtk::Guards {

// Object arguments GTK keeps without a reference of its own.

// Keeps `argument` alive as long as `receiver`: the receiver holds a
// reference under `place` (replacing the one held there before, dropping it
// for an absent argument) until it is finalised. No receiver (nullptr)
// holds nothing.
void keepWithReceiver(void* receiver, ::GObject* argument, const char* place);
// The same for the object of the property `name`, after it is written or
// given at construction as `value`: the object the instance holds then,
// where the property can be read (GTK may have turned a new one away and kept
// the old), and the given one otherwise.
void keepPropertyObject(::GObject* instance, const char* name, const ::GValue* value);

// A text cell renderer given a language: GTK releases the language it holds
// as if it were an object (it is an interned text) when the renderer goes,
// and when a write replaces it. A renderer whose language was set lets go
// of it as it is disposed, so that GTK finds none to release when it is
// finalized (RendererLanguages.cpp; where its language cannot be found, the
// renderer is kept for the rest of the program), and a write while it has
// one is refused.
void keepRendererWithLanguage(::GObject* instance, const char* name, const ::GValue* value);
void refuseLanguageReplacement(std::string_view operation, GtkCellRendererText* renderer);
// The same renderer's "language" bound to a model column (GTK resolves an
// attribute as a property name: "language", or a type's name and "::"
// before it): GTK writes the column's text into the renderer for every row
// and releases each language it replaced as an object, so the first one
// written ends the process. Refused whatever the column holds now: a column
// of NULLs, which GTK takes, exists only to carry languages, and the first
// one stored in it would end the process. A renderer bound to a column,
// whatever the attribute, lets go of its language in the same way when it
// holds one already (one the library did not see written: a .ui file's
// property), as one given a language through the library does: GTK would
// release it when the renderer goes.
void refuseLanguageFromModel(std::string_view operation, ::GObject* cell, std::string_view attribute);

}  // namespace Lumo::Gtk::Guards
