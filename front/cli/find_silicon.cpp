/*
 * Searches a profile for the lines of the reference that an empty request chooses, for two
 * commands. RunFindSilicon turns the outcome into an exit code and throws the readings away, while
 * ReadingsFromProfile hands them back in list. Both go through SearchBuiltInTable, which reports a
 * failed choice on err and then does not search.
 */
#include "front/cli/find_silicon.h"

#include "front/cli/cli_run.h"
#include "front/cli/find_lines.h"
#include "refs/reference_choice.h"

namespace pellum::cli {

namespace {

bool SearchBuiltInTable(const std::string& profile, const CliOptions& options, std::ostream& out,
                        std::ostream& err, std::string& list) {
  Reference reference;
  std::string error;
  // An empty request sets no standard, lattice, radiation or wavelength, so the reference options
  // given on the command line play no part here.
  if (!ChooseReference(ReferenceRequest{}, reference, error)) {
    err << "pellum-cli: " << error << '\n';
    return false;
  }
  return SearchProfile(profile, options, reference, HklForm::OneField, out, err, list);
}

}  // namespace

int RunFindSilicon(const CliOptions& options, std::ostream& out, std::ostream& err) {
  std::string list;
  // The profile option is dereferenced without a check, so the caller must only come here when
  // --find-silicon was given.
  return SearchBuiltInTable(*options.findSiliconProfile, options, out, err, list) ? kExitDone
                                                                                  : kExitRefused;
}

bool ReadingsFromProfile(const CliOptions& options, std::ostream& out, std::ostream& err,
                         std::string& list) {
  // As above, --two-theta-from must have been given before this is called.
  return SearchBuiltInTable(*options.twoThetaFromProfile, options, out, err, list);
}

}  // namespace pellum::cli
