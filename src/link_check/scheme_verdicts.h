#ifndef LINK_CHECK_SCHEME_VERDICTS_H_
#define LINK_CHECK_SCHEME_VERDICTS_H_

#include <string>

#include "link_check/diagnosis.h"
#include "link_check/finding.h"
#include "link_check/installation_way.h"
#include "link_check/scheme_facts.h"
#include "link_check/windows_answer.h"

namespace link_check {

// The scheme's diagnosis, from facts read beforehand and Windows' answer from them
// (WindowsView): the verdict lines scheme.registration, scheme.per_user, scheme.url_protocol,
// scheme.command, scheme.program, scheme.link_argument, scheme.32_bit_view, scheme.user_choice,
// scheme.settings, scheme.repair_mark, and what mends the keys (scheme_remedies.h), where
// |installed_proxy| is the one to register. The administrator's advice is the one for |way|.
Diagnosis DiagnoseScheme(const SchemeFacts& facts, const WindowsAnswer& answer,
                         const std::wstring& installed_proxy,
                         const InstallationWay& way = InstallationWay());

// The verdict lines of that diagnosis alone.
Findings SchemeVerdicts(const SchemeFacts& facts, const InstallationWay& way = InstallationWay());

}  // namespace link_check

#endif  // LINK_CHECK_SCHEME_VERDICTS_H_
