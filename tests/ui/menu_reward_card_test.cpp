// The upgrade cards: prices and badges against the saved coins, purchases that keep to the price
// and the cap, the panel refresh and the HUD flag, and rewarded videos that pay only the card that
// started them.
#include "ui/menu_reward_card.h"

#include "ads/ads_handler.h"
#include "platform/input/ui_click.h"
#include "platform/ui/toolkit.h"
#include "support/case_name.h"
#include "support/stored_record.h"
#include "support/ui_fixture.h"

#include <limits>
#include <string>

namespace {

using game::Menu_RewardCard;
using CardType = Menu_RewardCard::enum_CardType;

class RewardCardTest : public test::UiTest {
protected:
    struct Card {
        Menu_RewardCard* card;
        eng::ui::Label* level;
        eng::ui::Label* cost;
        eng::GameObject* tag;
        eng::GameObject* badge;
        eng::GameObject* max;
        eng::GameObject* offer; // on the badge: the dimmed price and "Watch video"
        eng::ui::Label* videoCost;
        eng::GameObject* noVideo; // on the badge instead of the offer
        std::string path;
    };
    game::Menu_CardsPanel* cards = nullptr;
    Card boost{}, speed{}, jump{};

    // The panel component has to exist before card() runs, since each card keeps a pointer to it
    // and is added to its list. Adverts are set to be ready without delay, so a card that lacks
    // coins can start a video as soon as the first frames have passed.
    RewardCardTest() {
        eng::AdServiceSettings s = game::adServiceSettings(eng::AdBehaviour::Ready);
        s.readyDelay = 0.0;
        engine.ads().configure(s);
        eng::Scene::BuildBatch batch(scene());
        scene().createObject("Ads").addComponent<game::AdsHandler>();
        eng::GameObject& p = panel("Cards");
        cards = &p.addComponent<game::Menu_CardsPanel>();
        boost = card(p, "Boost", CardType::CARD_BOOST, -300.0f);
        speed = card(p, "Speed", CardType::CARD_START_SPEED, 0.0f);
        jump = card(p, "Jump", CardType::CARD_START_JUMP, 300.0f);
    }

    Card card(eng::GameObject& p, const char* name, CardType type, float x) {
        auto& b = button(name, &p);
        b.offset = {x, 0.0f};
        auto& c = b.gameObject().addComponent<Menu_RewardCard>();
        quietTween<eng::ui::TweenScale>(b.gameObject()).from = glm::vec2(0.8f);
        c.en_CardType = type;
        c.m_CardsPanel = cards;
        Card out{&c,
                 &label("Level", &b.gameObject()),
                 nullptr,
                 &panel("Tag", &b.gameObject()),
                 &panel("Badge", &b.gameObject()),
                 &panel("Max", &b.gameObject()),
                 nullptr,
                 nullptr,
                 nullptr,
                 std::string("Ui/Cards/") + name};
        out.cost = &label("Cost", out.tag);
        out.offer = &panel("Offer", out.badge);
        out.videoCost = &label("Cost", out.offer);
        out.noVideo = &panel("NoVideo", out.badge);
        c.m_VideoOffer = out.offer;
        c.l_VideoCost = out.videoCost;
        c.m_NoVideo = out.noVideo;
        c.l_Level = out.level;
        c.l_CoinsCost = out.cost;
        c.m_CoinsCost = out.tag;
        c.m_Reward = out.badge;
        c.m_MaxLevel = out.max;
        cards->m_RewardCards.emplace_back(&c);
        return out;
    }

    static game::structPlayerData& record() { return game::ProFile::str_PlayerData; }
    // The panel opened afresh on this record: a change of the record while it shows would hold
    // the cards' clicks.
    void open(int coins, int boostLevel = 0) {
        record().iCoins = coins;
        record().i_BoostLevel = boostLevel;
        frames(2); // created, enabled, the video loaded
        cards->gameObject().setActive(false);
        cards->gameObject().setActive(true);
        parameters->iUpdateHut = 0;
    }
    // Longer than a card's hold after its offer changed.
    void settle() { frames(25); }
    bool click(const Card& c) { return eng::ui::click(engine, c.path); }
    // Enter on the card, the focus moved there first as a player does with the keys.
    bool pressKey(const Card& c) {
        eng::ui::Widget* target = c.card->gameObject().getComponent<eng::ui::Button>();
        for (int i = 0; i < 6 && engine.ui().focus() != target; ++i)
            engine.ui().navigate(eng::ui::Toolkit::Key::Next);
        if (engine.ui().focus() != target)
            return false;
        engine.ui().navigate(eng::ui::Toolkit::Key::Press);
        engine.ui().navigate(eng::ui::Toolkit::Key::Release);
        return true;
    }
    bool press(const Card& c, bool byKey) { return byKey ? pressKey(c) : click(c); }
    static bool shown(const eng::GameObject* o) { return o->activeInHierarchy(); }
    // The advert on screen, watched to the end or left early, and its report delivered.
    void endAdvert(eng::ShowResult how) {
        frame();
        ASSERT_TRUE(engine.ads().overlay().visible);
        if (how == eng::ShowResult::Finished) {
            for (int i = 0; i < 400 && !engine.ads().overlay().closeAllowed; ++i)
                frame();
            ASSERT_TRUE(engine.ads().pressClose());
        } else {
            ASSERT_TRUE(engine.ads().pressBack());
        }
        frame();
    }
    static game::structPlayerData stored() { return test::storedPlayerRecord(); }
};

// One boost card state, what it should show, and the outcome of a single click on it.
struct PriceCase {
    std::string name;
    int level;
    int coins;
    const char* levelText;
    const char* priceText;
    bool badge;          // the video badge instead of the price tag
    int levelAfterClick; // a purchase, or nothing while the video has not played
    int coinsAfterClick;
    bool videoShown;
};

class CardPrices : public RewardCardTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(CardPrices, ShowTheNextLevelAndItsPriceAndSellOnlyWhatTheSavedCoinsCover) {
    const PriceCase& c = GetParam();
    open(c.coins, c.level);
    EXPECT_EQ(boost.level->text(), c.levelText);
    EXPECT_EQ(boost.cost->text(), c.priceText);
    EXPECT_EQ(shown(boost.badge), c.badge);
    EXPECT_EQ(shown(boost.tag), !c.badge);
    EXPECT_FALSE(shown(boost.max));
    EXPECT_EQ(boost.card->b_Reward, c.badge);

    ASSERT_TRUE(click(boost));
    // The level and coins are checked before any frame runs, so a purchase has to complete within
    // the click. The overlay needs one frame more.
    EXPECT_EQ(record().i_BoostLevel, c.levelAfterClick);
    EXPECT_EQ(record().iCoins, c.coinsAfterClick);
    EXPECT_EQ(boost.card->waitingForVideo(), c.videoShown);
    frame();
    EXPECT_EQ(engine.ads().overlay().visible, c.videoShown);
    // open() changes only the live record, so when a video starts instead of a purchase the stored
    // level is still 0, even in the row whose live level is 2.
    EXPECT_EQ(stored().i_BoostLevel, c.videoShown ? 0 : c.levelAfterClick) << "a purchase is saved at once";
    EXPECT_EQ(parameters->iUpdateHut, c.videoShown ? 0 : 1) << "the HUD refreshes after a purchase";
}

// The price is 95 times the next level: 95 at level 0, 3 * 95 = 285 at level 2. The rows sit on
// both sides of that limit, since having exactly the price is enough and one coin less turns the
// click into a video. With 1000 coins, 715 remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardPrices,
    ::testing::Values(PriceCase{"fresh card at its price", 0, 95, "1", "95", false, 1, 0, false},
                      PriceCase{"fresh card one coin short", 0, 94, "1", "95", true, 0, 94, true},
                      PriceCase{"level 2 at its price", 2, 285, "3", "285", false, 3, 0, false},
                      PriceCase{"level 2 one coin short", 2, 284, "3", "285", true, 2, 284, true},
                      PriceCase{"level 2 with coins to spare", 2, 1000, "3", "285", false, 3, 715, false}),
    [](const auto& info) { return test::caseName(info.param.name); });

// A press soon after the card's offer changed under it is one aimed at the old offer: it neither
// buys again nor starts the video the card has turned into. The hold runs on the real clock, so it
// also ends while the game is paused (the cards open from the pause).
struct GuardCase {
    std::string name;
    int coins;  // the first press buys level 1 for 95
    bool byKey; // Enter on the focused card, else the mouse
    bool paused;
    double wait; // seconds between the presses
    int level;   // after the second press
    bool video;  // the second press started the video
};

class CardGuard : public RewardCardTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(CardGuard, IgnoresPressesForAMomentAfterItsOfferChanged) {
    const GuardCase& c = GetParam();
    open(c.coins);
    if (c.paused)
        engine.time().setTimeScale(0.0f);
    ASSERT_TRUE(press(boost, c.byKey));
    ASSERT_EQ(record().i_BoostLevel, 1);
    frames(static_cast<int>(c.wait / 0.02 + 0.5));
    ASSERT_TRUE(press(boost, c.byKey));
    EXPECT_EQ(record().i_BoostLevel, c.level);
    EXPECT_EQ(record().iCoins, c.coins - (c.level == 2 ? 95 + 190 : 95));
    EXPECT_EQ(boost.card->waitingForVideo(), c.video);
    frame();
    EXPECT_EQ(engine.ads().overlay().visible, c.video);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardGuard,
    ::testing::Values(GuardCase{"mouse, a second level at 0.1 s", 95 + 190, false, false, 0.1, 1, false},
                      GuardCase{"mouse, a second level at 0.5 s", 95 + 190, false, false, 0.5, 2, false},
                      GuardCase{"mouse, out of coins at 0.1 s", 95, false, false, 0.1, 1, false},
                      GuardCase{"mouse, out of coins at 0.5 s", 95, false, false, 0.5, 1, true},
                      GuardCase{"key, a second level at 0.1 s", 95 + 190, true, false, 0.1, 1, false},
                      GuardCase{"key, a second level at 0.5 s", 95 + 190, true, false, 0.5, 2, false},
                      GuardCase{"key, out of coins at 0.1 s", 95, true, false, 0.1, 1, false},
                      GuardCase{"key, out of coins at 0.5 s", 95, true, false, 0.5, 1, true},
                      GuardCase{"paused, out of coins at 0.5 s", 95, false, true, 0.5, 1, true}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(RewardCardTest, AnotherCardsPurchaseHoldsTheCardsItTurnsToVideosButNotTheOthers) {
    record().i_JumpLevel = 1; // the jump card asks 190
    open(95 + 190);
    ASSERT_TRUE(click(boost)); // 190 left: speed still sells for 95, jump for 190
    ASSERT_TRUE(click(speed)) << "its offer did not change";
    EXPECT_EQ(record().i_AccelerationLevel, 1);
    ASSERT_EQ(record().iCoins, 95);
    ASSERT_TRUE(jump.card->b_Reward) << "turned to a video by the speed purchase";
    ASSERT_TRUE(click(jump));
    EXPECT_FALSE(jump.card->waitingForVideo());
}

TEST_F(RewardCardTest, ShortOfCoinsTheBadgeShowsThePriceBesideTheVideo) {
    record().i_JumpLevel = 2;
    open(200);
    EXPECT_TRUE(shown(jump.badge));
    EXPECT_TRUE(shown(jump.offer));
    EXPECT_FALSE(shown(jump.noVideo));
    EXPECT_EQ(jump.videoCost->text(), "285");
    EXPECT_TRUE(shown(boost.tag));
    EXPECT_FALSE(shown(boost.badge)) << "affordable: the price tag alone";
}

// A press for a video when none can play says so on the card instead of doing nothing: for a
// couple of seconds, or until a video is ready.
struct NoVideoCase {
    std::string name;
    eng::AdBehaviour behaviour;
    double slowDelay; // when a slow service's video is ready
    double endsAfter; // seconds after the press
};

class NoVideo : public RewardCardTest, public ::testing::WithParamInterface<NoVideoCase> {};

TEST_P(NoVideo, SaysSoOnTheCardUntilAVideoIsReadyOrForAMoment) {
    const NoVideoCase& c = GetParam();
    eng::AdServiceSettings s = game::adServiceSettings(c.behaviour);
    s.readyDelay = 0.0;
    s.slowDelay = c.slowDelay;
    engine.ads().configure(s);
    open(0);
    ASSERT_TRUE(click(boost));
    frame(); // a failed show is reported at the next update
    EXPECT_FALSE(engine.ads().overlay().visible);
    EXPECT_TRUE(boost.card->showsNoVideo());
    EXPECT_TRUE(shown(boost.noVideo));
    EXPECT_FALSE(shown(boost.offer));
    EXPECT_TRUE(shown(boost.badge)) << "the message is on the badge";
    EXPECT_FALSE(shown(speed.noVideo)) << "only on the card pressed";

    frames(static_cast<int>((c.endsAfter - 0.15) / 0.02));
    EXPECT_TRUE(shown(boost.noVideo)) << "still there just before the end";
    frames(15);
    EXPECT_FALSE(boost.card->showsNoVideo());
    EXPECT_FALSE(shown(boost.noVideo));
    EXPECT_TRUE(shown(boost.offer)) << "the price and Watch video again";
    EXPECT_EQ(record().i_BoostLevel, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoVideo,
    ::testing::Values(NoVideoCase{"never ready", eng::AdBehaviour::Never, 12.0, 2.0},
                      NoVideoCase{"ready a second later", eng::AdBehaviour::Slow, 1.0, 1.0},
                      NoVideoCase{"ready but failing to play", eng::AdBehaviour::Fail, 12.0, 2.0}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(RewardCardTest, NoVideoGoesWhenTheCardReopensAndAPressOnItAsksAgain) {
    engine.ads().configure(game::adServiceSettings(eng::AdBehaviour::Never));
    open(0);
    ASSERT_TRUE(click(boost));
    ASSERT_TRUE(boost.card->showsNoVideo());
    open(0);
    EXPECT_FALSE(boost.card->showsNoVideo()) << "a fresh look at the card";
    ASSERT_TRUE(click(boost));
    settle(); // the card turned to the message: the next press waits for the hold
    frames(25);
    ASSERT_TRUE(click(boost));
    frames(75); // 2 s after the first press, but 1.5 s after the second
    EXPECT_TRUE(boost.card->showsNoVideo()) << "the second press started the time again";
}

TEST_F(RewardCardTest, APurchaseResetsEveryCardOfThePanel) {
    open(95 + 190);
    ASSERT_FALSE(jump.card->b_Reward);
    ASSERT_TRUE(click(boost));
    settle();
    ASSERT_TRUE(click(boost));
    EXPECT_EQ(record().i_BoostLevel, 2);
    EXPECT_EQ(record().iCoins, 0);
    EXPECT_EQ(boost.level->text(), "3");
    EXPECT_EQ(boost.cost->text(), "285");
    for (const Card* c : {&boost, &speed, &jump}) {
        EXPECT_TRUE(shown(c->badge)) << c->path << " follows the new coin total";
        EXPECT_TRUE(c->card->b_Reward) << c->path;
    }
}

TEST_F(RewardCardTest, CoinsSpentSinceTheLastResetBuyNothing) {
    open(500);
    ASSERT_FALSE(speed.card->b_Reward) << "the card was reset with enough coins";
    // The card still shows a price because b_Reward dates from the last refresh. The click has to
    // compare the price with the live coins again, or the total would go negative.
    record().iCoins = 50; // spent elsewhere, no reset since
    ASSERT_TRUE(click(speed));
    EXPECT_EQ(record().i_AccelerationLevel, 0);
    EXPECT_EQ(record().iCoins, 50);
    EXPECT_TRUE(speed.card->waitingForVideo()) << "the click became the video case";
}

TEST_F(RewardCardTest, APriceBeyondTheCoinRangeIsNeverPaid) {
    // At level 1 the price is twice the largest int, 4294967294. The label is held at 2147483647,
    // which equals the coins, so a comparison with the held value would allow the purchase; the
    // full price has to be compared. The raised cap keeps level 1 from counting as the maximum.
    jump.card->i_CoinsCost = std::numeric_limits<int>::max();
    jump.card->i_MaxLevel = 1000;
    record().i_JumpLevel = 1;
    open(std::numeric_limits<int>::max());
    EXPECT_EQ(jump.cost->text(), std::to_string(std::numeric_limits<int>::max())) << "held in the label";
    EXPECT_TRUE(jump.card->b_Reward);
    ASSERT_TRUE(click(jump));
    EXPECT_EQ(record().i_JumpLevel, 1);
    EXPECT_EQ(record().iCoins, std::numeric_limits<int>::max());
}

TEST_F(RewardCardTest, AtTheCapTheCardShowsMaxAndTakesNoClicks) {
    boost.card->i_MaxLevel = 3;
    open(100000, 3);
    EXPECT_TRUE(shown(boost.max));
    EXPECT_FALSE(shown(boost.tag));
    EXPECT_FALSE(shown(boost.badge));
    EXPECT_EQ(boost.level->text(), "3");
    ASSERT_TRUE(click(boost));
    frame();
    EXPECT_EQ(record().i_BoostLevel, 3);
    EXPECT_EQ(record().iCoins, 100000);
    EXPECT_FALSE(engine.ads().overlay().visible);

    record().i_BoostLevel = 2; // one below the cap sells the last level
    cards->UpdateCards();
    EXPECT_FALSE(shown(boost.max));
    settle();
    ASSERT_TRUE(click(boost));
    EXPECT_EQ(record().i_BoostLevel, 3);
    EXPECT_TRUE(shown(boost.max));
}

TEST_F(RewardCardTest, AWatchedVideoRaisesTheLevelOnceForFree) {
    open(0);
    // Any value other than 0 would do; it makes the reset to 0 visible.
    parameters->iVideoRewardsCounter = 4;
    ASSERT_TRUE(click(boost));
    endAdvert(eng::ShowResult::Finished);
    EXPECT_EQ(record().i_BoostLevel, 1);
    EXPECT_EQ(record().iCoins, 0);
    EXPECT_EQ(parameters->iVideoRewardsCounter, 0) << "the next interstitial waits";
    EXPECT_EQ(parameters->iUpdateHut, 0) << "the coins did not change";
    EXPECT_EQ(stored().i_BoostLevel, 1);
    EXPECT_EQ(boost.level->text(), "2");
    EXPECT_FALSE(boost.card->waitingForVideo());
}

TEST_F(RewardCardTest, AVideoLeftEarlyGivesNothing) {
    open(0);
    ASSERT_TRUE(click(boost));
    endAdvert(eng::ShowResult::Skipped);
    EXPECT_EQ(record().i_BoostLevel, 0);
    // The card must stop waiting after a skipped video too, although it earned nothing.
    EXPECT_FALSE(boost.card->waitingForVideo());
}

// The listener mend: each of these finishes a video this card did not start after it had started
// and finished one of its own, so the card is a registered listener when the report comes.
struct ForeignVideo {
    std::string name;
    bool interstitial; // otherwise a rewarded video someone else started
    // When true, interstitial is not read: the test clicks the speed card instead of calling
    // show().
    bool byAnotherCard;
};

class ForeignVideos : public RewardCardTest, public ::testing::WithParamInterface<ForeignVideo> {};

TEST_P(ForeignVideos, NeverPayThisCard) {
    const ForeignVideo& c = GetParam();
    open(0);
    ASSERT_TRUE(click(boost));
    endAdvert(eng::ShowResult::Finished);
    // The card's own video has paid once, so the level must stay at 1 from here on; a 2 would mean
    // that the foreign video paid as well.
    ASSERT_EQ(record().i_BoostLevel, 1);
    frames(2); // the next video loads

    // The coins are still 0, so clicking the speed card starts a video and not a purchase. The
    // other cases ask the advert service directly, with no card waiting.
    if (c.byAnotherCard)
        ASSERT_TRUE(click(speed));
    else
        engine.ads().show(c.interstitial ? "video" : "rewardedVideo");
    endAdvert(eng::ShowResult::Finished);
    EXPECT_EQ(record().i_BoostLevel, 1) << "not this card's video";
    EXPECT_EQ(record().i_AccelerationLevel, c.byAnotherCard ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignVideos,
                         ::testing::Values(ForeignVideo{"another card", false, true},
                                           ForeignVideo{"the continue flow", false, false},
                                           ForeignVideo{"an interstitial", true, false}),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(RewardCardTest, EnablingAndClickingReplayTheScaleTween) {
    auto* tween = boost.card->gameObject().getComponent<eng::ui::TweenScale>();
    frames(2);
    EXPECT_FLOAT_EQ(tween->delay, 0.1f) << "on enable, after the card's delay";
    frames(30);
    // The tween has to be finished here, or finding it enabled after the click would prove
    // nothing.
    EXPECT_FALSE(tween->enabled()) << "played to its end";
    open(0);
    ASSERT_TRUE(click(boost));
    EXPECT_TRUE(tween->enabled());
    EXPECT_FLOAT_EQ(tween->delay, 0.0f) << "a click plays at once";
    // Read before the next frame, so the factor shows that the click rewound the tween to its
    // start.
    EXPECT_FLOAT_EQ(tween->factor(), 0.0f);
}

} // namespace
