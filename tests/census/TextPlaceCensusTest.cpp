// Which operations GTK cannot give a mark, a child anchor or an iterator
// that is not in the buffer it resolves them in: every operation of a text
// buffer, a text view or a text iterator with such an argument, given a mark
// never added to a buffer, one deleted, and one of another buffer; an anchor
// likewise; an iterator of another buffer. The other iterators, marks and anchors are the receiver's own.
// GTK notices most with a critical of the operation's own and returns;
// where a check of a function it calls on the way fails and the operation
// goes on, it works with what that function never filled in (an iterator
// GTK reads uninitialised, which valgrind confirms; a child cannot run it
// cheaply). A site misbehaves where a call, or the view's next drawing,
// crashes or hangs, or goes on past a failed check of another function,
// while the same call with the receiver's own mark, anchor or iterator
// finishes without one.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define VALGRIND_COUNT_ERRORS 0u
#endif

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"
#include "../support/StartGtk.hpp"

namespace {

using namespace Census;

enum class Kind { Mark, Anchor, Iterator };

// What the argument is.
enum class Given { Unadded, Deleted, Foreign, Own };

const char* nameOf(Given given) {
  switch (given) {
    case Given::Unadded: return "never added";
    case Given::Deleted: return "deleted";
    case Given::Foreign: return "of another buffer";
    case Given::Own: return "its own";
  }
  return "";
}

struct PlaceSite {
  Site site;
  const Operation* op = nullptr;
  Kind kind = Kind::Mark;
};

std::optional<Kind> kindOf(const Slot& slot) {
  if (slot.objectType != G_TYPE_NONE) {
    if (g_type_is_a(slot.objectType, GTK_TYPE_TEXT_MARK)) return Kind::Mark;
    if (g_type_is_a(slot.objectType, GTK_TYPE_TEXT_CHILD_ANCHOR)) return Kind::Anchor;
    return std::nullopt;
  }
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) return std::nullopt;
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const bool iterator = typeOf(iface) == GTK_TYPE_TEXT_ITER;
  g_base_info_unref(iface);
  return iterator ? std::optional<Kind>(Kind::Iterator) : std::nullopt;
}

// Receivers that resolve what they are given in a buffer of their own.
bool hasOwnBuffer(GType owner) {
  return g_type_is_a(owner, GTK_TYPE_TEXT_BUFFER) || g_type_is_a(owner, GTK_TYPE_TEXT_VIEW) ||
         owner == GTK_TYPE_TEXT_ITER;
}

std::vector<PlaceSite> placeSites() {
  std::vector<PlaceSite> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || !hasOwnBuffer(op.ownerType()) || waitsForAnswer(op)) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN) continue;
      if (const auto kind = kindOf(slot)) found.push_back(PlaceSite{{op.symbol, slot.name}, &op, *kind});
    }
  }
  return found;
}

std::vector<Given> givensFor(Kind kind) {
  if (kind == Kind::Iterator) return {Given::Foreign};
  return {Given::Unadded, Given::Deleted, Given::Foreign};
}

GtkTextBuffer* filledBuffer() {
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(buffer, "first line\nsecond line\nthird", -1);
  return buffer;
}

GtkTextIter* iteratorAt(GtkTextBuffer* buffer, int offset) {
  auto* iter = g_new0(GtkTextIter, 1);
  gtk_text_buffer_get_iter_at_offset(buffer, iter, offset);
  return iter;
}

GtkTextChildAnchor* anchorIn(GtkTextBuffer* buffer) {
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_offset(buffer, &at, 3);
  return gtk_text_buffer_create_child_anchor(buffer, &at);
}

// The argument of `kind` the attempt gives, for a receiver whose buffer is
// `buffer`.
gpointer placeFor(Kind kind, Given given, GtkTextBuffer* buffer) {
  GtkTextBuffer* other = filledBuffer();
  GtkTextIter start;
  gtk_text_buffer_get_iter_at_offset(buffer, &start, 2);
  switch (kind) {
    case Kind::Mark: {
      if (given == Given::Unadded) return gtk_text_mark_new(nullptr, FALSE);
      GtkTextMark* mark = gtk_text_mark_new(nullptr, FALSE);
      if (given == Given::Foreign) {
        gtk_text_buffer_get_iter_at_offset(other, &start, 2);
        gtk_text_buffer_add_mark(other, mark, &start);
        return mark;
      }
      gtk_text_buffer_add_mark(buffer, mark, &start);
      if (given == Given::Deleted) gtk_text_buffer_delete_mark(buffer, mark);
      return mark;
    }
    case Kind::Anchor: {
      if (given == Given::Unadded) return gtk_text_child_anchor_new();
      if (given == Given::Foreign) return g_object_ref(anchorIn(other));
      GtkTextChildAnchor* anchor = g_object_ref(anchorIn(buffer));
      if (given == Given::Deleted) {
        GtkTextIter from, to;
        gtk_text_buffer_get_iter_at_child_anchor(buffer, &from, anchor);
        to = from;
        gtk_text_iter_forward_char(&to);
        gtk_text_buffer_delete(buffer, &from, &to);
      }
      return anchor;
    }
    case Kind::Iterator: {
      if (given == Given::Foreign) return iteratorAt(other, 2);
      return iteratorAt(buffer, 2);
    }
  }
  return nullptr;
}

// The receiver, with the buffer it resolves in.
struct Receiver {
  gpointer self = nullptr;
  GtkTextBuffer* buffer = nullptr;
  GtkWidget* view = nullptr;
};

Receiver receiverFor(GType owner) {
  Receiver r;
  r.buffer = filledBuffer();
  if (g_type_is_a(owner, GTK_TYPE_TEXT_VIEW)) {
    r.view = GTK_WIDGET(makeInstance(instancesOf(owner, 1).front()));
    gtk_text_view_set_buffer(GTK_TEXT_VIEW(r.view), r.buffer);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window), r.view);
    gtk_widget_show_all(window);
    while (gtk_events_pending()) gtk_main_iteration();
    r.self = r.view;
  } else if (owner == GTK_TYPE_TEXT_ITER) {
    r.self = iteratorAt(r.buffer, 1);
  } else {
    r.self = r.buffer;
  }
  return r;
}

// The receiver's own of `kind`, as a correct program gives it.
gpointer ownPlace(Kind kind, GtkTextBuffer* buffer) {
  if (kind == Kind::Anchor) return anchorIn(buffer);
  if (kind == Kind::Iterator) return iteratorAt(buffer, 2);
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_offset(buffer, &at, 2);
  return gtk_text_buffer_create_mark(buffer, nullptr, &at, FALSE);
}

// `tried` for the site's argument; the receiver's own for its other marks,
// anchors and iterators: the start for a start, the end for an end, a mark
// at the start, a fresh anchor.
Supply ownOthers(const PlaceSite& s, GtkTextBuffer* buffer, gpointer tried) {
  return [&s, buffer, tried](const Slot& slot, bool) -> std::optional<GIArgument> {
    GIArgument value{};
    if (slot.name == s.site.second) {
      value.v_pointer = tried;
      return value;
    }
    const auto kind = kindOf(slot);
    if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN || !kind) return std::nullopt;
    if (*kind == Kind::Iterator) {
      value.v_pointer = iteratorAt(buffer, slot.name.find("end") != std::string::npos ? -1 : 0);
    } else if (*kind == Kind::Mark) {
      GtkTextIter at;
      gtk_text_buffer_get_start_iter(buffer, &at);
      value.v_pointer = gtk_text_buffer_create_mark(buffer, nullptr, &at, TRUE);
    } else {
      value.v_pointer = anchorIn(buffer);
    }
    return value;
  };
}

// GTK's criticals during a call, by the function whose check failed.
std::vector<std::string>& failedChecks() {
  static std::vector<std::string> functions;
  return functions;
}

void collectFailedCheck(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  const std::string text = message != nullptr ? message : "";
  failedChecks().push_back(text.substr(0, text.find(':')));
  // On to the census's own count.
  g_log_default_handler(domain, level, message, nullptr);
}

// A mark of a call that went on past a failed check of another function.
constexpr const char* wentOn = "went on past a failed check of ";

void attempt(const PlaceSite& s, Given given) {
  Receiver r = receiverFor(s.op->ownerType());
  GtkTextBuffer* buffer = r.buffer;
  gpointer tried = given == Given::Own ? ownPlace(s.kind, buffer) : placeFor(s.kind, given, buffer);
  Prepared prepared = prepare(*s.op, ownOthers(s, buffer, tried));
  GIArgument result{};
  note(nameOf(given));
  failedChecks().clear();
  g_log_set_handler("Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), collectFailedCheck, nullptr);
  armCriticals();
  invoke(*s.op, r.self, prepared, result);
  if (r.view != nullptr) {
    gtk_widget_queue_draw(r.view);
    for (int round = 0; round < 100 && gtk_events_pending(); ++round) gtk_main_iteration();
  }
  for (const std::string& function : failedChecks()) {
    if (function != s.op->symbol) {
      note(wentOn + function + " (" + nameOf(given) + ")");
      break;
    }
  }
}

void attemptAll(const PlaceSite& s) {
  for (Given given : givensFor(s.kind)) attempt(s, given);
}

// The note of a call with `given` that went on past a failed check, or empty.
std::string wentOnIn(const BatchedOutcome& o, Given given) {
  const std::string tail = std::string(" (") + nameOf(given) + ")";
  for (const std::string& line : o.notes) {
    if (line.rfind(wentOn, 0) == 0 && line.size() > tail.size() &&
        line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
      return line;
    }
  }
  return "";
}

constexpr std::size_t sitesPerChild = 8;

// A call that went on past a failed check, to be confirmed under valgrind.
struct Candidate {
  const PlaceSite* site;
  Given given;
  std::string detail;
};

// The file a run under valgrind reads its calls from, and writes beside it
// (".out") the errors valgrind counted during each.
constexpr const char* probeVariable = "LUMO_TEXT_PLACE_PROBE";

// In the run under valgrind: each call, with its errors counted.
void probeUnderValgrind(const std::string& path) {
  ASSERT_TRUE(LumoTest::startGtk());
  const std::vector<PlaceSite> all = placeSites();
  std::ifstream calls(path);
  std::ofstream counts(path + ".out");
  std::string symbol, argument;
  int given = 0;
  while (calls >> symbol >> argument >> given) {
    const auto site = std::find_if(all.begin(), all.end(),
                                   [&](const PlaceSite& s) { return s.site == Site{symbol, argument}; });
    if (site == all.end()) continue;
    const unsigned before = VALGRIND_COUNT_ERRORS;
    attempt(*site, static_cast<Given>(given));
    counts << VALGRIND_COUNT_ERRORS - before << std::endl;
  }
}

// The errors valgrind counts in each candidate's call, and in the same call
// with the receiver's own (odd entries); empty without valgrind.
std::vector<unsigned> countedByValgrind(const std::vector<Candidate>& candidates) {
  gchar* valgrind = g_find_program_in_path("valgrind");
  if (valgrind == nullptr || candidates.empty()) {
    g_free(valgrind);
    return {};
  }
  gchar* folder = g_dir_make_tmp("text-place-XXXXXX", nullptr);
  const std::string path = std::string(folder) + "/calls";
  {
    std::ofstream calls(path);
    for (const Candidate& c : candidates) {
      calls << c.site->site.first << " " << c.site->site.second << " " << static_cast<int>(c.given) << "\n";
      calls << c.site->site.first << " " << c.site->site.second << " " << static_cast<int>(Given::Own) << "\n";
    }
  }
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  // Started without a shell: the paths are arguments as they are.
  const std::string filter = "--gtest_filter=Census.TextPlace*";
  gchar* arguments[] = {valgrind, const_cast<gchar*>("--quiet"), const_cast<gchar*>("--error-limit=no"), self,
                        const_cast<gchar*>(filter.c_str()), nullptr};
  g_setenv(probeVariable, path.c_str(), TRUE);
  gint status = -1;
  g_spawn_sync(nullptr, arguments, nullptr,
               GSpawnFlags(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr, nullptr,
               nullptr, &status, nullptr);
  g_unsetenv(probeVariable);
  std::vector<unsigned> counts;
  std::ifstream read(path + ".out");
  for (unsigned n = 0; read >> n;) counts.push_back(n);
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr));
  EXPECT_EQ(counts.size(), 2 * candidates.size()) << "the run under valgrind did not count every call";
  g_remove((path + ".out").c_str());
  g_remove(path.c_str());
  g_rmdir(folder);
  g_free(self);
  g_free(folder);
  g_free(valgrind);
  return counts;
}

TEST(Census, TextPlaceGuardsEveryOperationThatMisreadsAMarkAnchorOrIteratorOfNoBufferOrAnother) {
  if (const char* probe = std::getenv(probeVariable)) return probeUnderValgrind(probe);
  const std::vector<PlaceSite> all = thisShard(placeSites(), [](const PlaceSite& s) { return s.site.first; });
  Findings findings;
  findings.rule = "text-place";
  // An anchor never placed is refused as a state of the anchor's.
  findings.insteadRules = {"state"};
  const auto outcomes = runBatched(all.size(), sitesPerChild, [&](std::size_t i) { attemptAll(all[i]); });
  std::vector<Site> keys;
  std::size_t calls = 0;
  for (const PlaceSite& site : all) {
    keys.push_back(site.site);
    calls += givensFor(site.kind).size();
  }
  std::vector<Suspect> suspects;
  const std::vector<std::size_t> suspected = fileBatched(findings, keys, outcomes, suspects);
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!outcomes[i].finished()) continue;
    for (const Given given : givensFor(all[i].kind)) {
      const std::string line = wentOnIn(outcomes[i], given);
      if (!line.empty()) candidates.push_back(Candidate{&all[i], given, line});
    }
  }
  const auto controlled = runBatched(suspected.size(), sitesPerChild,
                                     [&](std::size_t i) { attempt(all[suspected[i]], Given::Own); });
  const auto anyway = settleAgainstControls(findings, suspects, asControls(controlled));
  const std::vector<unsigned> counted = countedByValgrind(candidates);
  std::map<Site, std::string> unconfirmed, cleared;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    if (counted.size() != 2 * candidates.size()) {
      unconfirmed[c.site->site] = c.detail;
    } else if (counted[2 * i] > 0 && counted[2 * i + 1] == 0) {
      findings.misbehaving[c.site->site] = c.detail + ": valgrind counts " + std::to_string(counted[2 * i]) + " errors";
    } else if (findings.misbehaving.count(c.site->site) == 0) {
      cleared[c.site->site] = c.detail;
    }
  }
  for (const auto& entry : findings.misbehaving) cleared.erase(entry.first);
  std::cout << "text place sites: " << all.size() << ", " << calls + suspected.size() << " calls, "
            << candidates.size() << " under valgrind\n";
  printSites("sites that went on past a failed check and read nothing unfilled (valgrind)", cleared);
  printSites("sites that went on past a failed check, unconfirmed (no valgrind)", unconfirmed);
  printSites("sites that misbehave with the receiver's own as well", anyway);
  expectAgreement(findings);
}

}  // namespace
