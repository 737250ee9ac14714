/*
 * Checks how the game picks its language and finds sounds by name, against small sound folders set
 * up for the tests. LocalizationManager::StaticAwake takes the stored language, or English when
 * none is stored, and loads its clips; GetSound then looks among the language's clips before the
 * common ones. AddSound and GetSound are refused until that start has happened. Many results are
 * read from the log and from storage, so the message texts are part of what is tested.
 */
#include "audio/AudioWorld.h"
#include "localization/Languages.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationResources.h"

#include <cstdlib>

namespace {
using namespace Velvetine::Localization;
using Engine::LogLevel;
using VelvetineCore::StorageModule;

class LocalizationTest : public AudioTest::AudioWorld {
protected:
    // Set in the constructor because gtest runs it before SetUp. The tests here call StaticAwake
    // themselves, at the moment they choose.
    LocalizationTest() { loadCatalogue = false; }
    // The names and lengths tell the folders apart. "hello" exists in English only and "bonjour"
    // in French only, so finding one shows which language was loaded. "shared" exists twice, 0.2 s
    // long in the common folder and 0.4 s in the English one.
    void WriteClips() override {
        Clip("Sounds/Go_Down.wav", 0.2f, 0.1f);
        Clip("Sounds/shared.wav", 0.2f, 0.1f);
        Clip("Sounds/MultiLanguage/English/shared.wav", 0.4f, 0.1f);
        Clip("Sounds/MultiLanguage/English/hello.wav", 0.3f, 0.1f);
        Clip("Sounds/MultiLanguage/French/bonjour.wav", 0.3f, 0.1f);
    }
};

TEST_F(LocalizationTest, AFirstRunLoadsEnglishWhateverTheDeviceSaysAndRemembersIt) {
    Engine::Application::SetSystemLanguageOverride("French");
    // The device language is expected in the log below, and the flag is on just for the start that
    // writes it.
    Engine::Debug::SetDevelopmentBuild(true);
    std::vector<Language> loaded;
    // Subscribed before StaticAwake, since the language is loaded during that call and the event
    // would be missed afterwards.
    LocalizationManager::OnLanguageLoaded().Subscribe([&](Language l) { loaded.push_back(l); });
    LocalizationManager::StaticAwake();
    Engine::Debug::SetDevelopmentBuild(false);
    EXPECT_TRUE(log->Contains("Device language is French"));
    EXPECT_TRUE(log->Contains("LocalizationManager: Initialization localization resources for English"));
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::English);
    EXPECT_EQ(Languages::GetLanguageName(), "English");
    // The fallback of 0 differs from the expected 10, so a value that was never stored fails the
    // check.
    EXPECT_EQ(StorageModule::GetValue<int32_t>("CurrentLanguage", 0), 10);
    EXPECT_EQ(loaded, std::vector<Language>{Language::English});
    EXPECT_TRUE(LocalizationManager::GetSound("hello"));
    EXPECT_FALSE(LocalizationManager::GetSound("bonjour"));
}

TEST_F(LocalizationTest, AStoredLanguageIsLoadedWithoutAskingTheDevice) {
    StorageModule::SetValue<int32_t>("CurrentLanguage", 14);
    // With this flag on, asking the device would leave a line in the log, as the first-run test
    // shows. Its absence is therefore evidence that the stored value was enough.
    Engine::Debug::SetDevelopmentBuild(true);
    LocalizationManager::StaticAwake();
    Engine::Debug::SetDevelopmentBuild(false);
    EXPECT_FALSE(log->Contains("Device language is"));
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::French);
    EXPECT_TRUE(LocalizationManager::GetSound("bonjour"));
    EXPECT_FALSE(LocalizationManager::GetSound("hello"));
}

TEST_F(LocalizationTest, OnlyTheLoadedLanguageCanBeChosenDuringARun) {
    LocalizationManager::StaticAwake();
    // Cleared so that the count below covers the SetLanguage call alone and not the start.
    log->Clear();
    Languages::SetLanguage(Language::English);
    EXPECT_EQ(log->Entries().size(), 0u) << "the loaded language: nothing to do";
    Languages::SetLanguage(Language::Russian);
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "LocalizationManager: Language are not available for project Russian"));
    // A refused language changes nothing: the old one stays current and its clips can still be
    // found.
    EXPECT_EQ(Languages::GetLanguage(), Language::English);
    EXPECT_TRUE(LocalizationManager::GetSound("hello"));
}

TEST_F(LocalizationTest, LookupsIgnoreLetterCaseAndPreferTheLanguageFolder) {
    LocalizationManager::StaticAwake();
    auto lower = LocalizationManager::GetSound("go_down");
    ASSERT_TRUE(lower);
    EXPECT_EQ(LocalizationManager::GetSound("GO_DOWN"), lower);
    // Case is ignored for the lookup only; the clip keeps the spelling of its file name.
    EXPECT_EQ(lower->Name(), "Go_Down");
    auto shared = LocalizationManager::GetSound("Shared");
    ASSERT_TRUE(shared);
    EXPECT_NEAR(shared->Length(), 0.4f, 1e-4f) << "the English clip";
    log->Clear();
    EXPECT_FALSE(LocalizationManager::GetSound("Missing_One"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalizationManager: Sound [Missing_One] not found!"));
    // A name longer than the lookup's stack buffer still resolves.
    const std::string longName(80, 'x');
    // Added in lower case and asked for in upper case, so the long name has to go through the same
    // case folding as a short one.
    LocalizationManager::AddSound(AudioClip(longName, 0.1f), false);
    EXPECT_TRUE(LocalizationManager::GetSound(std::string(80, 'X')));
}

TEST_F(LocalizationTest, TwoClipsWhoseNamesDifferOnlyInCaseKeepTheFirst) {
    LocalizationManager::StaticAwake();
    auto first = AudioClip("Boom", 0.1f);
    log->Clear();
    LocalizationManager::AddSound(first, false);
    LocalizationManager::AddSound(AudioClip("BOOM", 0.2f), false);
    // The refused clip leaves two traces, the manager's message and an entry of level Exception,
    // and the first clip stays in place.
    EXPECT_EQ(log->Count("LocalizationManager: Can't add sound [BOOM]"), 1u);
    EXPECT_EQ(log->CountLevel(LogLevel::Exception), 1u);
    EXPECT_EQ(LocalizationManager::GetSound("boom"), first);
    // True puts the clip in the language dictionary, where "boom" is still free, so it does not
    // clash with the first one and hides it from then on.
    LocalizationManager::AddSound(AudioClip("boom", 0.2f), true);
    EXPECT_NE(LocalizationManager::GetSound("boom"), first) << "the language dictionary is asked first";
}

TEST_F(LocalizationTest, BeforeStartLookupsAreRefused) {
    EXPECT_FALSE(LocalizationManager::GetSound("go_down"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalizationManager: storage is not initialized!"));
    LocalizationManager::AddSound(AudioClip("early", 0.1f), false);
    // One message comes from GetSound and the other from AddSound, so a clip added too early is
    // reported and not silently lost.
    EXPECT_EQ(log->Count("storage is not initialized!"), 2u);
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::English) << "detected while nothing is loaded";
}

TEST_F(LocalizationTest, LanguageFacts) {
    EXPECT_EQ(Languages::GetOverrideLanguage(Language::Ukrainian), Language::Russian);
    EXPECT_EQ(Languages::GetOverrideLanguage(Language::Belarusian), Language::Russian);
    EXPECT_EQ(Languages::GetOverrideLanguage(Language::Catalan), Language::Spanish);
    // A language without an override maps to itself.
    EXPECT_EQ(Languages::GetOverrideLanguage(Language::German), Language::German);
    // The chosen language is stored as a number, so the numbers must not shift when languages are
    // added.
    EXPECT_EQ(static_cast<int>(Language::Hindi), 50);
    // A value that matches no enumerator is named by its digits.
    EXPECT_EQ(Languages::Name(static_cast<Language>(2)), "2");
    EXPECT_FALSE(Languages::IsAvailable(Language::English));
    EXPECT_EQ(Languages::IndexOfLocalStorage(Language::English), -1);
    Engine::Application::SetSystemLanguageOverride("Turkish");
    EXPECT_TRUE(Languages::IsMuslim());
    Engine::Application::SetSystemLanguageOverride("German");
    EXPECT_FALSE(Languages::IsMuslim());
}

TEST_F(LocalizationTest, TheSystemLocaleNamesTheLanguagesOfTheGroupList) {
    Engine::Application::SetSystemLanguageOverride("");
    const char* before = std::getenv("LC_ALL");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv. After
    // them `before` is used only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    // Two of the locales come without an encoding suffix, so the language must be found with or
    // without one.
    const std::pair<const char*, const char*> locales[] = {
        {"kk_KZ.UTF-8", "Kazakh"},  {"sq_AL.UTF-8", "Albanian"}, {"ky_KG", "Kyrgyz"},
        {"si_LK.UTF-8", "Sinhala"}, {"bn_BD.UTF-8", "Bengali"},  {"tr_TR.UTF-8", "Turkish"},
        {"id_ID", "Indonesian"},    {"ar_EG.UTF-8", "Arabic"}};
    for (auto& [locale, name] : locales) {
        ::setenv("LC_ALL", locale, 1);
        EXPECT_EQ(Languages::GetOSLanguage(), name) << locale;
        EXPECT_TRUE(Languages::IsMuslim()) << locale;
    }
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_FALSE(Languages::IsMuslim());
    // LC_ALL belongs to the whole process, so it is put back for later tests. If it was not set
    // before, it is removed, because a variable set to an empty text is not the same as none.
    if (before)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

// Writes no clips, so the audio world starts without a Sounds folder. loadCatalogue keeps the base
// class's value here.
class NoSoundsFolderTest : public AudioTest::AudioWorld {
protected:
    void WriteClips() override {}
};

TEST_F(NoSoundsFolderTest, TheGameRunsSilentAndEveryLookupSaysWhatIsMissing) {
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0u) << "an absent folder is simply empty";
    auto music = Velvetine::Audio::AudioControllerBase::PlayMusic("music", 0.6f);
    auto click = Velvetine::Audio::AudioController::PlaySound("button_click");
    // The play calls return an object even when the sound is missing, so callers can use the
    // result without testing it for null.
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(click->IsPlaying());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalizationManager: Sound [music] not found!"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalizationManager: Sound [button_click] not found!"));
    // Half a second passes to show that nothing starts playing late either.
    Run(0.5f);
    EXPECT_EQ(Engine::AudioSystem::Get().Mixer()->PlayingCount(), 0u);
    EXPECT_EQ(StorageModule::GetValue<int32_t>("CurrentLanguage", 0), 10)
        << "the language still counts as loaded";
}

} // namespace
