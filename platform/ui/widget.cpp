/*
 * Turns widget placement into draw commands and enrols UI roots with the toolkit. Scale, clip and
 * alpha come from the last layout, so that must run before drawing. The draw context uses colours
 * as given: a caller gets the tree's alpha in by passing them through shade or fade first.
 */
#include "platform/ui/widget.h"

#include "platform/scene/scene.h"
#include "platform/ui/toolkit.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

Color Widget::shade(Color tint) const {
    const Color c = glm::clamp(tint * color, Color(0.0f), Color(1.0f));
    // m_alpha already holds this widget's own color.a, so c.a is left out here; using it would
    // count that alpha twice.
    return {c.r, c.g, c.b, std::clamp(tint.a * m_alpha, 0.0f, 1.0f)};
}

Color Widget::fade(Color c) const {
    const Color clamped = glm::clamp(c, Color(0.0f), Color(1.0f));
    return {clamped.r, clamped.g, clamped.b, clamped.a * m_alpha};
}

Toolkit* Widget::toolkit() const {
    return scene().services().find<Toolkit>();
}

void DrawContext::rect(const Widget& w, const Rect& r, Color color, float radius, TextureId texture) {
    if (color.a <= 0.0f || r.empty() || r.intersect(w.clipRect()).empty())
        return;
    DrawCommand& c = m_list.add(DrawCommand::Kind::Rect);
    c.rect = r;
    c.clip = w.clipRect();
    c.color = color;
    const float px = radius * std::min(w.pixelScale().x, w.pixelScale().y);
    // A radius of 20 at scale 1.5 gives 30 pixels, which a 100 by 40 box cuts to 20.
    c.cornerRadius = std::clamp(px, 0.0f, std::min(r.w, r.h) * 0.5f);
    c.texture = texture;
    c.source = w.id();
}

void DrawContext::text(const Widget& w, const Rect& box, std::string_view text, float fontSize,
                       TextAlign align, bool wrap, Color color, TextEffect effect, Color effectColor) {
    if (text.empty() || color.a <= 0.0f || box.intersect(w.clipRect()).empty())
        return;
    const float px = fontSize * w.pixelScale().y;
    // Negated so that a NaN size is turned away too.
    if (!(px > 0.0f))
        return;
    wrapLines(m_measure, text, px, wrap ? box.w : 0.0f, m_spans);
    const float lineHeight = m_measure.lineHeight(px);
    // Text taller than the box spills evenly: three 20-pixel lines in a 40-pixel box start 10
    // above it.
    float y = box.y + (box.h - lineHeight * static_cast<float>(m_spans.size())) * 0.5f;
    for (const TextSpan& span : m_spans) {
        if (span.length > 0) {
            DrawCommand& c = m_list.add(DrawCommand::Kind::Text);
            c.rect = {box.x, y, box.w, lineHeight};
            c.clip = w.clipRect();
            c.color = color;
            c.fontSize = px;
            c.align = align;
            c.effect = effect;
            c.effectColor = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * color.a};
            c.text.assign(text.substr(span.offset, span.length));
            c.source = w.id();
        }
        // Blank lines add no command but still take up their height.
        y += lineHeight;
    }
}

float UiRoot::scaleFor(glm::vec2 window) const {
    const glm::vec2 ref = glm::max(referenceSize, glm::vec2(1.0f));
    const glm::vec2 s = window / ref;
    float k = s.y;
    switch (scaleMode) {
    case ScaleMode::FitHeight:
        k = s.y;
        break;
    case ScaleMode::FitWidth:
        k = s.x;
        break;
    case ScaleMode::FitInside:
        k = std::min(s.x, s.y);
        break;
    }
    // With minimumWidth 800, a 600-pixel-wide window caps the scale at 0.75.
    return minimumWidth > 0.0f ? std::min(k, window.x / minimumWidth) : k;
}

void UiRoot::onEnable() {
    if (Toolkit* t = toolkit()) {
        t->addRoot(*this);
        // Kept so onDisable leaves the same toolkit it joined, without another lookup.
        m_registeredWith = t;
    }
}

void UiRoot::onDisable() {
    if (m_registeredWith)
        m_registeredWith->removeRoot(*this);
    m_registeredWith = nullptr;
}

} // namespace eng::ui
