#ifndef LINK_CHECK_LAUNCHER_VERDICTS_H_
#define LINK_CHECK_LAUNCHER_VERDICTS_H_

#include "link_check/finding.h"
#include "link_check/installation_way.h"
#include "link_check/launcher_facts.h"

namespace link_check {

// The launcher's verdict lines, from facts read beforehand: launcher.running_application,
// launcher.installation_record, launcher.program_files, launcher.result. The advice to reinstall
// is the one for |way|.
Findings LauncherVerdicts(const LauncherFacts& facts,
                          const InstallationWay& way = InstallationWay());

}  // namespace link_check

#endif  // LINK_CHECK_LAUNCHER_VERDICTS_H_
