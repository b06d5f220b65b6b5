/*
 * Supplies a label's text, either set directly or looked up by key, and sizes it for drawing.
 * Keyed text is copied from the localisation only when its revision has moved on. draw() passes
 * that text with the result of fit(), which measures again only when one of its inputs has
 * changed.
 */
#include "platform/ui/label.h"

#include "platform/ui/toolkit.h"

#include <algorithm>

namespace eng::ui {

void Label::setText(std::string_view text) {
    m_key.clear();
    m_text.assign(text);
}

void Label::setKey(std::string key) {
    m_key = std::move(key);
    m_revision = 0;
}

const std::string& Label::text() const {
    if (m_key.empty())
        return m_text;
    Toolkit* t = toolkit();
    if (!t) {
        m_text = m_key;
        return m_text;
    }
    Localisation& loc = t->localisation();
    if (m_revision != loc.revision()) {
        m_text.assign(loc.text(m_key));
        m_revision = loc.revision();
    }
    return m_text;
}

glm::vec2 Label::preferredSize() const {
    Toolkit* t = toolkit();
    FixedAdvanceMeasure fallback;
    const TextMeasure& m = t ? t->textMeasure() : fallback;
    const std::string_view s = text();
    float width = 0.0f;
    int lines = 0;
    // Empty text still counts as one line, and a trailing '\n' adds an empty one: "ab\ncde" gives
    // two lines and the width of the wider.
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = s.find('\n', start);
        width = std::max(width,
                         m.width(s.substr(start, nl == std::string_view::npos ? nl : nl - start), fontSize));
        ++lines;
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return {width, m.lineHeight(fontSize) * static_cast<float>(lines)};
}

TextFit Label::fit() const {
    const float scale = pixelScale().y;
    if (!shrinkToFit || !(scale > 0.0f))
        return {fontSize, wrap};
    // Worked out in window pixels: the real font picks its baked size by the pixel size.
    Toolkit* t = toolkit();
    // Static because the cache compares the measure's address, which must stay the same from call
    // to call.
    static const FixedAdvanceMeasure fallback;
    const TextMeasure& m = t ? t->textMeasure() : fallback;
    const std::string& s = text();
    const glm::vec2 room{rect().w, rect().h};
    const float pixelSize = fontSize * scale;
    FitCache& c = m_fit;
    if (c.text != s || c.room != room || c.pixelSize != pixelSize || c.wrap != wrap || c.measure != &m) {
        c.text.assign(s);
        c.room = room;
        c.pixelSize = pixelSize;
        c.wrap = wrap;
        c.measure = &m;
        c.fit = fitText(m, s, pixelSize, room, wrap, c.scratch);
        // Back to virtual units: size 32 at scale 1.5 is fitted as 48 pixels, and a fit of 36 is
        // returned as 24.
        c.fit.fontSize /= scale;
    }
    return c.fit;
}

void Label::draw(DrawContext& context) const {
    const TextFit f = fit();
    context.text(*this, rect(), text(), f.fontSize, align, f.wrap, shade(), effect, effectColor);
}

} // namespace eng::ui
