// SPDX-License-Identifier: MIT
#pragma once

namespace vellaro {

/// Makes the pictures (":/images/...") available; any number of calls, from
/// whoever needs them first.
void initResources();

} // namespace vellaro
