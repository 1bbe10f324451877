#include "host/abi/modules.h"

namespace vel::abi {

std::vector<ModuleDescriptor> libraryModules() {
  // The gear formula library, ToothThickness, the plane geometry functions
  // and HobProfile keep no module state besides their constants.
  return {
      {"gear", nullptr, nullptr, nullptr},
      {"hob", nullptr, nullptr, nullptr},
  };
}

std::function<bool()>& beforeCloseHook() {
  static std::function<bool()> hook;
  return hook;
}

}  // namespace vel::abi
