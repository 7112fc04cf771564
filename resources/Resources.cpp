// SPDX-License-Identifier: MIT
#include "Resources.h"

#include <QtGlobal>

// The pictures live in a static library: registering them here, outside any
// namespace as the registration requires, keeps the linker from dropping them.
static bool registerPictures()
{
    Q_INIT_RESOURCE(vellaro);
    return true;
}

namespace vellaro {

void initResources()
{
    static const bool registered = registerPictures();
    (void)registered;
}

} // namespace vellaro
