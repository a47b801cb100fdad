#include "platform/fpu.h"

#include <fpu_control.h>

#include <cfenv>

namespace indemnity::platform {

void SetExtendedPrecision() {
  fpu_control_t word = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM |
                       _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
  _FPU_SETCW(word);
  std::fesetround(FE_TONEAREST);  // the SSE unit too, for the library's own arithmetic
}

}  // namespace indemnity::platform
