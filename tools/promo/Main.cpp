// Writes the sample promotion's videos: three short seamless loops for invented apps, drawn frame by
// frame and encoded as MPEG-4 in .mp4 files. Usage: plushko_promo_videos <output folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Encoder.h"
#include "Scenes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const PromoSample::Scene& scene : PromoSample::Scenes()) {
        const std::string path = (folder / (std::string(scene.id) + ".mp4")).string();
        // Written beside the target and renamed, so a build stopped half-way leaves no broken video.
        const std::string temp = path + ".tmp";
        PromoSample::Canvas canvas(PromoSample::Width, PromoSample::Height);
        std::string error;
        bool ok = PromoSample::Encode(
            temp, PromoSample::Frames, PromoSample::Fps, canvas,
            [&](int frame) { scene.draw(canvas, static_cast<double>(frame) / PromoSample::Frames); }, error);
        if (ok) std::filesystem::rename(temp, path, ec);
        if (!ok || ec) {
            std::filesystem::remove(temp, ec);
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                         ok ? ec.message().c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}
