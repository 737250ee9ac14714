#pragma once
// Device facts that change the layout. The desktop build has no notched phone screens.

namespace Plushko {

class DeviceChecker {
public:
    static bool IphoneXorNewer() { return false; }
};

} // namespace Plushko
