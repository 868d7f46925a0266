/*
 * Checks the truck shop component: which truck is shown, what a purchase changes, and where the
 * choice is stored. The preference store is the shared state, holding the balance in TOTALCOINS,
 * one ownership key for each truck but the first, and the chosen truck's name in PlayerCar. Tests
 * seed those keys, call build() to run the set-up plus one frame, then call the handlers and
 * compare the store with the objects. Labels, tags and the buy button may need another frame to
 * catch up with a change.
 */
#include "ads/AdsManager.hpp"
#include "menus/SelectVehicleScriptNew.hpp"
#include "MenuTestHelpers.hpp"
#include "scenes/Scenes.hpp"

#include "platform/Audio.hpp"
#include "platform/PrefStore.hpp"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

struct TruckShop : ::testing::Test {
    testing_support::TestWorld w;
    std::vector<GameObject*> trucks, tags;
    GameObject* buy = nullptr;
    Text* coins = nullptr;
    SelectVehicleScriptNew* shop = nullptr;

    void SetUp() override {
        w.engine.setBuildList(menu_tests::emptyScenes());
        createAdsManagerObject(w.engine);
    }

    // Builds the shop the way the scene does: every truck shown until the set-up decides.
    void build(int startIndex = 0) {
        auto* host = w.make("Shop");
        // A test may build more than once, and pointers from an earlier round must not stay in the
        // lists.
        trucks.clear();
        tags.clear();
        for (int i = 0; i < 4; ++i) {
            trucks.push_back(w.make("Truck" + std::to_string(i + 1)));
            tags.push_back(w.make("Price" + std::to_string(i + 1)));
        }
        buy = w.make("BuyButton");
        coins = w.make("Coins")->addComponent<Text>();
        host->setActive(false); // the set-up runs when the component is created and active
        shop = host->addComponent<SelectVehicleScriptNew>();
        for (int i = 0; i < 4; ++i) {
            shop->Vehicles.push_back(trucks[std::size_t(i)]);
            shop->PriceTags.push_back(tags[std::size_t(i)]);
        }
        shop->CurrentVehicle = startIndex;
        shop->BuyButton = buy;
        shop->Coins = coins;
        // Activating the host runs the set-up, so the lists, the start index and the references
        // all have to be filled in by now.
        host->setActive(true);
        w.frame();
    }

    // Gives the index of the truck on show if there is exactly one. Otherwise the result is
    // negative and tells how many were active: -1 for none, -3 for two, -5 for all four.
    int shown() const {
        int index = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (trucks[std::size_t(i)]->activeSelf()) index = i, ++count;
        return count == 1 ? index : -1 - count;
    }
};

TEST_F(TruckShop, FirstVisitShowsTheFreeTruckAndChoosesIt) {
    w.engine.timeScale = 0.0f;
    build(0);
    EXPECT_EQ(w.engine.timeScale, 1.0f);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck1");
    EXPECT_TRUE(trucks[0]->activeSelf());
    EXPECT_FALSE(buy->activeSelf()) << "the free truck is owned";
    for (auto* t : tags) EXPECT_FALSE(t->activeSelf());
    EXPECT_EQ(coins->text, "0");
    EXPECT_TRUE(w.logged("Loading RectBanner here at Vehicle Selection.."));
    ASSERT_NE(AdsManager::instance->rectBannerViewBottomRight, nullptr);
    EXPECT_TRUE(AdsManager::instance->rectBannerStatusBottomRight) << "requested hidden";
}

TEST_F(TruckShop, StoredChoiceIsShownEvenWhenNotOwned) {
    // The stored name decides over the scene's index: Truck3 selects index 2, even though neither
    // its key nor any coins exist.
    PrefStore::writeString("PlayerCar", "Truck3");
    build(0);
    EXPECT_EQ(shop->CurrentVehicle, 2);
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_TRUE(tags[2]->activeSelf());
    EXPECT_FALSE(tags[1]->activeSelf());
}

TEST_F(TruckShop, UnknownStoredChoiceHidesEveryTruck) {
    PrefStore::writeString("PlayerCar", "Bulldozer");
    build(1);
    EXPECT_EQ(shown(), -1) << "no truck on show";
    EXPECT_EQ(shop->CurrentVehicle, 1) << "keeps the scene's index";
    // Browsing goes on from the index that was kept: 1 becomes 2, and a truck is on show again.
    shop->Next_Vehicle();
    EXPECT_EQ(shown(), 2);
}

TEST_F(TruckShop, PurchaseAtExactPriceAndOneShort) {
    struct Case {
        int index, balance;
        bool buys;
    };
    // The prices are 30, 60 and 150; each is tried with exactly that balance and with one coin
    // less.
    for (const Case c : {Case{1, 30, true}, Case{1, 29, false}, Case{2, 60, true}, Case{2, 59, false},
                         Case{3, 150, true}, Case{3, 149, false}}) {
        SCOPED_TRACE(testing::Message() << "truck " << c.index << " balance " << c.balance);
        PrefStore::deleteAll();
        PrefStore::writeInt("TOTALCOINS", c.balance);
        // With the store wiped the shop opens on index 0, and since browsing wraps round all four
        // trucks, the loop below reaches any index.
        build(0);
        while (shop->CurrentVehicle != c.index) shop->Next_Vehicle();
        // Taken after browsing, so a difference can come from the purchase attempt and the frame
        // after it.
        const auto before = PrefStore::values();
        shop->BuyThisItem();
        w.frame();
        if (c.buys) {
            EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 0);
            EXPECT_EQ(coins->text, "0");
            EXPECT_TRUE(shop->owned(c.index));
            EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck" + std::to_string(c.index + 1));
            EXPECT_FALSE(buy->activeSelf());
            EXPECT_FALSE(tags[std::size_t(c.index)]->activeSelf());
        } else {
            EXPECT_EQ(PrefStore::values(), before) << "a refused purchase changes nothing";
            EXPECT_FALSE(shop->owned(c.index));
            EXPECT_TRUE(buy->activeSelf());
            EXPECT_TRUE(tags[std::size_t(c.index)]->activeSelf());
        }
        w.engine.loadSceneImmediately(2);
    }
}

TEST_F(TruckShop, BuyingTruckTwoRewritesAllOwnershipKeys) {
    PrefStore::writeInt("TOTALCOINS", 45);
    // Already owned, so this key must come through the rewrite as 1, while the unowned truck 3
    // gets an explicit 0.
    PrefStore::writeInt("Truck4Avialable", 1);
    build(0);
    shop->Next_Vehicle();
    shop->BuyThisItem();
    // 45 coins less the price of 30 leave 15.
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 15);
    EXPECT_EQ(coins->text, "15");
    EXPECT_EQ(PrefStore::readInt("Truck2Avialable"), 1);
    // An absent key reads as 0 as well, so its presence has to be checked separately from its
    // value.
    ASSERT_TRUE(PrefStore::contains("Truck3Avialable"));
    EXPECT_EQ(PrefStore::readInt("Truck3Avialable"), 0);
    EXPECT_EQ(PrefStore::readInt("Truck4Avialable"), 1);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck2");
}

TEST_F(TruckShop, BrowsingWrapsBothWaysAndShowsOneTruck) {
    build(0);
    const int forward[] = {1, 2, 3, 0, 1};
    for (int expected : forward) {
        shop->Next_Vehicle();
        EXPECT_EQ(shop->CurrentVehicle, expected);
        EXPECT_EQ(shown(), expected);
    }
    // The forward run ends on index 1. Going back to 0 makes the first backward step the one that
    // wraps, from 0 to 3.
    shop->CurrentVehicle = 0;
    const int backward[] = {3, 2, 1, 0, 3};
    for (int expected : backward) {
        shop->Prev_Vehicle();
        EXPECT_EQ(shop->CurrentVehicle, expected);
        EXPECT_EQ(shown(), expected);
    }
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck1") << "browsing chooses nothing";
}

TEST_F(TruckShop, TruckOnShowTurnsHalfADegreeEachFrame) {
    build(0);
    const glm::quat before = trucks[0]->transform().localRotation;
    w.frames(180);
    // Multiplying by the inverse of the earlier rotation leaves just the turn made in between: 180
    // frames of half a degree are 90 degrees.
    const float degrees = glm::degrees(glm::angle(trucks[0]->transform().localRotation * glm::inverse(before)));
    EXPECT_NEAR(degrees, 90.0f, 0.01f);
    // A dot product near 1 means the turn is about the upward axis; turning the other way would
    // give -1.
    EXPECT_NEAR(glm::dot(glm::axis(trucks[0]->transform().localRotation), glm::vec3(0, 1, 0)), 1.0f, 1e-3f);
}

TEST_F(TruckShop, PlayerCarOnGoOnAndBack) {
    PrefStore::writeInt("TOTALCOINS", 0);
    build(0);
    shop->Next_Vehicle(); // truck 2, not owned
    shop->GoBackToMenu();
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck1") << "back keeps the last chosen truck";
    w.frames(3);
    EXPECT_EQ(w.engine.activeSceneName(), "MainMenuScene");

    build(0);
    // Truck1 is still the stored choice, so the second visit opens on index 0 again.
    EXPECT_EQ(shop->CurrentVehicle, 0);
    shop->Next_Vehicle();
    // Truck 2 isn't owned here, yet the handler stores it. Ownership is guarded in the scene by
    // hiding the button, not in this call.
    shop->GoToLevelSelection();
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck2") << "go-on takes the truck on show";
    w.frames(3);
    EXPECT_EQ(w.engine.activeSceneName(), "LevelSelectScene");
}

TEST_F(TruckShop, BackWithAnOwnedTruckChoosesIt) {
    // Ownership is what separates this from leaving on a locked truck: an owned one on show
    // becomes the choice on the way back.
    PrefStore::writeInt("Truck3Avialable", 1);
    build(0);
    shop->Next_Vehicle();
    shop->Next_Vehicle();
    shop->GoBackToMenu();
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck3");
}

TEST_F(TruckShop, ResetAllAndFreeCoins) {
    // Starts above 10000 so that replacing the balance can be told from adding to it: an increase
    // would give 22000.
    PrefStore::writeInt("TOTALCOINS", 12000);
    PrefStore::writeInt("Truck2Avialable", 1);
    PrefStore::writeInt("Truck3Avialable", 1);
    PrefStore::writeInt("Truck4Avialable", 1);
    PrefStore::writeString("PlayerCar", "Truck4");
    build(0);
    EXPECT_EQ(coins->text, "12000");
    shop->GetFreeCoins();
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 10000) << "replaced, not increased";
    EXPECT_EQ(coins->text, "10000");

    shop->ResetAll();
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 0);
    EXPECT_EQ(coins->text, "0");
    for (const char* key : {"Truck2Avialable", "Truck3Avialable", "Truck4Avialable"}) EXPECT_EQ(PrefStore::readInt(key), 0) << key;
    // The first truck has no key to clear; it counts as owned regardless of the store.
    EXPECT_TRUE(shop->owned(0));
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(shop->owned(i));
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck4") << "the choice is not touched";
    w.frame();
    EXPECT_TRUE(buy->activeSelf()) << "truck 4 on show is for sale again";
    EXPECT_TRUE(PrefStore::dirty()) << "the shop never flushes";
}

TEST_F(TruckShop, BalanceChangedElsewhereShowsWithinAFrame) {
    build(0);
    // Written directly to the store, without a shop handler, so the label must be refreshed from
    // there during the frame. A negative balance is shown as it is.
    PrefStore::writeInt("TOTALCOINS", -42);
    w.frame();
    EXPECT_EQ(coins->text, "-42");
}

TEST_F(TruckShop, StartAppliesTheSoundSetting) {
    struct Case {
        int stored;
        bool before, after;
    };
    // 0 pauses and 1 resumes. A 3 is neither, so the listener keeps its state, which is tried both
    // paused and running.
    for (const Case c : {Case{0, false, true}, Case{1, true, false}, Case{3, true, true}, Case{3, false, false}}) {
        SCOPED_TRACE(c.stored);
        PrefStore::writeInt("sound", c.stored);
        Audio::setListenerPaused(c.before);
        build(0);
        EXPECT_EQ(Audio::listenerPaused(), c.after);
        w.engine.loadSceneImmediately(2);
    }
}

} // namespace
