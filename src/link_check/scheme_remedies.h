#ifndef LINK_CHECK_SCHEME_REMEDIES_H_
#define LINK_CHECK_SCHEME_REMEDIES_H_

#include <string>
#include <vector>

#include "link_check/diagnosis.h"
#include "link_check/scheme_facts.h"

namespace link_check {

// What mends the scheme's keys for this user, in the order a repair takes them: the per-user
// scheme key, the two choice keys, and a registration where there is none. Nothing that works is
// changed; a key of another program only with --take-over. |answer_opens_links|: Windows' answer
// opens links in the proxy (windows_answer.h), so nothing is changed. |installed_proxy|: the one
// to register (FindInstalledProxy), or empty.
std::vector<Remedy> SchemeRemedies(const SchemeFacts& scheme, bool answer_opens_links,
                                   const std::wstring& installed_proxy);

}  // namespace link_check

#endif  // LINK_CHECK_SCHEME_REMEDIES_H_
