/*
 * Shows numbers in three ways: pop-ups whose text and tweens are restarted by replay, a list with
 * one object switched on, and labels that count up. The pop-up ring and the list each remember an
 * index between calls and check it against the current list before use. NumberCountUp treats a
 * count as finished when `shown` equals `value`, and advance, finish and counting all rest on that
 * test.
 */
#include "ui/menu_numbers.h"

#include "platform/ui/label.h"
#include "platform/ui/tween.h"
#include "ui/number_text.h"

#include <algorithm>

namespace game {

namespace {

// Text on the label, then both tweens back to their start and playing.
void replay(eng::GameObject& popup, int number, bool whiteFirst) {
    if (auto* label = popup.getComponent<eng::ui::Label>()) {
        if (whiteFirst)
            label->color = {1.0f, 1.0f, 1.0f, 0.0f};
        label->setText(popupText(number));
    }
    if (auto* colour = popup.getComponent<eng::ui::TweenColor>()) {
        colour->resetToBeginning();
        colour->setEnabled(true);
    }
    if (auto* scale = popup.getComponent<eng::ui::TweenScale>()) {
        scale->resetToBeginning();
        scale->setEnabled(true);
    }
}

} // namespace

void Menu_RewardNumber::onStart() {
    i_RewardNum = static_cast<int>(m_RewardNum.size());
}

eng::GameObject* Menu_RewardNumber::SeRewardNum(int i_Num) {
    const int slots = static_cast<int>(m_RewardNum.size());
    if (slots == 0)
        return nullptr;
    // A turn outside the ring (set from outside, or the ring shrank) counts as one past the end,
    // which is where the ring starts again.
    int s = i_CurentRewardNum;
    if (s < 0 || s >= slots)
        s = 0;
    eng::GameObject* slot = m_RewardNum[static_cast<std::size_t>(s)].get();
    if (slot)
        replay(*slot, i_Num, true);
    // Three slots are used in the order 0, 1, 2, 0. The turn moves on even when the slot's object
    // is gone, so one dead slot does not block the ring. Until onStart has set i_RewardNum, the
    // turn stays at 0.
    i_CurentRewardNum = s + 1 < i_RewardNum ? s + 1 : 0;
    return slot;
}

void Menu_PopupNumber::SetPopupNumber(int i_Num) {
    if (eng::GameObject* popup = m_ResultsNum.get())
        replay(*popup, i_Num, false);
}

void Menu_PopupNumber::HidePopupNumber() {
    gameObject().setActive(false);
}

void NumCounter::onStart() {
    i_NumberListLenght = static_cast<int>(NumberList.size());
    ResetCounter();
}

void NumCounter::ResetCounter() {
    for (const auto& entry : NumberList)
        if (eng::GameObject* o = entry.get())
            o->setActive(false);
    // -1 means that no object is showing, so the next SetNum has nothing to hide.
    i_CurentNumber = -1;
}

void NumCounter::SetNum(int iSetNumber) {
    // The old object is hidden first, whatever the new number is. With ten objects, 12 leaves
    // nothing showing and i_CurentNumber at the old index, which the next call merely hides again.
    // Before onStart the stored length is 0, so nothing can be shown.
    const int length = static_cast<int>(NumberList.size());
    if (i_CurentNumber >= 0 && i_CurentNumber < length)
        if (eng::GameObject* o = NumberList[static_cast<std::size_t>(i_CurentNumber)].get())
            o->setActive(false);
    // A negative number shows nothing, as one at or past the end does.
    if (iSetNumber >= 0 && iSetNumber < i_NumberListLenght && iSetNumber < length) {
        if (eng::GameObject* o = NumberList[static_cast<std::size_t>(iSetNumber)].get())
            o->setActive(true);
        i_CurentNumber = iSetNumber;
    }
}

// --- NumberCountUp ------------------------------------------------------------------------------

void NumberCountUp::show(Count& c, std::int64_t number) {
    c.shown = number;
    if (eng::ui::Label* label = c.label.get())
        label->setText(numberText(number));
}

void NumberCountUp::add(const eng::Handle<eng::ui::Label>& label, std::int64_t value) {
    for (Count& c : m_counts)
        if (c.label.get() == label.get()) {
            // A label already counting goes on from the number it shows, with a fresh 0.8 s: at 40
            // on the way to 100, a new value of 200 counts from 40 to 200.
            c.from = c.shown;
            c.value = value;
            c.elapsed = 0.0f;
            return;
        }
    m_counts.push_back({.label = label, .value = value});
    // Writes 0 at once, replacing whatever text the label had. A count whose value is 0 is thereby
    // finished already.
    show(m_counts.back(), 0);
}

bool NumberCountUp::advance(float dt) {
    bool changed = false;
    for (Count& c : m_counts) {
        if (c.shown == c.value)
            continue;
        c.elapsed += dt;
        const double t = std::min(1.0, static_cast<double>(c.elapsed) / kDuration);
        // Cubic slow-down: halfway through the time, `eased` is 1 - 0.125 = 0.875, so a count from
        // 0 to 200 shows 175 after 0.4 s.
        const double eased = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
        // The end takes `value` itself, because going through double and truncating could miss it,
        // and the count would then not register as finished.
        const std::int64_t number =
            t >= 1.0 ? c.value
                     : c.from + static_cast<std::int64_t>(static_cast<double>(c.value - c.from) * eased);
        // Small values can give the same whole number for several updates; those neither rewrite
        // the label nor report a change.
        if (number != c.shown) {
            show(c, number);
            changed = true;
        }
    }
    return changed;
}

void NumberCountUp::finish() {
    for (Count& c : m_counts)
        if (c.shown != c.value)
            show(c, c.value);
}

bool NumberCountUp::counting() const {
    for (const Count& c : m_counts)
        if (c.shown != c.value)
            return true;
    return false;
}

} // namespace game
