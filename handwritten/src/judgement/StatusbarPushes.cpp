// A status bar's push, and the one message its run reads.
//
// GTK numbers a bar's messages from 1, one number a push, and a push reads
// nothing but its own message's number once its "text-pushed" handlers
// return. A pop frees the newest message of its context, a removal by number
// the one message of that number in its context, an emptying all of the
// context. So a push's run is broken exactly by a removal of its own number,
// an emptying of its context, or a pop while its message is still the
// newest of its context.
//
// GTK tells neither the number a push gives its message before it returns
// nor which message of a context is the newest: its own record of the bar
// does, read here only where the bar's message area, frame and label stand
// in it as GTK's functions tell them. The number a push gives is the one
// the record holds for the next message as the push begins; a pop's message
// is the first of its context in the record's list, newest first, as GTK's
// pop finds it, pushes and removals made through C included. Nothing is
// counted as a C part pushes: a bar the library never pushes on costs what
// it costs in C.
#include <glib-object.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// GTK 3's own record of a status bar, which no function of GTK tells of
// whole.
struct StatusbarRecord {
  GtkWidget* frame;
  GtkWidget* label;
  GtkWidget* messageArea;
  GSList* messages;  // of StatusbarMessage, the newest first
  GSList* keys;
  guint nextContext;
  guint nextMessage;
};

struct StatusbarMessage {
  gchar* text;
  guint context;
  guint number;
};

// The record of `statusbar`, where it is laid out as GTK 3's: its message
// area is the one GTK's getter gives (a pointer compared, nothing read
// through it), its frame holds that area and its label stands in it;
// nullptr otherwise. GObject keeps the private part of each class at one
// offset from every instance of the class and below.
const StatusbarRecord* recordOf(::GObject* statusbar) {
  if (statusbar == nullptr || !GTK_IS_STATUSBAR(statusbar)) return nullptr;
  static const gint offset = g_type_class_get_instance_private_offset(g_type_class_peek(GTK_TYPE_STATUSBAR));
  const auto* record = static_cast<const StatusbarRecord*>(G_STRUCT_MEMBER_P(statusbar, offset));
  GtkWidget* area = gtk_statusbar_get_message_area(GTK_STATUSBAR(statusbar));
  if (area == nullptr || record->messageArea != area) return nullptr;
  if (!GTK_IS_FRAME(record->frame) || gtk_bin_get_child(GTK_BIN(record->frame)) != area) return nullptr;
  if (!GTK_IS_LABEL(record->label) || gtk_widget_get_parent(record->label) != area) return nullptr;
  return record;
}

// The newest message of `context` the bar holds, or nullptr.
const StatusbarMessage* newestOf(const StatusbarRecord& record, unsigned context) {
  for (const GSList* held = record.messages; held != nullptr; held = held->next) {
    const auto* message = static_cast<const StatusbarMessage*>(held->data);
    if (message->context == context) return message;
  }
  return nullptr;
}

// Whether the bar holds the message numbered `number` in `context`.
bool holds(const StatusbarRecord& record, unsigned context, unsigned number) {
  for (const GSList* held = record.messages; held != nullptr; held = held->next) {
    const auto* message = static_cast<const StatusbarMessage*>(held->data);
    if (message->context == context && message->number == number) return true;
  }
  return false;
}

}  // namespace

Standing standingOnContext(GtkStatusbar* statusbar, unsigned context) {
  Standing standing = standingOn(Stands::Context);
  standing.number = static_cast<int>(context);
  const StatusbarRecord* record = recordOf(G_OBJECT(statusbar));
  standing.pushedMessage = record != nullptr ? record->nextMessage : 0;
  return standing;
}

namespace Runs {

// Whether removing `touch` (all of a context's messages, its newest, or one
// by number) frees the message `run` pushed, which the bar still holds.
// Where the bar's record is not GTK 3's, or the push's number was not known
// as it began, the removal is taken, as C takes it.
bool freesPushedMessage(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  const auto context = static_cast<unsigned>(standing.number);
  if (standing.pushedMessage == 0 || context != touch.number) return false;
  const StatusbarRecord* record = recordOf(run.receiver());
  if (record == nullptr || !holds(*record, context, standing.pushedMessage)) return false;
  if (touch.message == Touch::allMessages) return true;
  if (touch.message == Touch::newestMessage) return newestOf(*record, context)->number == standing.pushedMessage;
  return touch.message == standing.pushedMessage;
}

}  // namespace Runs

}  // namespace Lumo::Gtk::Guards
