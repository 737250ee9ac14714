#pragma once
// One video still to download in this run.
#include <string>

namespace VelvetineCore {

struct PromoVideo {
    std::string Id;
    std::string VideoURL;
};

} // namespace VelvetineCore
