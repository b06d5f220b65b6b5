/*
 * Keeps overlays sorted by layer and draws them in that order. While drawAll() walks the list,
 * add() queues into a second one and remove() only nulls the entry, so the iteration stays valid;
 * both are settled afterwards. Overlays are held by raw pointer, not owned.
 */
#include "platform/render/overlay.h"

#include <algorithm>

namespace eng {

void Overlays::insert(Entry entry) {
    // Lands after equal layers: adding layer 0 to 0, 0, 5 inserts at index 2.
    auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.layer,
                               [](int l, const Entry& e) { return l < e.layer; });
    m_entries.insert(at, entry);
}

void Overlays::add(Overlay& overlay, int layer) {
    // Adding a listed overlay again moves it instead of drawing it twice.
    remove(overlay);
    if (m_drawing)
        m_added.push_back(Entry{&overlay, layer});
    else
        insert(Entry{&overlay, layer});
}

void Overlays::remove(Overlay& overlay) {
    std::erase_if(m_added, [&](const Entry& e) { return e.overlay == &overlay; });
    for (Entry& e : m_entries)
        if (e.overlay == &overlay)
            e.overlay = nullptr;
    if (!m_drawing)
        std::erase_if(m_entries, [](const Entry& e) { return !e.overlay; });
}

void Overlays::drawAll(Engine& engine) {
    m_drawing = true;
    for (const Entry& e : m_entries)
        if (e.overlay)
            e.overlay->drawOverlay(engine);
    m_drawing = false;
    std::erase_if(m_entries, [](const Entry& e) { return !e.overlay; });
    for (const Entry& e : m_added)
        insert(e);
    m_added.clear();
}

std::size_t Overlays::size() const {
    const auto live =
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.overlay; });
    return static_cast<std::size_t>(live) + m_added.size();
}

} // namespace eng
