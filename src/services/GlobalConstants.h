/*
 * Gives fixed strings and one number a single compile-time home, so that code on both sides of a
 * lookup can spell a key the same way. No object is needed: the members are static constexpr and
 * therefore inline, so many source files can include the header. A member's name is not always its
 * string, as RemotePromoChangeTimer holds "PromoChangeTimer", so search for the value as well when
 * tracing a key.
 */
#pragma once
// Names and numbers shared across the program: storage keys, rewarded-video placements, remote keys,
// cloud-save names and the screen fade time.
namespace VelvetineCore {

struct GlobalConstants {
    static constexpr const char* FirstLaunch = "FirstLaunch";
    static constexpr const char* LastDailyTime = "LastDailyTime";
    static constexpr const char* ConsecutiveDays = "ConsecutiveDays";
    static constexpr const char* ExConsecutiveDays = "ExConsecutiveDays";
    static constexpr const char* DepthUpgrade = "DepthUpgrade";
    static constexpr const char* FishCountUpgrade = "FishCountUpgrade";
    static constexpr const char* OfflineEarningUpgrade = "OfflineEarningUpgrade";
    static constexpr const char* Money = "Money";

    static constexpr float UIFadeTime = 0.15f;

    static constexpr const char* RVDoubleSessionCoins = "RV_Double_Session_Coins";
    static constexpr const char* RVDoubleOfflineCoins = "RV_Double_Offline_Coins";
    static constexpr const char* RVTripleSessionCoins = "RV_Tripple_Session_Coins";
    static constexpr const char* RVTripleOfflineCoins = "RV_Tripple_Offline_Coins";
    static constexpr const char* RVFreeDepth = "RV_Free_Depth";
    static constexpr const char* RVFreeToy = "RV_Free_Toy";
    static constexpr const char* RVFreeOffline = "RV_Free_Offline";
    static constexpr const char* RVRevive = "RV_Revive";

    static constexpr const char* RemoteSpecialToySpawnChance = "SpecialToySpawnChance";
    static constexpr const char* RemoteBadToySpawnChance = "BadToySpawnChance";
    static constexpr const char* RemoteConfigInterstitialPattern = "InterstitialPattern";
    static constexpr const char* RemoteConfigMinInterDelay = "_minInterDelay";
    static constexpr const char* RemoteConfigPromoPattern = "PromoPattern";
    static constexpr const char* RemoteConfigPromoURL = "ConfigPromoURL";
    static constexpr const char* RemotePromoChangeTimer = "PromoChangeTimer";

    // Both sync directions open the slot by this name. With another value they would open a
    // different slot, and names kept under the old one would no longer be merged in.
    static constexpr const char* CloudSaveFileName = "CloudSaveDefaultSlot";
    static constexpr const char* LocalSaveFilePath = "plushko.es3";
    static constexpr const char* CloudSaveModificationDate = "CloudSaveModificationDate";
};

} // namespace VelvetineCore
