// The NC generator's module state and its lifecycle.
#include "nc/nc_state.h"

#include "nc/nc_settings.h"

namespace vel::nc {

NcState& ncState() {
  return moduleState<NcState>();
}

// Every number 0, every text empty, every flag false; the fixed arrays keep
// their size with cleared elements, the correction arrays lose theirs.
void resetNcState() { ncState() = NcState{}; }

ModuleDescriptor ncModule() { return {"ncGenerator", &initNcModuleArrays, &resetNcState, &resetNcState}; }

}  // namespace vel::nc
