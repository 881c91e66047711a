#pragma once

#include <QIcon>

namespace tarvil {

// The program's icon, drawn in code at 16, 32 and 48 pixels.
[[nodiscard]] QIcon ProgramIcon();

}  // namespace tarvil
