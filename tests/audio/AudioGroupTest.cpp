/*
 * Checks how the effects group keeps its voices, volume, mute flag and events while the headless
 * runtime is stepped by hand. Sounds started through AudioController land in the group the fixture
 * holds, and the tests then read that group's pool, volume and events directly. The fixture sets a
 * frame of 0.05 s after the base SetUp, so a fade step of 0.2 s falls on the fourth frame of a
 * Run.
 */
#include "AudioWorld.h"
#include "engine/core/Time.h"

namespace {
using namespace Velvetine::Audio;
using VelvetineCore::StorageModule;

class AudioGroupTest : public AudioTest::AudioWorld {
protected:
    std::shared_ptr<AudioStreamContainer> fx;
    void SetUp() override {
        AudioWorld::SetUp();
        dt = 0.05f;
        fx = AudioController::GetGroup(StreamGroup::FX);
    }
};

TEST_F(AudioGroupTest, ThePoolHandsOutTheFirstIdleVoiceAndGrowsWhenAllAreBusy) {
    auto first = AudioController::PlaySound("long");
    auto second = AudioController::PlaySound("long");
    auto third = AudioController::PlaySound("long");
    ASSERT_EQ(fx->elements.size(), 3u);
    EXPECT_EQ(fx->src_parent->GetComponents<Engine::AudioSource>().size(), 3u);
    third->Stop();
    first->Stop();
    EXPECT_EQ(fx->GetEmpty(), fx->elements[0]) << "two idle, one busy: the first made";

    second->Pause(true);
    // Voices 0 and 2 are idle and voice 1 is paused, so a and b take the idle pair, c finds none
    // left, and the pool grows from 3 to 4.
    auto a = AudioController::PlaySound("long");
    auto b = AudioController::PlaySound("long");
    auto c = AudioController::PlaySound("long");
    EXPECT_EQ(fx->elements.size(), 4u) << "a paused voice is busy";
    a->Stop();
    b->Stop();
    c->Stop();
    second->Stop();
    Run(0.1f);
    EXPECT_EQ(fx->elements.size(), 4u) << "never shrinks";

    int seen = 0;
    AudioController::PlaySound("a");
    AudioController::PlaySound("b");
    for (auto handle : fx->GetAllPlaying()) {
        EXPECT_TRUE(handle->IsPlaying());
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(AudioGroupTest, AGroupFadeStepsEveryFifthOfASecondOfRealTime) {
    auto voice = AudioController::PlaySound("long", StreamGroup::FX, 0.5f, true);
    std::vector<float> events;
    fx->OnGroupVolumeChanged.Subscribe([&](float factor) { events.push_back(factor); });
    Engine::Time::SetTimeScale(0); // real time, not game time
    // Going from 1 to 0 in 1 s takes five steps of 0.2. The first is applied inside this call,
    // which is why the loop expects 0.8 before a frame has run.
    fx->SetVolume(0.f, 1.f);
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.f};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        EXPECT_NEAR(fx->Volume(), expected[step], 1e-6f);
        // The source's volume is a product of the voice's own 0.5, the group's volume and a
        // further 0.8. On the second step that is 0.5 * 0.6 * 0.8 = 0.24.
        EXPECT_NEAR(voice->stream->GetSource()->Volume(), 0.5f * expected[step] * 0.8f, 1e-6f);
        EXPECT_TRUE(fx->fadeVolumeAction.IsRunning());
        Run(0.15f);
        EXPECT_NEAR(fx->Volume(), expected[step], 1e-6f) << "nothing between steps";
        Run(0.05f);
    }
    EXPECT_EQ(fx->Volume(), 0.f);
    EXPECT_FALSE(fx->fadeVolumeAction.IsRunning()) << "ends 0.2 s after reaching the target";
    ASSERT_EQ(events.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(events[i], expected[i] * 0.8f, 1e-6f);
}

TEST_F(AudioGroupTest, AFadeStoresWhatWasAskedButFadesOnlyToOne) {
    fx->SetVolume(0.5f);
    // The fade's target is capped at 1 but storage receives the raw 1.5, so a stored volume can be
    // higher than the one reached.
    fx->SetVolume(1.5f, 2.f, true);
    EXPECT_EQ(StorageModule::GetValue<float>("volumeFX", -1), 1.5f);
    Run(3);
    EXPECT_EQ(fx->Volume(), 1.f);
    EXPECT_FALSE(fx->fadeVolumeAction.IsRunning());

    std::vector<float> events;
    fx->OnGroupVolumeChanged.Subscribe([&](float factor) { events.push_back(factor); });
    fx->SetVolume(1.f, 1.f);
    EXPECT_TRUE(events.empty()) << "already there: no change and no event";
}

TEST_F(AudioGroupTest, ASecondFadeReplacesTheFirstFromWhereItGot) {
    fx->SetVolume(0.f, 1.f); // 0.8 at once
    Run(0.2f);               // 0.6
    EXPECT_NEAR(fx->Volume(), 0.6f, 1e-6f);
    fx->SetVolume(1.f, 2.f); // from 0.6 towards 1 by 0.04 a step
    EXPECT_NEAR(fx->Volume(), 0.64f, 1e-6f);
    Run(0.2f);
    EXPECT_NEAR(fx->Volume(), 0.68f, 1e-6f);
    Run(2);
    EXPECT_EQ(fx->Volume(), 1.f);
}

TEST_F(AudioGroupTest, AnImmediateSetDoesNotStopAFade) {
    std::vector<float> seenByListener;
    fx->SetVolume(0.f, 1.f);
    fx->OnGroupVolumeChanged.Subscribe([&](float) { seenByListener.push_back(fx->Volume()); });
    fx->SetVolume(1.f);
    EXPECT_EQ(seenByListener, std::vector<float>{0.8f}) << "listeners still read the previous volume";
    EXPECT_EQ(fx->Volume(), 1.f);
    // The fade that is still running takes its 0.2 from the volume it finds, 1 - 0.2 = 0.8. Had it
    // kept to its own course, it would now be at 0.6.
    Run(0.2f);
    EXPECT_NEAR(fx->Volume(), 0.8f, 1e-6f);
}

TEST_F(AudioGroupTest, PlayingQueriesAndStopsAskTheGroupsEvents) {
    auto voice = AudioController::PlaySound("a");
    voice->Stop();
    EXPECT_FALSE(fx->IsSoundPlaying("a")) << "a stopped voice is not playing";
    EXPECT_FALSE(fx->IsSoundPlayingAny());

    std::vector<std::string> asked;
    // A listener answers by raising the counter. No voice of the group is playing, so that alone
    // makes the next two queries true.
    fx->OnSoundPlayingRequest.Subscribe([&](std::string_view name, int& counter) {
        asked.emplace_back(name);
        ++counter;
    });
    EXPECT_TRUE(fx->IsSoundPlaying("elsewhere"));
    EXPECT_TRUE(fx->IsSoundPlayingAny());
    EXPECT_FALSE(fx->IsSoundPlaying(""));
    EXPECT_EQ(asked, (std::vector<std::string>{"elsewhere", ""}));

    std::vector<int> stops;
    // The counter arrives holding the group's own stops, and what a listener adds goes back to the
    // caller: one stopped voice plus 10 gives 11. The name is matched regardless of case, since
    // "A" stops the clip "a".
    fx->OnStopSound.Subscribe([&](std::string_view, int& counter) {
        stops.push_back(counter);
        counter += 10;
    });
    AudioController::PlaySound("a");
    EXPECT_EQ(fx->StopSound("A"), 11);
    // Release raises the stop event as well, here with a count of 0 because the voice was already
    // stopped.
    fx->Release();
    EXPECT_EQ(stops, (std::vector<int>{1, 0}));
    EXPECT_EQ(fx->GetPlaying(""), nullptr);
}

TEST_F(AudioGroupTest, MuteRaisesItsEventAndIsStoredOnlyWhenAsked) {
    std::vector<bool> muted;
    fx->OnGroupMuted.Subscribe([&](bool m) { muted.push_back(m); });
    fx->Mute(true);
    EXPECT_FALSE(StorageModule::HasKey("mutedFX"));
    fx->Mute(false, true);
    EXPECT_EQ(StorageModule::GetValue<int32_t>("mutedFX", -1), 0);
    EXPECT_EQ(muted, (std::vector<bool>{true, false}));
}

} // namespace
