/*
 * Runs coin flights out of a fixed pool in which m_flights[i] is the state of the sprite
 * m_Coins[i], so both lists must keep the same order. Launch only marks flights active, with
 * staggered delays. onUpdate then ages them, shows a sprite once its delay is over, moves it
 * towards the target and passes it to land, which hides it and, for the payment's leader, restarts
 * the pop.
 */
#include "ui/menu_coin_flight.h"

#include "core/game_parameter.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

bool reduceMotion() {
    // Without a GameParameter instance, motion counts as allowed.
    return GameParameter::instace && GameParameter::instace->b_ReduceMotion;
}

glm::vec2 centreOf(const eng::ui::Widget* w, glm::vec2 fallback) {
    return w && !w->rect().empty() ? w->rect().center() : fallback;
}

} // namespace

int Menu_CoinFlight::CoinsFor(int amount) {
    // Each bound belongs to the higher step: 9 gives 3 coins, 10 gives 4, 149 gives 5 and 150
    // gives 6. Zero and negative amounts give 3.
    if (amount < 10)
        return 3;
    if (amount < 50)
        return 4;
    if (amount < 150)
        return 5;
    return 6;
}

void Menu_CoinFlight::onStart() {
    fitPool();
    for (const auto& coin : m_Coins)
        if (eng::ui::Widget* w = coin.get())
            w->gameObject().setActive(false);
}

// Sized once: a launch never allocates after the first.
void Menu_CoinFlight::fitPool() {
    if (m_flights.size() != m_Coins.size())
        m_flights.resize(m_Coins.size());
}

void Menu_CoinFlight::Launch(int amount, const eng::Handle<eng::ui::Widget>& from) {
    if (reduceMotion())
        return;
    fitPool();
    // The cap at the pool's size also guarantees that the search below finds a coin this payment
    // has not taken, so `pick` is a valid index afterwards.
    const int wanted = std::min(CoinsFor(amount), static_cast<int>(m_flights.size()));
    // Raised before the loop, so coins of earlier payments carry a different number and may be
    // taken again.
    ++m_launches;
    for (int n = 0; n < wanted; ++n) {
        // An idle coin, else the one nearest its landing, never one this payment took already.
        std::size_t pick = m_flights.size();
        float best = -std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < m_flights.size(); ++i) {
            const Flight& f = m_flights[i];
            if (f.active && f.launch == m_launches)
                continue;
            // Idle coins rank at infinity and beat any flying one. A coin still waiting ranks
            // below zero (elapsed 0.01 with delay 0.06 gives -0.05), so it is taken last.
            const float progress = f.active ? f.elapsed - f.delay : std::numeric_limits<float>::infinity();
            if (pick == m_flights.size() || progress > best) {
                best = progress;
                pick = i;
            }
        }
        Flight& f = m_flights[pick];
        f.from = from;
        f.elapsed = 0.0f;
        // The sixth coin (n = 5) waits 0.15 s and lands 0.15 + 0.44 = 0.59 s after the launch.
        f.delay = kStaggerSeconds * static_cast<float>(n);
        f.active = true;
        f.started = false;
        f.leader = n == 0;
        f.launch = m_launches;
        if (eng::ui::Widget* coin = m_Coins[pick].get())
            coin->gameObject().setActive(false); // shown once it sets off from its place
    }
}

int Menu_CoinFlight::flying() const {
    return static_cast<int>(
        std::count_if(m_flights.begin(), m_flights.end(), [](const Flight& f) { return f.active; }));
}

glm::vec2 Menu_CoinFlight::targetPoint() const {
    const auto* layer = gameObject().getComponent<eng::ui::Widget>();
    // Without a usable target the coins head for the layer's minimum corner.
    return centreOf(m_Target.get(), layer ? layer->rect().min() : glm::vec2(0.0f));
}

// The coin's offset in the layer's units, for its centre at `windowPoint`.
void Menu_CoinFlight::place(eng::ui::Widget& coin, glm::vec2 windowPoint, float scale) const {
    const auto* layer = gameObject().getComponent<eng::ui::Widget>();
    const glm::vec2 origin = layer ? layer->rect().min() : glm::vec2(0.0f);
    const glm::vec2 perUnit = layer ? layer->pixelScale() : glm::vec2(1.0f);
    coin.anchor = eng::ui::Anchor::TopLeft;
    coin.pivot = {0.5f, 0.5f};
    // Window pixels become layer units: with the origin at 100 and 2 pixels per unit, a point at
    // 500 gives an offset of 200. The lower limit prevents a division by zero when the layer is
    // scaled to nothing.
    coin.offset = (windowPoint - origin) / glm::max(perUnit, glm::vec2(1e-6f));
    coin.scale = glm::vec2(scale);
}

void Menu_CoinFlight::land(std::size_t i) {
    Flight& f = m_flights[i];
    f.active = false;
    f.from = {};
    if (eng::ui::Widget* coin = m_Coins[i].get())
        coin->gameObject().setActive(false);
    if (!f.leader)
        return;
    ++m_pops;
    if (eng::ui::TweenScale* pop = m_Pop.get()) {
        pop->resetToBeginning();
        pop->setEnabled(true);
    }
}

void Menu_CoinFlight::onUpdate() {
    // Real time: a hit-stop or the pause does not hold the coins.
    const float dt = scene().time().unscaledDeltaTime();
    const bool still = reduceMotion();
    const auto* layer = gameObject().getComponent<eng::ui::Widget>();
    const glm::vec2 screenCentre = layer ? layer->rect().center() : glm::vec2(0.0f);
    for (std::size_t i = 0; i < m_flights.size(); ++i) {
        Flight& f = m_flights[i];
        if (!f.active)
            continue;
        eng::ui::Widget* coin = m_Coins[i].get();
        // A coin whose sprite is gone still lands, so a leader without a sprite pops the pill all
        // the same.
        if (still || !coin) {
            f.leader = f.leader && !still; // reduced motion turned on mid-flight: no pop either
            land(i);
            continue;
        }
        f.elapsed += dt;
        const float t = f.elapsed - f.delay;
        if (t < 0.0f)
            continue;
        if (!f.started) {
            // Read now, not at launch: a pop-up shown this frame has been placed by the last layout.
            f.start = centreOf(f.from.get(), screenCentre);
            f.started = true;
            coin->gameObject().setActive(true);
        }
        // Checked before the curve is evaluated, so the fraction passed to it stays below 1.
        if (t >= kFlightSeconds) {
            land(i);
            continue;
        }
        const float eased = eng::ui::evaluateCurve(eng::ui::Curve::EaseInOut, {}, t / kFlightSeconds);
        // The target is read again on each update, so a coin follows a pill that moves. The scale
        // goes from 1 to 0.6 and is 0.8 when `eased` is 0.5.
        place(*coin, f.start + (targetPoint() - f.start) * eased, 1.0f + (kLandedScale - 1.0f) * eased);
    }
}

} // namespace game
