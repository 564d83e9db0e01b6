// Which out-values GTK leaves NULL when it answers false: every operation
// whose C result is a truth value beside out-values that may be NULL (texts,
// objects, records GTK points to), on fresh instances of its class (or on
// none, for a function), with the census's stand-ins. Where GTK answers
// false, without a critical, and leaves such an out-value NULL, that is its
// ordinary answer: the binding must give it as an answer (optional, or the
// empty text the table of departures names), never as its NULL failure.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Arguments.hpp"
#include "Binding.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// An out-value GTK may leave NULL: a text, an object, or a record it points
// to (one the caller allocates GTK fills in place).
bool mayBeLeftNull(const Slot& slot) {
  if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_OUT || g_arg_info_is_caller_allocates(slot.arg)) return false;
  switch (g_type_info_get_tag(slot.type)) {
    case GI_TYPE_TAG_UTF8:
    case GI_TYPE_TAG_FILENAME: return true;
    case GI_TYPE_TAG_INTERFACE: {
      GIBaseInfo* iface = g_type_info_get_interface(slot.type);
      const GIInfoType kind = g_base_info_get_type(iface);
      g_base_info_unref(iface);
      return kind == GI_INFO_TYPE_OBJECT || kind == GI_INFO_TYPE_INTERFACE || kind == GI_INFO_TYPE_STRUCT ||
             kind == GI_INFO_TYPE_BOXED || kind == GI_INFO_TYPE_UNION;
    }
    default: return false;
  }
}

struct Out {
  std::string name;
  std::size_t cell;  // its index among the out cells
  OutForm form;
};

struct AnswerSite {
  const Operation* op = nullptr;
  std::vector<Out> outs;
  std::vector<GType> receivers;  // none for a function
};

bool answersTruth(const Operation& op) {
  GITypeInfo* result = g_callable_info_get_return_type(op.info);
  const bool truth = g_type_info_get_tag(result) == GI_TYPE_TAG_BOOLEAN;
  g_base_info_unref(result);
  return truth && !g_callable_info_can_throw_gerror(op.info);
}

bool asked(OutForm form) { return form != OutForm::Unbound; }

std::vector<AnswerSite> sites() {
  std::vector<AnswerSite> found;
  for (const Operation& op : gtkOperations()) {
    if (!answersTruth(op) || waitsForAnswer(op)) continue;
    AnswerSite site{&op, {}, {}};
    std::size_t cell = 0;
    for (const Slot& slot : slotsOf(op)) {
      const GIDirection direction = g_arg_info_get_direction(slot.arg);
      if (direction == GI_DIRECTION_IN) continue;
      const OutForm form = outForm(op.symbol, slot.name);
      if (mayBeLeftNull(slot) && asked(form)) site.outs.push_back({slot.name, cell, form});
      ++cell;
    }
    if (site.outs.empty() || !callable(op, {})) continue;
    if (op.isMethod()) {
      const GType owner = op.ownerType();
      if (owner == G_TYPE_NONE || (!G_TYPE_IS_CLASSED(owner) && !G_TYPE_IS_INTERFACE(owner))) continue;
      site.receivers = instancesOf(owner, G_TYPE_IS_INTERFACE(owner) ? 2 : 1);
      if (site.receivers.empty()) continue;
    }
    found.push_back(site);
  }
  return found;
}

// "false" and the out-values GTK left NULL, or "true".
std::string answer(const AnswerSite& site, GType receiverType) {
  GObject* receiver = receiverType != G_TYPE_NONE ? makeInstance(receiverType) : nullptr;
  Prepared prepared = prepare(*site.op, {});
  GIArgument result{};
  armCriticals();
  if (!invoke(*site.op, receiver, prepared, result)) return "error";
  if (result.v_boolean) return "true";
  std::string left = "false";
  for (const Out& out : site.outs) {
    if (static_cast<GIArgument*>(prepared.out[out.cell].v_pointer)->v_pointer == nullptr) left += " " + out.name;
  }
  return left;
}

TEST(Census, FalseAnswersLeavingOutValuesNullAreAnswersNotFailures) {
  const std::vector<AnswerSite> all = sites();
  struct Attempt {
    const AnswerSite* site;
    GType receiver;
  };
  std::vector<Attempt> attempts;
  for (const AnswerSite& site : all) {
    if (site.receivers.empty()) attempts.push_back({&site, G_TYPE_NONE});
    for (GType receiver : site.receivers) attempts.push_back({&site, receiver});
  }
  const auto outcomes =
      runEach(attempts.size(), [&](std::size_t i) { return answer(*attempts[i].site, attempts[i].receiver); });
  Findings findings;
  findings.rule = "false-answer";
  // The table's rows, and (in its stead) what the GIR gives as optional.
  std::set<Site> table, optional;
  for (const AnswerSite& site : all) {
    for (const Out& out : site.outs) {
      if (out.form == OutForm::Optional) optional.insert({site.op->symbol, out.name});
      if (out.form == OutForm::OptionalByTable || out.form == OutForm::EmptyWhenFalse) {
        table.insert({site.op->symbol, out.name});
      }
    }
  }
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Outcome& o = outcomes[i];
    const std::string receiver = a.receiver == G_TYPE_NONE ? "" : std::string("on ") + g_type_name(a.receiver);
    for (const Out& out : a.site->outs) {
      const Site site{a.site->op->symbol, out.name};
      findings.covered.insert(site);
      if (o.misbehaved()) {
        findings.troubled.insert(site);
      } else if ((o.report + " ").find(" " + out.name + " ") != std::string::npos) {
        findings.misbehaving[site] = receiver;
      }
    }
  }
  std::cout << "out-value sites: " << findings.covered.size() << " of " << all.size() << " operations, "
            << attempts.size() << " calls\n";
  std::cout << optional.size() << " of them optional by the GIR, " << table.size() << " by the table\n";
  publish(findings);
  const std::string message = disagreement(findings, table, optional);
  EXPECT_TRUE(message.empty()) << message;
}

}  // namespace
