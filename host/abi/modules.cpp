#include "host/abi/modules.h"

#include "hob/hob_entries.h"
#include "singlecutter/single_cutter_state.h"

namespace vel::abi {

std::vector<ModuleDescriptor> libraryModules() {
  // The gear formula library, ToothThickness, the plane geometry functions
  // and HobProfile keep no module state besides their constants.
  return {
      {"gear", nullptr, nullptr, nullptr},
      {"hob", nullptr, nullptr, nullptr},
      {"hobGenerationRun", nullptr, nullptr, &vel::hob::resetHobGenerationState},
      vel::hob::hobProfileSheetModule(),
      vel::hob::standardProfileDialogModule(),
      vel::singlecutter::singleCutterModule(),
  };
}

std::function<bool()>& beforeCloseHook() {
  static std::function<bool()> hook;
  return hook;
}

}  // namespace vel::abi
