// Coins paid by a break or a pickup fly as a few small sprites from where they were paid to the HUD's
// coin pill, which pops when the first one lands. Only a show: the counter's number is set at once.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/tween.h"
#include "platform/ui/widget.h"

#include <glm/vec2.hpp>

#include <vector>

namespace game {

// Hangs on a layer that covers the screen; the pool's sprites are its children, hidden while idle.
class Menu_CoinFlight : public eng::Component {
public:
    static constexpr float kFlightSeconds = 0.44f;
    static constexpr float kStaggerSeconds = 0.03f; // between two coins of one payment: six land within 0.6 s
    static constexpr float kLandedScale = 0.6f;     // a coin shrinks into the pill

    // The pool, built once with the HUD.
    std::vector<eng::Handle<eng::ui::Widget>> m_Coins;
    // Where the coins land: the pill's coin icon.
    eng::Handle<eng::ui::Widget> m_Target;
    // Its pop, played from the start when a payment's first coin lands.
    eng::Handle<eng::ui::TweenScale> m_Pop;

    // How many coins fly for `amount` paid: 3 to 6.
    static int CoinsFor(int amount);

    // Sends CoinsFor(amount) coins from the centre of `from` (the centre of the screen without one).
    // Idle coins go first, then the ones that have flown longest; nothing flies with reduced motion.
    void Launch(int amount, const eng::Handle<eng::ui::Widget>& from = {});

    int flying() const;
    // How many times the pill popped.
    int pops() const { return m_pops; }

    void onStart() override;
    void onUpdate() override;

private:
    struct Flight {
        eng::Handle<eng::ui::Widget> from;
        glm::vec2 start{0.0f}; // window pixels, read when the coin sets off
        float elapsed = 0.0f;
        float delay = 0.0f;
        bool active = false;
        bool started = false;
        bool leader = false; // the payment's first coin: its landing pops the pill
        unsigned launch = 0; // which payment sent it
    };
    void fitPool();
    void place(eng::ui::Widget& coin, glm::vec2 windowPoint, float scale) const;
    void land(std::size_t i);
    glm::vec2 targetPoint() const;

    std::vector<Flight> m_flights; // one per pool coin
    int m_pops = 0;
    unsigned m_launches = 0;
};

} // namespace game
