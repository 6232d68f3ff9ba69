// The look of the error report dialog (the component is ErrorCanvas, in the
// foundation, which start-up fills from the log hook).
#pragma once

namespace zt {

// Registers the dialog under the constants asset's "prefab_errorCanvas" name.
void registerErrorReportTemplate();

}  // namespace zt
