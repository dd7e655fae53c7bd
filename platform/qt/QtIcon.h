// Our icon resources as Qt icons.
#pragma once

#include <QIcon>

#include "platform/win32/Types.h"

namespace platform::qt {

// An empty icon for a handle that is not a live icon.
QIcon IconOf(HICON icon);

} // namespace platform::qt
