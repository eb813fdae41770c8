/*
 * Turns the registry facts into an ordered list of remedies, each either a repair step or a reason
 * for leaving a key alone. SchemeRemedies returns early when Windows' answer already opens links.
 * Otherwise it takes the per-user scheme key, then both choice keys, then a scheme with no
 * registration at all. The first and last of these exclude each other, one needing the per-user
 * key and the other its absence. Nothing is written here: the steps are only described.
 */
#include "link_check/scheme_remedies.h"

#include "scheme_registration/scheme_names.h"

namespace link_check {
namespace {

using launcher_proxy::kSchemeKey;

Remedy Mend(const std::wstring& key, RepairStep::Kind kind, const std::wstring& proxy,
            const std::wstring& why) {
  // A register step carries an empty key; the remedy itself still names the key it is about.
  // unless_taken_over starts empty, and callers fill it in afterwards.
  return {key, RepairStep{kind, kind == RepairStep::Kind::kRegisterPerUser ? L"" : key, proxy, why},
          std::wstring(), std::wstring()};
}

Remedy LeaveAlone(const std::wstring& key, const std::wstring& why) {
  return {key, std::nullopt, why, std::wstring()};
}

// The per-user scheme key that does not open links in the proxy, or whose repair mark is stale.
Remedy UserKeyRemedy(const SchemeFacts& scheme, const std::wstring& proxy) {
  // The order of the branches matters: where the machine's key works, removing the per-user key is
  // enough, so that comes before any new registration.
  const ClassKeyFacts& user = scheme.user;
  Remedy remedy;
  if (OpensLinksInTheProxy(scheme.machine) && !RepairMarkProxy(user).empty()) {
    // The link check's own registration goes whole: its ProgId and Settings entry too.
    remedy = Mend(kSchemeKey, RepairStep::Kind::kRemovePerUser, L"",
                  L"remove the per-user registration that an earlier repair wrote, " + user.name +
                      L", which hides " + scheme.machine.name + L" (that one works)");
  } else if (OpensLinksInTheProxy(scheme.machine)) {
    remedy = Mend(
        kSchemeKey, RepairStep::Kind::kDeleteKey, L"",
        L"delete " + user.name + L", which hides " + scheme.machine.name + L" (that one works)");
  } else if (!proxy.empty() || (user.program.exists && IsProxy(user.program))) {
    // The proxy the per-user key names, where it is one, else the installed one.
    const std::wstring own =
        user.program.exists && IsProxy(user.program) ? user.parsed.program : proxy;
    // Example: the key runs "C:\A\p.exe" %1, an existing proxy with the link unquoted, and |proxy|
    // is C:\B\p.exe. |own| is then C:\A\p.exe, so the user's own copy stays in use.
    remedy = Mend(kSchemeKey, RepairStep::Kind::kRegisterPerUser, own,
                  L"replace " + user.name +
                      L", which does not open links in the proxy, with the per-user registration "
                      L"of " +
                      own);
  } else if (!HasUsableCommand(user) || !user.program.exists) {
    remedy = Mend(kSchemeKey, RepairStep::Kind::kDeleteKey, L"",
                  L"delete " + user.name + L", which names nothing that exists");
  } else {
    // Only a key that names an existing program other than the proxy gets here, with no proxy to
    // put in its place.
    remedy = LeaveAlone(kSchemeKey, user.name +
                                        L" does not open links in the proxy, and no installed "
                                        L"proxy was found to register instead.");
  }
  // Checked after the branches because deleting, replacing and leaving alone can each concern a
  // key of another program.
  if (HasUsableCommand(user) && user.program.exists && !IsProxy(user.program)) {
    remedy.unless_taken_over = user.name + L" names another program, " + user.parsed.program +
                               L"; --take-over replaces it.";
  }
  return remedy;
}

}  // namespace

std::vector<Remedy> SchemeRemedies(const SchemeFacts& scheme, bool answer_opens_links,
                                   const std::wstring& installed_proxy) {
  std::vector<Remedy> remedies;
  const ClassKeyFacts& user = scheme.user;
  // Only what Windows' answer shows to be broken is mended; a registry that reads oddly while
  // links open in the proxy is left as it is.
  if (answer_opens_links) {
    if ((user.exists && !OpensLinksInTheProxy(user)) || HasStaleRepairMark(user)) {
      remedies.push_back(LeaveAlone(kSchemeKey, user.name +
                                                    L" does not open links by itself, but "
                                                    L"Windows' own answer opens them in the "
                                                    L"proxy, so it is left as it is."));
    }
    // Returning here also keeps the choice keys: one that reads as stale must not be deleted while
    // links open.
    return remedies;
  }
  if (user.exists && (!OpensLinksInTheProxy(user) || HasStaleRepairMark(user))) {
    remedies.push_back(UserKeyRemedy(scheme, installed_proxy));
  }
  // Both keys are treated, not just the deciding one: once UserChoiceLatest is deleted, UserChoice
  // decides, and it may be stale too.
  for (const UserChoiceFacts* choice : {&scheme.user_choice_latest, &scheme.user_choice}) {
    const std::wstring& key = choice->key;
    switch (ClassifyChoice(*choice, scheme)) {
      case ChoiceState::kStale:
        remedies.push_back(Mend(
            key, RepairStep::Kind::kDeleteKey, L"",
            L"delete " + choice->name + L", a choice of a ProgId or program that does not exist"));
        break;
      case ChoiceState::kOtherProgram: {
        Remedy remedy = Mend(key, RepairStep::Kind::kDeleteKey, L"",
                             L"delete " + choice->name + L", the choice of another program");
        remedy.unless_taken_over =
            choice->name + L" chooses another program; --take-over deletes it.";
        remedies.push_back(remedy);
        break;
      }
      case ChoiceState::kUnreadable:
        remedies.push_back(
            LeaveAlone(key, choice->name + L" cannot be read, so it is left as it is."));
        break;
      case ChoiceState::kAbsent:
      case ChoiceState::kProxy: break;
    }
  }
  // A machine key that exists, even one that does not work, adds no remedy here.
  if (!user.exists && !scheme.machine.exists) {
    if (!installed_proxy.empty()) {
      remedies.push_back(Mend(
          kSchemeKey, RepairStep::Kind::kRegisterPerUser, installed_proxy,
          L"register " + installed_proxy + L" for this user: tarnvale: is not registered at all"));
    } else {
      remedies.push_back(LeaveAlone(kSchemeKey,
                                    L"tarnvale: is not registered, and no installed proxy was "
                                    L"found beside Tarnvale.exe, in the recorded folder or in "
                                    L"Program Files to register."));
    }
  }
  return remedies;
}

}  // namespace link_check
