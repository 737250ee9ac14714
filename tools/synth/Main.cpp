// Writes every sound clip of the game into <assets>/Sounds/..., so nothing opaque is kept in the
// repository: the sounds are this code.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Sounds.h"

namespace {
// The mixer's own rate: clips then load without resampling, which keeps start-up short.
constexpr int kSampleRate = 48000;
constexpr int kMusicBitRate = 64000;

struct Entry {
    const char* folder; // relative to the assets root
    const char* name;
    Synth::Buffer (*make)(int);
    bool compressed = false; // Ogg Opus, streamed by the game, instead of WAV
};

const Entry kEntries[] = {
    {"Sounds", "music", &Synth::MakeMusic, true},
    {"Sounds", "button_click", &Synth::MakeButtonClick},
    {"Sounds", "go_down", &Synth::MakeGoDown},
    {"Sounds", "toy_fall", &Synth::MakeToyFall},
    {"Sounds", "collect_common", &Synth::MakeCollectCommon},
    {"Sounds", "collect_good", &Synth::MakeCollectGood},
    {"Sounds", "collect_bad", &Synth::MakeCollectBad},
    {"Sounds", "collect_money", &Synth::MakeCollectMoney},
    {"Sounds", "bonus_for_toy", &Synth::MakeBonusForToy},
    {"Sounds", "button_upgrade", &Synth::MakeButtonUpgrade},
    {"Sounds", "bonus", &Synth::MakeBonus},
    // The finish fanfare is the game's one language-folder clip, so the language-first lookup is
    // exercised by the shipped content.
    {"Sounds/MultiLanguage/English", "end_game", &Synth::MakeEndGame},
};
} // namespace

int main(int argc, char** argv) {
    const std::string musicOption = argc == 3 ? argv[2] : "--music=opus";
    if ((argc != 2 && argc != 3) || (musicOption != "--music=opus" && musicOption != "--music=wav")) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR [--music=opus|wav]\n", argv[0]);
        return 2;
    }
    const bool compressMusic = musicOption == "--music=opus";
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    for (const Entry& entry : kEntries) {
        const fs::path dir = root / entry.folder;
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
        const bool compressed = entry.compressed && compressMusic;
        const fs::path file = dir / (std::string(entry.name) + (compressed ? ".opus" : ".wav"));
        const Synth::Buffer sound = entry.make(kSampleRate);
        if (!(compressed ? Synth::WriteOpus(file.string(), sound, kMusicBitRate)
                         : Synth::WriteWav(file.string(), sound))) {
            std::fprintf(stderr, "synth: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
