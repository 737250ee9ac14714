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
// The effects are mono and short: a lower rate keeps them clean and the download small.
constexpr int kEffectBitRate = 48000;

struct Entry {
    const char* folder; // relative to the assets root
    const char* name;
    Synth::Buffer (*make)(int);
    bool music = false;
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
    // Ogg Opus (streamed by the game) or WAV, for a player whose decoder has no Opus.
    const std::string formatOption = argc == 3 ? argv[2] : "--format=opus";
    if ((argc != 2 && argc != 3) || (formatOption != "--format=opus" && formatOption != "--format=wav")) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR [--format=opus|wav]\n", argv[0]);
        return 2;
    }
    const bool compressed = formatOption == "--format=opus";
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
        const fs::path file = dir / (std::string(entry.name) + (compressed ? ".opus" : ".wav"));
        const Synth::Buffer sound = entry.make(kSampleRate);
        if (!(compressed
                  ? Synth::WriteOpus(file.string(), sound, entry.music ? kMusicBitRate : kEffectBitRate)
                  : Synth::WriteWav(file.string(), sound))) {
            std::fprintf(stderr, "synth: cannot write %s\n", file.c_str());
            return 1;
        }
        // A folder built before in the other format would otherwise hold the sound twice.
        fs::remove(dir / (std::string(entry.name) + (compressed ? ".wav" : ".opus")), ec);
    }
    return 0;
}
