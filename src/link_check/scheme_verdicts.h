#ifndef LINK_CHECK_SCHEME_VERDICTS_H_
#define LINK_CHECK_SCHEME_VERDICTS_H_

#include "link_check/finding.h"
#include "link_check/installation_way.h"
#include "link_check/scheme_facts.h"

namespace link_check {

// The scheme's verdict lines, from facts read beforehand: scheme.registration, scheme.per_user,
// scheme.url_protocol, scheme.command, scheme.program, scheme.link_argument, scheme.32_bit_view,
// scheme.user_choice, scheme.settings, scheme.repair_mark. The administrator's advice is the one
// for |way|.
Findings SchemeVerdicts(const SchemeFacts& facts, const InstallationWay& way = InstallationWay());

}  // namespace link_check

#endif  // LINK_CHECK_SCHEME_VERDICTS_H_
