#pragma once
// Compiled-in settings of the menus: the game's store page, the maker's store page, the
// privacy-policy document and the title that heads a shared link.
namespace game {

struct MenuConfig {
    static constexpr const char* PackageId = "com.timberhaul.logtruck";
    static constexpr const char* DeveloperId = "7403586821964415532";
    static constexpr const char* StoreListingUrl =
        "https://play.google.com/store/apps/details?id=com.timberhaul.logtruck";
    static constexpr const char* DeveloperPageUrl =
        "https://play.google.com/store/apps/dev?id=7403586821964415532";
    static constexpr const char* PrivacyPolicyUrl = "https://timberhaul.github.io/privacy-policy.html";
    static constexpr const char* ShareTitle = "Timber Haul - Log Truck Driver";
};

} // namespace game
