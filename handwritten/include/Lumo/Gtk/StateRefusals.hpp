// The refusals of states GTK cannot work in (a print operation out of its
// run, an anchor or a mark in no text, a filter's second visible method),
// and GTK's calls that are given their working state first (a builder
// description that cannot be read, a CSS sheet with errors). Part of the
// guards (Guards.hpp).
#pragma once
#ifndef LUMO_GTK_STATE_REFUSALS_HPP
#define LUMO_GTK_STATE_REFUSALS_HPP

#include <glib-object.h>

#include <cstdint>
#include <string_view>

typedef struct _GFile GFile;
typedef struct _GtkAssistant GtkAssistant;
typedef struct _GtkBuilder GtkBuilder;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkFileFilter GtkFileFilter;
typedef struct _GtkGesture GtkGesture;
typedef struct _GtkPrintOperation GtkPrintOperation;
typedef struct _GtkPrintOperationPreview GtkPrintOperationPreview;
typedef struct _GtkRecentData GtkRecentData;
typedef struct _GtkRecentManager GtkRecentManager;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextChildAnchor GtkTextChildAnchor;
typedef struct _GtkTextIter GtkTextIter;
typedef struct _GtkTextMark GtkTextMark;
typedef struct _GtkTreeModelFilter GtkTreeModelFilter;

namespace Lumo::Gtk::Guards {

// A print operation that is not in a run (not started, finished, or its run
// has returned): GTK has no print context outside one.
void refuseIdlePrintOperation(std::string_view operation, GtkPrintOperation* printOperation);
// The same for a print preview; a preview of another class than GTK's print
// operation is left to itself.
void refuseIdlePreview(std::string_view operation, GtkPrintOperationPreview* preview);
// Remembers on `printOperation` whether its run has returned with an answer
// (an export leaves GTK's status at "generating data" for ever).
void noteRunStarting(GtkPrintOperation* printOperation);
void noteRunReturned(GtkPrintOperation* printOperation, int result);

// An anchor with no place in a text: never in a buffer, or its text deleted.
void refuseUnplacedAnchor(std::string_view operation, GtkTextChildAnchor* anchor);
// A mark in no buffer (never added, or deleted), which GTK resolves into an
// iterator it leaves unfilled and goes on with.
void refuseMarkInNoBuffer(std::string_view operation, GtkTextMark* mark);
// An iterator of another buffer than `buffer`: GTK goes on with the place it
// could not look up.
void refuseIteratorOfAnotherBuffer(std::string_view operation, GtkTextBuffer* buffer, GtkTextIter* iter);

// A filter that already has its visible function or column: GTK keeps the
// first and never releases a handler it turns away.
void refuseSecondVisibleMethod(std::string_view operation, GtkTreeModelFilter* filter);
void noteVisibleMethod(GtkTreeModelFilter* filter);
// Remembers the column a filter shows its rows by, which a store's setter
// hides a row through.
void noteVisibleColumn(GtkTreeModelFilter* filter, std::int32_t column);

// A file filter without a name, which GTK would serialize with a name it
// never had.
void refuseUnnamedFilter(std::string_view operation, GtkFileFilter* filter);

// GTK's gtk_gesture_get_bounding_box_center, answering false for a gesture
// that has seen no event (GTK reads that event through NULL).
gboolean boundingBoxCenter(GtkGesture* gesture, double* x, double* y);

// GTK's gtk_assistant_set_current_page, which takes a negative number for
// the last page but reads the list's last cell as that page: the last page
// is given by its index.
void assistantSetCurrentPage(GtkAssistant* assistant, int pageNumber);

// GTK's builder constructors, which end the process when the description
// cannot be read: the failure is raised as the GError GTK reports.
GtkBuilder* builderFromFile(const char* filename);
GtkBuilder* builderFromResource(const char* resourcePath);
GtkBuilder* builderFromString(const char* string, gssize length);

// GTK's CSS loaders, which drop every rule of the sheet when they are asked
// for the GError and the sheet has an error, where a C program that passes
// NULL keeps the rules that parse: loaded that way, and the first error the
// provider reports while loading ("parsing-error") is the GError, led by its
// place. A deprecation is warned of where GTK would, when no other handler
// of "parsing-error" is connected. A load into a provider that is loading
// already (from its "parsing-error" handler, where GTK crashes) is refused
// with a GError. (Defined in StyleSheets.cpp.)
gboolean cssProviderLoadFromData(GtkCssProvider* provider, const gchar* data, gssize length, GError** error);
gboolean cssProviderLoadFromFile(GtkCssProvider* provider, GFile* file, GError** error);
gboolean cssProviderLoadFromPath(GtkCssProvider* provider, const gchar* path, GError** error);

// GTK's gtk_recent_manager_add_full, which takes the lowest byte of the
// pointer to the first group's text for the text's first character and adds
// no group at all when that byte is zero, answering TRUE: there GTK is given
// a copy of that one text at an address whose lowest byte is not zero, with
// the other texts and their order as they are.
gboolean recentManagerAddFull(GtkRecentManager* manager, const gchar* uri, const GtkRecentData* data);

}  // namespace Lumo::Gtk::Guards

#endif  // LUMO_GTK_STATE_REFUSALS_HPP
