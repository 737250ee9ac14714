/*
 * Connects test buttons, toggles and text fields to the service providers. Start subscribes to the
 * ad events that recolour the two rewarded video buttons and log rewards, while Update keeps the
 * toggles in step with storage. Handlers that use the locator ask for the provider on each call
 * and tolerate its absence.
 */
#include "ui/IntegrationTest.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "promo/CrossPromo.h"
#include "sdk/gameservices/SavedGames.h"
#include "services/GlobalConstants.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace Plushko {
namespace {
using VelvetineCore::ServiceProvider;
} // namespace

void IntegrationTest::Start() {
    // RV looks unavailable until the first availability event; RV2 keeps its authored look until
    // then.
    SetLook(RV, false);
    VelvetineCore::BaseAdsProvider* ads = ServiceProvider::Ads();
    if (!ads) return;
    // The handlers hold a weak reference because the indicator's subscription is not removed in
    // OnDisable and may fire after this component is gone. Capturing the raw pointer would then
    // touch a dead object.
    Engine::Weak<IntegrationTest> self(this);
    _availabilityToken = ads->RVAvailabilityChanged.Subscribe([self](bool available) {
        if (IntegrationTest* live = self.Get()) live->SetLook(live->RV, available);
    });
    // This handler captures nothing, so it needs no check that the screen is still alive.
    _rewardToken = ads->RVRewardReceived.Subscribe(
        [](const std::string& placement) { Engine::Debug::LogError(RewardLogPrefix + placement); });
    _indicatorToken = ads->RVAvailabilityChanged.Subscribe([self](bool available) {
        if (IntegrationTest* live = self.Get()) live->SetLook(live->RV2, available);
    });
    _subscribed = true;
}

void IntegrationTest::OnDisable() {
    // The indicator's handler stays, as it always did; the button's and the reward's go.
    if (!_subscribed) return;
    if (VelvetineCore::BaseAdsProvider* ads = ServiceProvider::Ads()) {
        ads->RVAvailabilityChanged.Unsubscribe(_availabilityToken);
        ads->RVRewardReceived.Unsubscribe(_rewardToken);
    }
}

void IntegrationTest::Update() {
    // Toggle i mirrors the key made of the prefix and i, so the fourth one reads Toggle_3. Setting
    // it without notification keeps this per-frame refresh from being taken for a click.
    for (size_t i = 0; i < Toggles.size(); ++i)
        if (Engine::Toggle* toggle = Toggles[i])
            toggle->SetIsOnWithoutNotify(
                VelvetineCore::StorageModule::HasSynchronizableKey(ToggleKeyPrefix + std::to_string(i)));
}

void IntegrationTest::SetLook(Engine::Button* button, bool available) {
    if (!button) return;
    button->SetInteractable(available);
    // Both looks are members of the same type, so the reference binds to one of them without
    // copying the pointer. An unset look leaves the current sprite in place.
    if (auto* image = button->GetGameObject()->GetComponent<Engine::Image>())
        if (const auto& look = available ? availableLook : unavailableLook) image->SetSprite(look);
}

void IntegrationTest::TestAdapters() {
    // Our ad network has no third-party adapters; it says so, as a mediation SDK lists its own.
    Engine::Debug::Log(std::string("IntegrationTest: adapters: ") +
                       (ServiceProvider::Ads()
                            ? "the ad network serves every placement itself, no adapters to check"
                            : "no ads provider"));
}

void IntegrationTest::TestSendEvent() {
    if (auto* analytics = ServiceProvider::Analytics())
        analytics->SendEvent(TestEventName, std::nullopt, false);
}

void IntegrationTest::ShowBanner() {}

void IntegrationTest::HideBanner() {
    if (auto* ads = ServiceProvider::Ads()) ads->HideBanner();
}

void IntegrationTest::ShowInter() {
    if (auto* ads = ServiceProvider::Ads()) ads->ShowInter("DefaultInterstitial");
}

void IntegrationTest::ShowRV() {
    if (auto* ads = ServiceProvider::Ads()) ads->ShowRV();
}

void IntegrationTest::RemoteConfigGetValue() {
    if (!RemoteKey || !RemoteValue) return;
    std::optional<std::string> value;
    // The value stays empty both when there is no provider and when the provider returns nothing;
    // either way the field shows the NULL text in nullColor. A parameter that exists but is an
    // empty string counts as found and uses valueColor.
    if (auto* remote = ServiceProvider::RemoteConfig()) value = remote->GetParameter(RemoteKey->GetText());
    RemoteValue->SetTextWithoutNotify(value ? *value : NullValueText);
    if (Engine::Text* text = RemoteValue->TextComponent()) text->SetColor(value ? valueColor : nullColor);
}

void IntegrationTest::ShowLeaderboard() {
    if (auto* games = ServiceProvider::GameServices()) games->ShowLeaderboard();
}

void IntegrationTest::ShowCloudSaveGameUI() {
    // The list is limited to SavedGamesMaxEntries, and whatever the player selects is ignored.
    Sdk::GameServices::SavedGameClient::ShowSelectSavedGameUI(
        SavedGamesTitle, SavedGamesMaxEntries, false, true,
        [](Sdk::GameServices::SelectUIStatus, const Sdk::GameServices::SavedGameMetadata&) {});
}

void IntegrationTest::MarkToggleKey(int index, bool on) {
    // Keys are only ever added here. Switching a toggle off leaves its key stored, so the next
    // Update turns it on again. The handlers below pass zero-based indices: ToggleClicked2 marks
    // Toggle_1.
    if (on) VelvetineCore::StorageModule::SetSynchronizableKey(ToggleKeyPrefix + std::to_string(index));
}
void IntegrationTest::ToggleClicked1(bool on) {
    MarkToggleKey(0, on);
}
void IntegrationTest::ToggleClicked2(bool on) {
    MarkToggleKey(1, on);
}
void IntegrationTest::ToggleClicked3(bool on) {
    MarkToggleKey(2, on);
}
void IntegrationTest::ToggleClicked4(bool on) {
    MarkToggleKey(3, on);
}

void IntegrationTest::RestoreFromCloud() {
    if (auto* games = ServiceProvider::GameServices()) games->SyncFromCloud();
}

void IntegrationTest::ShowPromo() {
    if (crossPromo) crossPromo->Show();
}

void IntegrationTest::HidePromo() {
    if (crossPromo) crossPromo->Hide();
}

} // namespace Plushko
