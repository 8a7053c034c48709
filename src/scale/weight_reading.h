#pragma once

namespace kestrune::scale {

// Forgets the last WeightFrame reported in range, as at process attach.
void ResetLastReportedFrame();

}  // namespace kestrune::scale
